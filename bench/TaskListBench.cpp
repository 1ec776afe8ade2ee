// The to-do list pane as a person feels it on a list of 10,000 to-dos
// (some starred, some due, titles with tags), against a plain QListView
// showing the same titles: a store change that alters one to-do (the pane
// reloads its rows and the window paints the table), and scrolling by a
// page (until painted). Each should stay inside a 16 ms frame. A step is
// timed until the event loop has painted it once, as the screen would.
//
// And the selection of that list, coming from a short one: until its first
// frame is painted with the rows on screen, against the plain list reading
// the same screenful raw through SQLite and painting it; and until the
// whole list, read apart, is applied and painted, against the plain list
// reading every row raw. Each gives the window thread's CPU time of the
// selection (window_cpu_ms) and, for the whole, its longest slice of work
// between two turns of the loop (slice_cpu_ms): the first frame should take
// less than 16 ms of it.
//
// And the first frame of a list of 100,000 to-dos sorted by hand (every
// to-do named), against the plain list reading the same screenful raw: the
// rows the order names first, looked up through json_each.
//
// And the slice of the window thread's CPU in which the whole of a list of
// 100,000 to-dos (in its own order, and by hand), read apart, is taken in:
// the longest slice from its first frame until the whole is painted,
// against the plain list taking as many titles, already made, and painting
// them.
//
// And the list's menu made on that list sorted by hand (its sort items
// checked as stored), against a plain QMenu of the same items.
//
// And the first frame of the to-dos pill picked on a list of 100,000 in its
// own order, every seventh a page, and of such a list in sections by date,
// by tag, by person or by agent status selected, against the plain list reading the same
// screenful raw: the open to-dos, or those of the first section, in the
// list's order. By agent status also with a busy agent holding 1,011 open
// to-dos, each status read from what was made on its to-do, and with an
// agent holding 20,000, of which those 1,011 are the busy ones, and which
// also commented on each of the 6,667 it finished, or did not. And the
// first frame of that list shown whole and then put in sections by
// person, against the same plain read; and, in sections by person or by
// agent status, until its whole is applied and painted, with
// the longest slice of the window thread's work, against the plain list
// reading every row raw; the same for the list shown whole and put by agent
// status, and for a to-do on screen renamed in it.
// The same for the pill, and for a tag every other title holds, on such a
// list by hand (the raw read through the order's names, those of the kind or
// the tag alone), and for a list of 100,000 by title selected (the raw read
// of the same rows by their ids, found untimed): of titles in ASCII, of
// titles outside it, and of the first in sections by date.
//
// And one store change that completes a slice of 150 to-dos spread over
// the list (as a command on many selected to-dos writes them), until
// painted, against the plain list losing the same rows.
//
// And a tick on that list, frame by frame on a hand-driven clock, each
// step its own benchmark against the same step in a plain QListView of
// checkable titles, timed the same way: the click until the ticked row is
// drawn (the plain list's box set), every 16 ms frame of the box and the
// strike (the plain list repaints the row), and the end of the delay until
// the completion is stored and the list drawn again (the plain list writes
// the same completion through the engine and drops the row). The counters
// give the slowest of each (and the median commit); each should stay
// inside 16 ms. A slow commit on both sides at once is the disk's sync,
// which every write of the user's waits for.
//
// And the worker's read of the whole of a list of 100,000 by title, of
// titles in ASCII numbered in another order than the list's own, and of
// every other one outside it, against raw SQLite reading the same rows in
// its own order of titles, case ignored.
//
// And the model's minute tick on a list of 100,000 by agent status shown
// whole, where no status turns and where one does (its whole read again
// apart), in the window thread's CPU with its slowest slice, against the
// plain list repainting its screen, and taking in a model of the same rows
// made anew.
//
//   build/release/bench/TaskListBench

#include "LoopStall.h"
#include "PaintCount.h"
#include "RatioReporter.h"
#include "RawReader.h"
#include "ThreadCpu.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/PlainListReader.h"
#include "app/shell/Selection.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/list/TaskListRow.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "core/model/records/RecordTypes.h"
#include "core/model/rules/RecordOrder.h"
#include "core/model/values/UUIDv7.h"
#include "core/net/NetworkWatcher.h"
#include "core/present/Grouping.h"
#include "core/present/ItemFilter.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/tables/RowTable.h"
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/RecordMakers.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QSettings>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace tf;

constexpr int todos = 10000;
// A slice of a command on many to-dos, every 66th to-do of the list.
constexpr int slice = 150;
constexpr int sliceStep = 66;

// One turn of the event loop, as the program's own runs it: with the
// deletions it defers, which processEvents alone leaves waiting.
void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Turns the event loop until the reads apart under way have ended.
void settleReads()
{
    while (app::DeferredWork::shared().pending() > 0) {
        spin();
    }
    spin();
}

QString titleOf(int i, int version)
{
    return QStringLiteral("To-do number %1 with a title of ordinary length #%2").arg(i).arg(i % 2 ? "home" : "work")
        + (version ? QStringLiteral(" (%1)").arg(version) : QString());
}

// The ids of a list's to-dos: a letter of the list's own, then the number.
QString taskID(int i, QChar letter = QLatin1Char('t'))
{
    return QStringLiteral("%1-%2").arg(letter).arg(i, 5, 10, QLatin1Char('0'));
}

// A long list's sort for the first frame's benchmarks: by hand, every to-do
// named, newest first, as switching to that sort writes the order seen; or
// by title.
enum class Sort { own, manual, title };
constexpr int longTodos = 100000;
// How a long list is shown: as it is, through the to-dos pill of a list of
// to-dos and pages, through the tag "home" (every other title's), or in
// sections by date, by tag or by person (a to-do in four unassigned, the
// others shared by two people), or by agent status (those people's, and 20
// waiting for an agent; or, with a busy agent, every 99th of the agent's,
// 1,011 of them open, with what it and the people made on them, and so
// with every fifth the agent's too, waiting); or with
// every hundredth a file, or every twentieth (5,000, too many to read each
// one's type at once), every other a PDF, or none of the first 1,500; or
// with every other title outside ASCII, as a list kept in two languages has
// them; or all in one script outside ASCII; or in German, capitals first;
// or in sections by date with every hundredth overdue, which the order by
// hand names none of, so that a head reads all its 99,000 names; or
// through a pill that keeps few: every hundredth a page, in sections by
// date, or every hundred and fiftieth title's tag "trip"; or every
// sixtieth's, too many to read all of them and too few for a walk of 5,000
// decoded rows to find a screenful; or every fiftieth a page.
enum class Shape {
    plain,
    filtered,
    tagged,
    sections,
    // Through the pill, in sections by date, by agent status or by tag.
    filteredSections,
    filteredByStatus,
    filteredByTag,
    // Every other a file, every fourth a PDF, in sections by date.
    filesSections,
    overdueUnnamed,
    byTag,
    byPerson,
    byStatus,
    byBusyStatus,
    byManyAgentsStatus,
    // That agent also finished a third of its to-dos, commenting on each.
    byLongLivedAgentStatus,
    // Three times on each.
    byVeryLongLivedAgentStatus,
    // That agent claimed three in four of its 20,000 three days ago.
    byWorkedAgentStatus,
    // The same with no busy agent: none working, the queued walked.
    byQuietAgentStatus,
    // The same, and one in eight of its to-dos commented on an hour ago:
    // more at work than a head reads with their acts.
    byDayBusyAgentStatus,
    // The same with half of its to-dos commented on an hour ago: more of the
    // day than are told apart.
    byDayBusierAgentStatus,
    // The quiet one's, its agent having claimed all but 20 of its to-dos:
    // fewer queued than a screenful.
    byClaimingAgentStatus,
    // The same with all but 1,000 claimed: as many unclaimed as are read
    // whole, spread over the table.
    byLooseClaimingAgentStatus,
    withFiles,
    manyFiles,
    lateFiles,
    foreign,
    // Numbered in another order than the list's own, as titles come.
    unordered,
    oneScript,
    // Kept in one script, every title starting with one of four words,
    // either case: 25,000 to a first letter.
    fewFirstWords,
    capitals,
    fewPagesSections,
    rareTag,
    thinTag,
    // A tag of one title in 90: more than a thousand, and too few for a
    // screenful among the first 5,000 names by hand.
    sparseTag,
    thinPages,
    // Pages, one in 90: more than a thousand, and too few for a screenful
    // among the first 5,000 names by hand.
    sparsePages,
    // The thin tag's list in sections by date, one in a hundred due.
    thinTagSections
};

// Whether the i-th to-do, a file, holds a PDF; else a picture.
bool isPDF(Shape shape, int i)
{
    switch (shape) {
    case Shape::manyFiles:
        return i % 40 == 10;
    case Shape::lateFiles:
        return i % 40 == 10 && i >= 30000;
    case Shape::filesSections:
        return i % 4 == 1;
    default:
        return i % 200 == 50;
    }
}

bool isOverdue(Shape shape, int i)
{
    return shape == Shape::overdueUnnamed && i % 100 == 1;
}

// Due on a day of a later month: every fifth, or one in a hundred.
bool isDueLater(Shape shape, int i)
{
    return shape == Shape::thinTagSections ? i % 100 == 0 : i % 5 == 0;
}

bool withPages(Shape shape)
{
    return shape == Shape::filtered || shape == Shape::filteredSections || shape == Shape::filteredByStatus
        || shape == Shape::filteredByTag;
}

bool byAgentStatus(Shape shape)
{
    return shape == Shape::byStatus || shape == Shape::byBusyStatus || shape == Shape::byManyAgentsStatus
        || shape == Shape::byLongLivedAgentStatus || shape == Shape::byVeryLongLivedAgentStatus
        || shape == Shape::byWorkedAgentStatus || shape == Shape::byQuietAgentStatus
        || shape == Shape::byDayBusyAgentStatus || shape == Shape::byDayBusierAgentStatus
        || shape == Shape::byClaimingAgentStatus || shape == Shape::byLooseClaimingAgentStatus
        || shape == Shape::filteredByStatus;
}

// The people the to-dos are assigned to by person, in their sections' order,
// and the agent by status.
const QString people[] = {QStringLiteral("u-ann"), QStringLiteral("u-bob")};
const QString agent = QStringLiteral("u-scout");

// A busy agent's to-dos were assigned three days ago; in turn, one has a
// comment of its own an hour ago, one a link of its own and a person's
// comment two days ago, one is claimed with a person's subtask, and one has
// nothing.
void assignToBusyAgent(TaskRecord& task, int turn)
{
    task.assigneeID = agent;
    task.assignedAt = QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODateWithMs);
    task.agentClaimed = turn % 4 == 2;
}

void makeActs(sql::Handle& h, const TaskRecord& task, int turn)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto comment = [&](const QString& by, const QDateTime& at) {
        CommentRecord made = tf::testing::makeComment(UUIDv7::generate(at), task.id, task.listID);
        made.authorID = by;
        RowCoding::insert(h, made);
    };
    switch (turn % 4) {
    case 0:
        comment(agent, now.addSecs(-3600));
        break;
    case 1:
        RowCoding::insert(h, LinkRecord(UUIDv7::generate(now.addDays(-2)), 1, task.id, task.listID,
            QStringLiteral("https://example.com/"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, QStringLiteral("a0"), agent));
        comment(people[0], now.addDays(-2));
        break;
    case 2:
        RowCoding::insert(h, SubtaskRecord(UUIDv7::generate(now.addDays(-1)), 1, task.id, task.listID,
            QStringLiteral("Step"), false, QStringLiteral("a0"), people[1]));
        break;
    default:
        break;
    }
}

// A title outside ASCII: words of another script, cased either way, some
// with marks of their own.
QString foreignTitleOf(int i)
{
    static const char16_t* const words[] = {u"Задача", u"позвонить", u"Ёлка", u"ёжик", u"Σημείωση", u"οδός",
        u"Écrire", u"e\u0301tude", u"Ärger", u"über"};
    return QStringLiteral("%1 номер %2 обычной длины").arg(QString::fromUtf16(words[i % 10])).arg(i);
}

// A title of a list kept in one script outside ASCII: each starts with one
// of its letters in turn, either case.
QString oneScriptTitleOf(int i)
{
    const QString letters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    const QChar letter = letters[i % letters.size()];
    return QStringLiteral("%1адача номер %2 обычной длины")
        .arg(i / letters.size() % 2 ? letter.toUpper() : letter)
        .arg(i);
}

// A title of a list kept in one script that starts with one of a few
// words, as lists of calls and errands do, in either case.
QString fewFirstWordsTitleOf(int i)
{
    static const char16_t* const words[] = {u"Позвонить", u"позвонить", u"Купить", u"купить", u"Написать",
        u"написать", u"Сделать", u"сделать"};
    return QStringLiteral("%1 номер %2 обычной длины").arg(QString::fromUtf16(words[i % 8])).arg(i);
}

// A title of a list kept in German: every other one in ASCII, the others
// capitalised nouns with an umlaut or sharp s after their first letter.
QString capitalsTitleOf(int i)
{
    if (i % 2 == 0)
        return QStringLiteral("Anruf bei Nummer %1").arg(i);
    static const char16_t* const words[] = {u"B\u00fccher", u"Gr\u00fc\u00dfe", u"Stra\u00dfe", u"M\u00fcll",
        u"F\u00e4hre", u"K\u00f6ln", u"T\u00fcr", u"W\u00e4sche"};
    return QStringLiteral("%1 Nummer %2").arg(QString::fromUtf16(words[i / 2 % 8])).arg(i);
}

QString titleOf(int i, Shape shape)
{
    if (shape == Shape::oneScript)
        return oneScriptTitleOf(i);
    if (shape == Shape::fewFirstWords)
        return fewFirstWordsTitleOf(i);
    if (shape == Shape::capitals)
        return capitalsTitleOf(i);
    const bool thin = shape == Shape::thinTag || shape == Shape::thinTagSections;
    if ((shape == Shape::rareTag && i % 150 == 37) || (thin && i % 60 == 37)
        || (shape == Shape::sparseTag && i % 90 == 37))
        return QStringLiteral("To-do number %1 with a title of ordinary length #trip").arg(i);
    if (shape == Shape::unordered)
        return titleOf(static_cast<int>(static_cast<std::int64_t>(i) * 7919 % longTodos), 0);
    return shape == Shape::foreign && i % 2 ? foreignTitleOf(i) : titleOf(i, 0);
}

// The list's to-dos, every seventh a page through the filter, assigned by
// person, or every hundredth a file, PDF or PNG in turn; the fourth is
// returned, the one a change alters.
TaskRecord fillList(Store& store, const QString& list, int count = todos, QChar letter = QLatin1Char('t'),
    Shape shape = Shape::plain)
{
    TaskRecord fourth;
    store.write([&](sql::Handle& h) {
        const bool assigned = shape == Shape::byPerson || byAgentStatus(shape);
        if (assigned) {
            for (const QString& person : people) {
                RowCoding::insert(h, UserRecord(person, 1, std::nullopt, person == people[0] ? QStringLiteral("Ann Lee") : QStringLiteral("Bob Ray"),
                    person + QStringLiteral("@example.org")));
            }
        }
        if (byAgentStatus(shape)) {
            RowCoding::insert(h, UserRecord(agent, 1, std::nullopt, QStringLiteral("Scout"), QString(), std::nullopt,
                QStringLiteral("agent")));
        }
        for (int i = 0; i < count; ++i) {
            TaskRecord task(taskID(i, letter), 1, list, titleOf(i, shape),
                QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0')), i % 3 == 0,
                isDueLater(shape, i)
                    ? std::optional(QStringLiteral("2030-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')))
                    : isOverdue(shape, i) ? std::optional(QStringLiteral("2020-06-01"))
                                          : std::nullopt,
                std::nullopt,
                std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
            if ((withPages(shape) && i % 7 == 6) || (shape == Shape::fewPagesSections && i % 100 == 6)
                || (shape == Shape::thinPages && i % 50 == 7) || (shape == Shape::sparsePages && i % 90 == 7)) {
                task.setKind(TaskRecord::Kind::page);
            }
            if (assigned && i % 4 != 0) {
                task.assigneeID = people[i % 2];
            }
            if ((shape == Shape::byStatus || shape == Shape::filteredByStatus) && i % 5000 == 7) {
                task.assigneeID = agent;
            }
            const int doneComments = shape == Shape::byLongLivedAgentStatus ? 1
                : shape == Shape::byVeryLongLivedAgentStatus                ? 3
                                                                            : 0;
            const bool claiming
                = shape == Shape::byClaimingAgentStatus || shape == Shape::byLooseClaimingAgentStatus;
            const int unclaimedEvery = shape == Shape::byLooseClaimingAgentStatus ? 100 : 5000;
            const bool worked = shape == Shape::byWorkedAgentStatus || shape == Shape::byQuietAgentStatus
                || shape == Shape::byDayBusyAgentStatus || shape == Shape::byDayBusierAgentStatus || claiming;
            const bool manyAgents = shape == Shape::byManyAgentsStatus || doneComments > 0 || worked;
            if (manyAgents && i % 5 == 2) {
                task.assigneeID = agent;
                if (worked) {
                    task.assignedAt = QDateTime::currentDateTimeUtc().addDays(-3).toString(Qt::ISODateWithMs);
                    task.agentClaimed = claiming ? i % unclaimedEvery != 2 : i % 20 != 2;
                }
                // A long-lived agent finished a third of them.
                if (doneComments > 0 && i % 3 == 0) {
                    task.completed = true;
                    task.completedAt = QDateTime::currentDateTimeUtc().addDays(-7).toString(Qt::ISODateWithMs);
                }
            }
            const bool everyTwentieth = shape == Shape::manyFiles || shape == Shape::lateFiles;
            if ((shape == Shape::withFiles && i % 100 == 50) || (everyTwentieth && i % 20 == 10)
                || (shape == Shape::filesSections && i % 2 == 1)) {
                task.setKind(TaskRecord::Kind::file);
            }
            const bool busy
                = (shape == Shape::byBusyStatus || manyAgents) && shape != Shape::byQuietAgentStatus && !claiming
                && i % 99 == 7;
            if (busy) {
                assignToBusyAgent(task, i / 99);
            }
            RowCoding::insert(h, task);
            if (busy) {
                makeActs(h, task, i / 99);
            }
            const bool ofTheDay = (shape == Shape::byDayBusyAgentStatus && i % 40 == 12)
                || (shape == Shape::byDayBusierAgentStatus && i % 10 == 2);
            if (ofTheDay && task.assigneeID == agent) {
                CommentRecord made = tf::testing::makeComment(
                    UUIDv7::generate(QDateTime::currentDateTimeUtc().addSecs(-3600)), task.id, task.listID);
                made.authorID = agent;
                RowCoding::insert(h, made);
            }
            for (int k = 0; task.completed && task.assigneeID == agent && k < doneComments; ++k) {
                CommentRecord done = tf::testing::makeComment(
                    UUIDv7::generate(QDateTime::currentDateTimeUtc().addDays(-7).addSecs(k)), task.id, task.listID);
                done.authorID = agent;
                RowCoding::insert(h, done);
            }
            if (task.kind() == TaskRecord::Kind::file) {
                RowCoding::insert(h, tf::testing::makeFile(QStringLiteral("f-") + task.id, task.id, list,
                                         isPDF(shape, i) ? QStringLiteral("report.pdf") : QStringLiteral("photo.png")));
            }
            if (i == 3) {
                fourth = task;
            }
        }
    });
    return fourth;
}

// The ids of the list's first open to-dos by title, as the pane sorts them;
// in sections by date, those due (all later) first; by person, Ann's, the
// first section; through the thin tag, those holding it.
QString idsByTitle(int count, std::int64_t rows, Shape shape)
{
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 0 || (shape == Shape::byPerson && i % 4 != 2) || (shape == Shape::thinTag && i % 60 != 37)) {
            continue;
        }
        tasks.push_back(tf::testing::makeTask(taskID(i), QStringLiteral("l-big")));
        tasks.back().title = titleOf(i, shape);
        tasks.back().dueDate = i % 5 == 0 ? std::optional(QStringLiteral("2030-01-01")) : std::nullopt;
    }
    RecordOrder::sort(tasks, RecordOrder::title);
    if (shape == Shape::sections) {
        std::stable_partition(tasks.begin(), tasks.end(), [](const TaskRecord& t) { return t.dueDate.has_value(); });
    }
    QStringList ids;
    for (std::int64_t i = 0; i < rows; ++i) {
        ids.append(QLatin1Char('"') + tasks[static_cast<std::size_t>(i)].id + QLatin1Char('"'));
    }
    return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

QStringList manualOrderOf(int count, QChar letter = QLatin1Char('t'), Shape shape = Shape::plain)
{
    QStringList order;
    order.reserve(count);
    for (int i = count - 1; i >= 0; --i) {
        if (!isOverdue(shape, i)) {
            order.append(taskID(i, letter));
        }
    }
    return order;
}

std::optional<Grouping> groupingOf(Shape shape)
{
    switch (shape) {
    case Shape::sections:
    case Shape::filteredSections:
    case Shape::filesSections:
    case Shape::overdueUnnamed:
    case Shape::fewPagesSections:
    case Shape::thinTagSections:
        return Grouping::date;
    case Shape::byTag:
    case Shape::filteredByTag:
        return Grouping::tag;
    case Shape::byPerson:
        return Grouping::person;
    case Shape::byStatus:
    case Shape::byBusyStatus:
    case Shape::byManyAgentsStatus:
    case Shape::byLongLivedAgentStatus:
    case Shape::byVeryLongLivedAgentStatus:
    case Shape::byWorkedAgentStatus:
    case Shape::byQuietAgentStatus:
    case Shape::byDayBusyAgentStatus:
    case Shape::byDayBusierAgentStatus:
    case Shape::byClaimingAgentStatus:
    case Shape::byLooseClaimingAgentStatus:
    case Shape::filteredByStatus:
        return Grouping::status;
    case Shape::plain:
    case Shape::filtered:
    case Shape::tagged:
    case Shape::withFiles:
    case Shape::manyFiles:
    case Shape::lateFiles:
    case Shape::foreign:
    case Shape::unordered:
    case Shape::oneScript:
    case Shape::fewFirstWords:
    case Shape::capitals:
    case Shape::rareTag:
    case Shape::thinTag:
    case Shape::sparseTag:
    case Shape::thinPages:
    case Shape::sparsePages:
        break;
    }
    return std::nullopt;
}

struct Pane {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    QWidget window;
    app::TaskListViewController* pane = nullptr;
    TaskRecord changing;
    int storeChanges = 0;
    std::unique_ptr<bench::PaintCount> paints;

    // Hand-driven when given, so that a tick can be stepped frame by frame.
    explicit Pane(Clock* clock = nullptr, int count = todos, Sort sort = Sort::own, Shape shape = Shape::plain)
    {
        // The program makes its home at launch; the recent lists go there.
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app::AppModel::Sources sources;
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        sources.settings = defaults.get();
        if (clock) {
            sources.clock = clock;
        }
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
            QStringLiteral("token"), QStringLiteral("u-bench")};
        model = std::make_unique<app::AppModel>(account, sources);
        const QString list = model->engine().tasks().createList(QStringLiteral("Big")).id;
        changing = fillList(model->store(), list, count, QLatin1Char('t'), shape);
        if (const std::optional<Grouping> grouping = groupingOf(shape)) {
            model->setGroupings({{*app::Selection::list(list).key(), *grouping}});
        }
        if (sort == Sort::manual) {
            model->engine().order().writeListPreference(list, QStringLiteral("manual"), manualOrderOf(count, QLatin1Char('t'), shape));
        }
        if (sort == Sort::title) {
            model->engine().order().writeListPreference(list, QStringLiteral("alpha"), {});
        }
        app::TaskListViewController::Options options;
        options.windowIsActive = [] { return true; };
        pane = new app::TaskListViewController(*model, options, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        window.resize(560, 760);
        window.show();
        QObject::connect(model.get(), &app::AppModel::storeDidChange, [this] { ++storeChanges; });
        model->setSelection(app::Selection::list(list));
        paints = std::make_unique<bench::PaintCount>(*pane->table());
        // The filling write is told at a later turn: the pane answers it,
        // and has the whole list read apart, before anything is timed.
        while (storeChanges == 0) {
            spin();
        }
        settleReads();
    }

    // The write itself is not timed: the plain list has no database.
    void changeOne(int version, benchmark::State& state)
    {
        state.PauseTiming();
        changing.title = titleOf(3, version);
        model->store().write([&](sql::Handle& h) { RowCoding::update(h, changing); });
        state.ResumeTiming();
        const int before = storeChanges;
        const int painted = paints->count();
        model->noteStoreChange();
        while (storeChanges == before) {
            spin();
        }
        paints->waitSince(painted);
    }
};

// The rows of the slice, and the pane's to-dos they are.
std::vector<TaskRecord> sliceOf(app::AppModel& model)
{
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < slice; ++i) {
        tasks.push_back(*model.store().fetch<TaskRecord>(QStringLiteral("t-%1").arg(i * sliceStep, 5, 10, QLatin1Char('0'))));
    }
    return tasks;
}

void storeSlice(app::AppModel& model, std::vector<TaskRecord>& tasks, bool completed)
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    model.store().write([&](sql::Handle& h) {
        for (TaskRecord& task : tasks) {
            task.completed = completed;
            task.completedAt = completed ? std::optional(now) : std::nullopt;
            RowCoding::update(h, task);
        }
    });
}

struct PlainList {
    QStringList titles;
    QStringListModel model;
    QListView list;
    std::unique_ptr<bench::PaintCount> paints;

    explicit PlainList(int rows = todos)
    {
        for (int i = 0; i < rows; ++i) {
            titles.append(titleOf(i, 0));
        }
        model.setStringList(titles);
        list.setUniformItemSizes(true);
        list.setModel(&model);
        list.resize(560, 620);
        list.show();
        paints = std::make_unique<bench::PaintCount>(list);
        spin();
    }

    void changeOne(int version, benchmark::State&)
    {
        const int painted = paints->count();
        model.setData(model.index(3), titleOf(3, version));
        spin();
        paints->waitSince(painted);
    }

    // The first row on screen taken out and put in far below.
    void moveOne()
    {
        const int painted = paints->count();
        const QString title = model.index(0).data().toString();
        model.removeRows(0, 1);
        const int below = model.rowCount() / 2;
        model.insertRows(below, 1);
        model.setData(model.index(below), title);
        spin();
        paints->waitSince(painted);
    }

    void loseSlice(benchmark::State& state)
    {
        const int painted = paints->count();
        for (int i = slice - 1; i >= 0; --i) {
            model.removeRows(i * sliceStep, 1);
        }
        spin();
        paints->waitSince(painted);
        state.PauseTiming();
        model.setStringList(titles);
        spin();
        state.ResumeTiming();
    }
};

// The plain list over a store of the same to-dos, shown by reading them raw.
struct PlainSelect {
    bench::FilledStore<bench::RawReader> filled;
    PlainList plain;
    // By title, the head's ids, found before anything is timed.
    QString titleHeadIDs;

    // With `twin`, a second list like the first ("l-twin", its to-dos'
    // ids of another letter).
    explicit PlainSelect(int count = todos, Sort sort = Sort::own, bool twin = false, Shape shape = Shape::plain)
        : filled([&](Store& store) {
              fill(store, QStringLiteral("l-big"), QLatin1Char('t'), count, sort, shape);
              if (twin) {
                  fill(store, QStringLiteral("l-twin"), QLatin1Char('w'), count, sort);
              }
          })
    {
        if (sort == Sort::title) {
            titleHeadIDs = idsByTitle(count, app::PlainListReader::headRows, shape);
        }
    }

    static void fill(Store& store, const QString& list, QChar letter, int count, Sort sort, Shape shape = Shape::plain)
    {
        fillList(store, list, count, letter, shape);
        if (sort == Sort::manual || sort == Sort::title) {
            ListPreferenceRecord preference
                = tf::testing::makePreference(QStringLiteral("p-") + list, QStringLiteral("u-bench"), list);
            if (sort == Sort::manual)
                preference.manualOrder = manualOrderOf(count, letter, shape);
            else
                preference.sort = QStringLiteral("alpha");
            // The whole read as the pane reads it takes the signed-in user's.
            store.write([&](sql::Handle& h) {
                RowCoding::insert(h, preference);
                Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-bench"), h);
            });
        }
    }

    // The first screenful: by hand, the rows the preference's order names
    // first, those of the filter alone; by title, the rows of the ids bound
    // third; of the first section where there are sections (its tag is the
    // first of the titles' two, its person the first by name).
    static QString sortedHead(Sort sort, Shape shape)
    {
        if (sort == Sort::title) {
            return QStringLiteral("SELECT t.* FROM json_each(?3) AS j CROSS JOIN tasks AS t ON t.id = j.value\n"
                                  "WHERE t.list_id = ?1 AND t.completed = 0 ORDER BY j.key LIMIT ?2");
        }
        if (shape == Shape::overdueUnnamed) {
            return QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 AND due_date < '2021' "
                                  "ORDER BY id DESC LIMIT ?2");
        }
        if (sort == Sort::manual) {
            const QString through = shape == Shape::filtered ? QStringLiteral(" AND t.kind = 'todo'")
                : shape == Shape::tagged                     ? QStringLiteral(" AND t.title LIKE '%#home%'")
                : shape == Shape::rareTag || shape == Shape::thinTag || shape == Shape::sparseTag
                ? QStringLiteral(" AND t.title LIKE '%#trip%'")
                : shape == Shape::thinPages || shape == Shape::sparsePages ? QStringLiteral(" AND t.kind = 'page'")
                : shape == Shape::sections                   ? QStringLiteral(" AND +t.due_date IS NOT NULL")
                : shape == Shape::filteredSections ? QStringLiteral(" AND t.kind = 'todo' AND +t.due_date IS NOT NULL")
                                                             : QString();
            return QStringLiteral("SELECT t.* FROM list_preferences AS p, json_each(p.manual_order) AS j\n"
                                  "CROSS JOIN tasks AS t ON t.id = j.value\n"
                                  "WHERE p.list_id = ?1 AND t.list_id = ?1 AND t.completed = 0")
                + through + QStringLiteral(" LIMIT ?2");
        }
        if (shape == Shape::filteredByTag) {
            return QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 AND kind = 'todo' "
                                  "AND title LIKE '%#home%' ORDER BY position, id LIMIT ?2");
        }
        if (shape == Shape::byTag) {
            return QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 AND title LIKE '%#home%' "
                                  "ORDER BY position, id LIMIT ?2");
        }
        if (shape == Shape::byPerson) {
            return QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 AND assignee_id = 'u-ann' "
                                  "ORDER BY position, id LIMIT ?2");
        }
        if (shape == Shape::filteredByStatus) {
            return QStringLiteral("SELECT * FROM (SELECT * FROM tasks INDEXED BY tasks_open_on_assignee_id "
                                  "WHERE assignee_id = 'u-scout' AND list_id = ?1 AND completed = 0 AND kind = 'todo' "
                                  "ORDER BY position, id) UNION ALL SELECT * FROM (SELECT * FROM (SELECT * FROM tasks "
                                  "WHERE list_id = ?1 AND completed = 0 AND kind = 'todo' ORDER BY position, id LIMIT ?2) "
                                  "WHERE assignee_id IS NOT 'u-scout') LIMIT ?2");
        }
        if (byAgentStatus(shape)) {
            return QStringLiteral("SELECT * FROM (SELECT * FROM tasks INDEXED BY tasks_open_on_assignee_id "
                                  "WHERE assignee_id = 'u-scout' AND list_id = ?1 AND completed = 0 ORDER BY position, id) "
                                  "UNION ALL SELECT * FROM (SELECT * FROM (SELECT * FROM tasks WHERE list_id = ?1 "
                                  "AND completed = 0 ORDER BY position, id LIMIT ?2) WHERE assignee_id IS NOT 'u-scout') "
                                  "LIMIT ?2");
        }
        if (shape == Shape::filtered) {
            return QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 AND kind = 'todo' "
                                  "ORDER BY position, id LIMIT ?2");
        }
        if (shape == Shape::withFiles || shape == Shape::manyFiles || shape == Shape::lateFiles) {
            return QStringLiteral("SELECT t.* FROM tasks AS t JOIN files AS f ON f.task_id = t.id WHERE t.list_id = ?1 "
                                  "AND t.completed = 0 AND t.kind = 'file' AND f.name LIKE '%.pdf' "
                                  "ORDER BY t.position, t.id LIMIT ?2");
        }
        if (shape == Shape::sections) {
            return QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 AND due_date IS NOT NULL "
                                  "ORDER BY position, id LIMIT ?2");
        }
        if (shape == Shape::filesSections) {
            return QStringLiteral("SELECT t.* FROM tasks AS t JOIN files AS f ON f.task_id = t.id WHERE t.list_id = ?1 "
                                  "AND t.completed = 0 AND t.kind = 'file' AND f.name LIKE '%.pdf' "
                                  "AND t.due_date IS NOT NULL ORDER BY t.position, t.id LIMIT ?2");
        }
        if (shape == Shape::filteredSections) {
            return QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 AND kind = 'todo' "
                                  "AND due_date IS NOT NULL ORDER BY position, id LIMIT ?2");
        }
        if (shape == Shape::fewPagesSections) {
            return QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_open_items_on_list_id_kind WHERE list_id = ?1 "
                                  "AND completed = 0 AND kind IN ('page', 'note', 'link', 'file') AND kind = 'page' "
                                  "ORDER BY due_date IS NULL, position, id LIMIT ?2");
        }
        // In sections by date the first section holds none of the tag: the
        // same rows.
        if (shape == Shape::rareTag || shape == Shape::thinTag || shape == Shape::thinTagSections) {
            return QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 AND title LIKE '%#trip%' "
                                  "ORDER BY position, id LIMIT ?2");
        }
        return QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 ORDER BY position, id LIMIT ?2");
    }

    // The screenful the pane reads at once, or every row.
    void select(benchmark::State& state, bool whole, Sort sort = Sort::own, const char* list = "l-big",
        Shape shape = Shape::plain)
    {
        state.PauseTiming();
        plain.model.setStringList({});
        spin();
        state.ResumeTiming();
        const int painted = plain.paints->count();
        sqlite3_stmt* read = filled.raw->statement(!whole ? sortedHead(sort, shape)
                : sort == Sort::title
                ? QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 ORDER BY title COLLATE NOCASE, id")
                : QStringLiteral("SELECT * FROM tasks WHERE list_id = ?1 ORDER BY position, id"));
        bench::RawReader::bind(read, 1, list);
        if (!whole) {
            sqlite3_bind_int64(read, 2, app::PlainListReader::headRows);
        }
        if (!whole && sort == Sort::title) {
            bench::RawReader::bind(read, 3, titleHeadIDs.toStdString());
        }
        const int title = bench::RawReader::column(read, "title");
        QStringList titles;
        filled.raw->each(read, [&](sqlite3_stmt* row) {
            bench::RawReader::touchAll(row);
            titles.append(QString::fromStdString(bench::RawReader::text(row, title)));
        });
        plain.model.setStringList(titles);
        spin();
        plain.paints->waitSince(painted);
    }
};

// The steps of a tick; a run times one of them, the rest untimed.
enum class TickStep { click, motion, commit };

// Times one step and the turn of the event loop that paints what it
// changed (until the view has painted, when the step must show); keeps the
// slowest in `worst`. Only the step that `timed` names counts in the run.
template <class Step>
double timedFrame(benchmark::State& state, bool timed, bench::PaintCount& paints, double& worst, bool shows, Step step)
{
    if (timed) {
        state.ResumeTiming();
    }
    const int painted = paints.count();
    QElapsedTimer timer;
    timer.start();
    step();
    spin();
    if (shows) {
        paints.waitSince(painted);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (timed) {
        state.PauseTiming();
    }
    worst = std::max(worst, ms);
    return ms;
}

// One tick of the list's first to-do, each step timed as the frame it is.
struct TickPath {
    FakeClock clock{QDateTime::currentDateTimeUtc()};
    Pane pane{&clock};
    double worstClickMs = 0;
    double worstMotionMs = 0;
    double worstCommitMs = 0;
    std::vector<double> commits;

    TickPath() { settle(); }

    // The list's cross-fades run on the hand-driven clock: they end before
    // the next tick, as they would on the screen, where a person ticks a
    // settled list. A fade still running repaints the whole table in every
    // frame of the tick.
    void settle()
    {
        clock.advance(kit::RowTable::crossfadeDuration);
        spin();
    }

    app::TaskCell& firstCell() const
    {
        return *qobject_cast<app::TaskRowView*>(pane.pane->table()->widgetForRow(0))->cell();
    }
    void waitForStore(int before)
    {
        while (pane.storeChanges == before) {
            spin();
        }
    }
    void tick(benchmark::State& state, TickStep timed)
    {
        using namespace std::chrono_literals;
        state.PauseTiming();
        const QString id = firstCell().content().task.id;
        bench::PaintCount& paints = *pane.paints;
        timedFrame(state, timed == TickStep::click, paints, worstClickMs, true, [&] { firstCell().check()->click(); });
        for (int ms = 16; ms <= 320; ms += 16) {
            timedFrame(state, timed == TickStep::motion, paints, worstMotionMs, false, [&] { clock.advance(16ms); });
        }
        const int before = pane.storeChanges;
        commits.push_back(timedFrame(state, timed == TickStep::commit, paints, worstCommitMs, true, [&] {
            clock.advance(250ms);
            waitForStore(before);
        }));
        const int reopened = pane.storeChanges;
        pane.model->engine().tasks().completeTask(id, false);
        waitForStore(reopened);
        spin();
        settle();
        state.ResumeTiming();
    }
};

// The same tick in a plain QListView of checkable titles: the box set by
// the click, the row repainted in each frame of the motion, and the
// completion written through the engine on a store of the same size with
// the row dropped.
struct PlainTick {
    Pane store;
    QStandardItemModel model;
    QListView list;
    std::unique_ptr<bench::PaintCount> paints;
    double worstClickMs = 0;
    double worstMotionMs = 0;
    double worstCommitMs = 0;
    std::vector<double> commits;

    PlainTick()
    {
        store.window.hide();
        for (int i = 0; i < todos; ++i) {
            model.appendRow(row(i));
        }
        list.setUniformItemSizes(true);
        list.setModel(&model);
        list.resize(560, 620);
        list.show();
        paints = std::make_unique<bench::PaintCount>(list);
        spin();
    }

    static QStandardItem* row(int i)
    {
        auto* item = new QStandardItem(titleOf(i, 0));
        item->setCheckable(true);
        item->setCheckState(Qt::Unchecked);
        return item;
    }

    void tick(benchmark::State& state, TickStep timed)
    {
        state.PauseTiming();
        const QModelIndex first = model.index(0, 0);
        timedFrame(state, timed == TickStep::click, *paints, worstClickMs, true,
            [&] { model.setData(first, Qt::Checked, Qt::CheckStateRole); });
        for (int ms = 16; ms <= 320; ms += 16) {
            timedFrame(state, timed == TickStep::motion, *paints, worstMotionMs, false,
                [&] { list.viewport()->update(list.visualRect(first)); });
        }
        const QString id = store.changing.id;
        commits.push_back(timedFrame(state, timed == TickStep::commit, *paints, worstCommitMs, true, [&] {
            store.model->engine().tasks().completeTask(id, true);
            model.removeRows(0, 1);
        }));
        store.model->engine().tasks().completeTask(id, false);
        model.insertRow(0, row(0));
        spin();
        state.ResumeTiming();
    }
};

template <class View>
void scrollByPage(QAbstractScrollArea& area, View& view, int run)
{
    QScrollBar* bar = area.verticalScrollBar();
    const int next = bar->value() + bar->pageStep();
    const int painted = view.paints->count();
    bar->setValue(next > bar->maximum() ? 0 : next);
    spin();
    view.paints->waitSince(painted);
    (void)run;
}

void PaneStoreChange(benchmark::State& state)
{
    Pane p;
    int version = 0;
    for (auto _ : state) {
        p.changeOne(++version, state);
    }
}

// Runs `step` timed until the whole it has read apart has arrived
// (`arrivedAt`, set by the reader's signal) and is painted: adds the window
// thread's CPU time to `cpuMs` and keeps its longest slice in `sliceCpuMs`.
template <class Step>
void untilWholePainted(
    benchmark::State& state, Pane& p, int& arrivedAt, double& cpuMs, double& sliceCpuMs, Step step)
{
    arrivedAt = -1;
    bench::LoopStall stall;
    stall.start();
    state.ResumeTiming();
    const double cpuBefore = bench::threadCpuMs();
    step();
    // Waits without turning idle, so that the window thread's CPU time is
    // its work alone.
    while (arrivedAt < 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    p.paints->waitSince(arrivedAt);
    cpuMs += bench::threadCpuMs() - cpuBefore;
    state.PauseTiming();
    stall.stop();
    sliceCpuMs = std::max(sliceCpuMs, stall.longestCpuSlice());
}

// The first to-do on screen of a 100,000-to-do list in sections by person
// or by agent status renamed, or given to the other person. By person the
// renamed one is redrawn where it is, the one given to the other moved to
// that person's section far below; by status an agent's, or `ofNoAgent`
// the first of no agent's, redrawn where it is; or, through `filter`, the
// first it shows: timed until the rows on screen show it, with the longest
// slice of the window thread's work.
void storeChangeInSections(benchmark::State& state, Shape shape, bool reassigned, bool ofNoAgent = false,
    const ItemFilter& filter = ItemFilter::all())
{
    Pane p(nullptr, longTodos, Sort::own, shape);
    if (!(filter == ItemFilter::all())) {
        p.model->setItemFilter(filter);
        settleReads();
    }
    // The first to-do on screen, in the first section, or the first of
    // the section of no agent's.
    const auto firstShown = [&] {
        for (const app::TaskListRow& row : p.pane->rowsAsMade()) {
            const TaskRowContent* content = row.content();
            if (content && (!ofNoAgent || !content->task.assigneeID || *content->task.assigneeID == people[0]
                    || *content->task.assigneeID == people[1])) {
                return content->task;
            }
        }
        return TaskRecord();
    };
    TaskRecord shown = firstShown();
    // Among the rows on screen, so that looking costs the window nothing:
    // renamed, it shows in its place; given to another, it has left the
    // top of its section for another.
    const auto showsIt = [&] {
        if (reassigned) {
            return firstShown().id != shown.id;
        }
        const std::vector<app::TaskListRow>& rows = p.pane->rowsAsMade();
        for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), 200); ++i) {
            const TaskRowContent* content = rows[i].content();
            if (content && content->task.id == shown.id && content->task.title == shown.title) {
                return true;
            }
        }
        return false;
    };
    int version = 0;
    double cpuMs = 0;
    double sliceCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (reassigned) {
            shown = firstShown();
            shown.assigneeID = shown.assigneeID == people[0] ? people[1] : people[0];
        } else {
            shown.title = QStringLiteral("renamed %1").arg(++version);
        }
        p.model->store().write([&](sql::Handle& h) { RowCoding::update(h, shown); });
        bench::LoopStall stall;
        stall.start();
        state.ResumeTiming();
        const double cpuBefore = bench::threadCpuMs();
        const int painted = p.paints->count();
        p.model->noteStoreChange();
        while (!showsIt()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        p.paints->waitSince(painted);
        cpuMs += bench::threadCpuMs() - cpuBefore;
        state.PauseTiming();
        if (app::DeferredWork::shared().pending() > 0) {
            state.SkipWithError("the rows waited for the whole read again");
            break;
        }
        settleReads();
        stall.stop();
        sliceCpuMs = std::max(sliceCpuMs, stall.longestCpuSlice());
        state.ResumeTiming();
    }
    state.counters["window_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["slice_cpu_ms"] = sliceCpuMs;
}

void PaneStoreChangeByPerson(benchmark::State& state) { storeChangeInSections(state, Shape::byPerson, false); }
void PaneStoreMoveByPerson(benchmark::State& state) { storeChangeInSections(state, Shape::byPerson, true); }
void PaneStoreChangeByStatus(benchmark::State& state) { storeChangeInSections(state, Shape::byStatus, false); }
void PaneStoreChangeByStatusOfNoAgent(benchmark::State& state)
{
    storeChangeInSections(state, Shape::byStatus, false, true);
}
void PaneStoreChangeUnderPill(benchmark::State& state)
{
    storeChangeInSections(state, Shape::filtered, false, false, ItemFilter::todos());
}

// 150 to-dos spread over the list completed in one commit and taken at
// once: the window thread's CPU from the commit heard until painted, with
// the longest slice; beside a plain list losing as many rows
// (PlainLoseSlice).
void completeSlice(benchmark::State& state, Pane& p)
{
    std::vector<TaskRecord> tasks = sliceOf(*p.model);
    double cpuMs = 0;
    double sliceCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        storeSlice(*p.model, tasks, true);
        bench::LoopStall stall;
        stall.start();
        state.ResumeTiming();
        const double cpuBefore = bench::threadCpuMs();
        const int before = p.storeChanges;
        const int painted = p.paints->count();
        p.model->noteStoreChange();
        while (p.storeChanges == before) {
            spin();
        }
        p.paints->waitSince(painted);
        cpuMs += bench::threadCpuMs() - cpuBefore;
        state.PauseTiming();
        stall.stop();
        sliceCpuMs = std::max(sliceCpuMs, stall.longestCpuSlice());
        if (app::DeferredWork::shared().pending() > 0) {
            state.SkipWithError("the rows waited for the whole read again");
            break;
        }
        const int reopened = p.storeChanges;
        storeSlice(*p.model, tasks, false);
        p.model->noteStoreChange();
        while (p.storeChanges == reopened) {
            spin();
        }
        settleReads();
        state.ResumeTiming();
    }
    state.counters["window_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["slice_cpu_ms"] = sliceCpuMs;
}

void PaneCompleteSlice(benchmark::State& state)
{
    Pane p;
    completeSlice(state, p);
}

// The same in a 100,000-to-do list in sections by person.
void PaneCompleteSliceByPerson(benchmark::State& state)
{
    Pane p(nullptr, longTodos, Sort::own, Shape::byPerson);
    completeSlice(state, p);
}

void PlainLoseSlice(benchmark::State& state)
{
    PlainList p;
    for (auto _ : state) {
        p.loseSlice(state);
    }
}

void PlainStoreMove(benchmark::State& state)
{
    PlainList p(longTodos);
    for (auto _ : state) {
        p.moveOne();
    }
}

void PlainStoreChange(benchmark::State& state)
{
    PlainList p;
    int version = 0;
    for (auto _ : state) {
        p.changeOne(++version, state);
    }
}

// Whether the pane's first rows are to-dos through `filter`, in sections
// where it has them: the frame a person waits for, not one that shows no
// rows or those of another filter.
bool showsRowsThrough(const app::TaskListViewController& pane, const ItemFilter& filter, const Store& store)
{
    const std::vector<app::TaskListRow>& rows = pane.rowsAsMade();
    int todos = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), 10); ++i) {
        if (rows[i].sectionHeader()) {
            continue;
        }
        const TaskRowContent* content = rows[i].content();
        if (!content) {
            return false;
        }
        const TaskRecord& task = content->task;
        // A file's type is read from the store.
        if (filter.kind() == ItemFilter::Case::files ? !filter.matches(task, store)
                                                     : !filter.matches(ItemFilter::Item(task.kind(), task.title, std::nullopt, false))) {
            return false;
        }
        ++todos;
    }
    return todos > 0;
}

// Turns the loop until a frame painted since `painted` shows the pane's rows
// through `filter`.
void waitForRows(Pane& p, int painted, const ItemFilter& filter)
{
    p.paints->waitSince(painted);
    while (!showsRowsThrough(*p.pane, filter, p.model->store())) {
        const int shown = p.paints->count();
        p.paints->waitSince(shown);
    }
}

// The selection of the long list, coming from the short one (untimed):
// timed until its first frame with rows is painted, or until its whole has
// arrived and is painted too.
void paneSelect(
    benchmark::State& state, bool whole, int count = todos, Sort sort = Sort::own, Shape shape = Shape::plain)
{
    Pane p(nullptr, count, sort, shape);
    const std::optional<app::Selection> big = p.model->selection();
    const QString shortList = p.model->engine().tasks().createList(QStringLiteral("Short")).id;
    auto* reader = p.pane->findChild<app::PlainListReader*>();
    // The paints counted once the pane has applied the whole.
    int arrivedAt = -1;
    QObject::connect(reader, &app::PlainListReader::wholeArrived, [&] { arrivedAt = p.paints->count(); });
    double cpuMs = 0;
    double sliceCpuMs = 0;
    // The rows the first frame holds, headers and all.
    double firstRows = 0;
    settleReads();
    int renames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.model->setSelection(app::Selection::list(shortList));
        // A commit since the last selection: the long list is read afresh,
        // not shown from the whole read before. Its post is answered first,
        // or the long list would answer it too in the timed frame.
        const int renamed = p.storeChanges;
        p.model->engine().tasks().renameList(shortList, QStringLiteral("Short %1").arg(++renames));
        while (p.storeChanges == renamed) {
            spin();
        }
        settleReads();
        arrivedAt = -1;
        // Only the whole's run turns the loop's timer: it costs the first frame a little.
        std::optional<bench::LoopStall> stall;
        if (whole) {
            stall.emplace();
            stall->start();
        }
        state.ResumeTiming();
        const double cpuBefore = bench::threadCpuMs();
        const int painted = p.paints->count();
        p.model->setSelection(big);
        waitForRows(p, painted, ItemFilter::all());
        const int drawnFirst = p.pane->table()->numberOfRows();
        if (whole) {
            // Waits without turning idle, so that the window thread's CPU
            // time is its work alone.
            while (arrivedAt < 0) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            p.paints->waitSince(arrivedAt);
        }
        cpuMs += bench::threadCpuMs() - cpuBefore;
        firstRows += drawnFirst;
        state.PauseTiming();
        if (stall) {
            stall->stop();
            sliceCpuMs = std::max(sliceCpuMs, stall->longestCpuSlice());
        }
        settleReads();
        state.ResumeTiming();
    }
    state.counters["window_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["first_rows"] = firstRows / static_cast<double>(state.iterations());
    if (whole) {
        state.counters["slice_cpu_ms"] = sliceCpuMs;
    }
}

// The to-dos pill picked on the long list of to-dos and pages, or a tag on
// the list, shown whole: timed until the frame that shows the rows through
// it is painted.
void pickFilter(benchmark::State& state, Sort sort, Shape shape, const ItemFilter& filter)
{
    Pane p(nullptr, longTodos, sort, shape);
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.model->setItemFilter(ItemFilter::all());
        settleReads();
        state.ResumeTiming();
        const double cpuBefore = bench::threadCpuMs();
        const int painted = p.paints->count();
        p.model->setItemFilter(filter);
        waitForRows(p, painted, filter);
        cpuMs += bench::threadCpuMs() - cpuBefore;
        state.PauseTiming();
        settleReads();
        state.ResumeTiming();
    }
    state.counters["window_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

// The long list shown whole, ungrouped, put in sections by person: timed
// until the frame that shows the sections is painted.
void PaneRegroupByPerson(benchmark::State& state)
{
    Pane p(nullptr, longTodos, Sort::own, Shape::byPerson);
    const QString key = *p.model->selection()->key();
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.model->setGroupings({{key, Grouping::ungrouped}});
        settleReads();
        state.ResumeTiming();
        const double cpuBefore = bench::threadCpuMs();
        const int painted = p.paints->count();
        p.model->setGroupings({{key, Grouping::person}});
        p.paints->waitSince(painted);
        cpuMs += bench::threadCpuMs() - cpuBefore;
        state.PauseTiming();
        settleReads();
        state.ResumeTiming();
    }
    state.counters["window_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

// The long list shown whole, ungrouped, put in sections by agent status:
// timed until its whole, read apart, is applied and painted, with the
// longest slice of the window thread's work meanwhile.
void PaneRegroupByStatusWhole(benchmark::State& state)
{
    Pane p(nullptr, longTodos, Sort::own, Shape::byStatus);
    const QString key = *p.model->selection()->key();
    auto* reader = p.pane->findChild<app::PlainListReader*>();
    int arrivedAt = -1;
    QObject::connect(reader, &app::PlainListReader::wholeArrived, [&] { arrivedAt = p.paints->count(); });
    double cpuMs = 0;
    double sliceCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.model->setGroupings({{key, Grouping::ungrouped}});
        settleReads();
        untilWholePainted(
            state, p, arrivedAt, cpuMs, sliceCpuMs, [&] { p.model->setGroupings({{key, Grouping::status}}); });
        settleReads();
        state.ResumeTiming();
    }
    state.counters["window_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["slice_cpu_ms"] = sliceCpuMs;
}

// Moving between two long lists sorted by hand, each selected from the
// other: timed until its first frame is painted, the other's whole read
// apart (untimed) before.
void PaneSwitchManual(benchmark::State& state)
{
    Pane p(nullptr, longTodos, Sort::manual);
    const std::optional<app::Selection> first = p.model->selection();
    const QString twin = p.model->engine().tasks().createList(QStringLiteral("Twin")).id;
    fillList(p.model->store(), twin, longTodos, QLatin1Char('w'));
    p.model->engine().order().writeListPreference(twin, QStringLiteral("manual"), manualOrderOf(longTodos, QLatin1Char('w')));
    const int before = p.storeChanges;
    p.model->noteStoreChange();
    while (p.storeChanges == before) {
        spin();
    }
    settleReads();
    bool toTwin = true;
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuBefore = bench::threadCpuMs();
        const int painted = p.paints->count();
        p.model->setSelection(toTwin ? app::Selection::list(twin) : first);
        p.paints->waitSince(painted);
        cpuMs += bench::threadCpuMs() - cpuBefore;
        state.PauseTiming();
        settleReads();
        toTwin = !toTwin;
        state.ResumeTiming();
    }
    state.counters["window_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

// The longest slice of CPU of the loop's thread in which `step` runs and
// what it changed is painted, as the run's time.
template <class Step>
void timeLongestSlice(benchmark::State& state, Step step)
{
    bench::LoopStall stall;
    stall.start();
    step();
    stall.stop();
    state.SetIterationTime(stall.longestCpuSlice() / 1e3);
}

void PaneWholeArrival(benchmark::State& state)
{
    Pane p(nullptr, longTodos, state.range(0) ? Sort::manual : Sort::own);
    const std::optional<app::Selection> big = p.model->selection();
    const QString shortList = p.model->engine().tasks().createList(QStringLiteral("Short")).id;
    auto* reader = p.pane->findChild<app::PlainListReader*>();
    int arrivedAt = -1;
    QObject::connect(reader, &app::PlainListReader::wholeArrived, [&] { arrivedAt = p.paints->count(); });
    settleReads();
    int renames = 0;
    for (auto _ : state) {
        p.model->setSelection(app::Selection::list(shortList));
        p.model->engine().tasks().renameList(shortList, QStringLiteral("Short %1").arg(++renames));
        settleReads();
        arrivedAt = -1;
        const int painted = p.paints->count();
        p.model->setSelection(big);
        p.paints->waitSince(painted);
        if (arrivedAt >= 0) {
            state.SkipWithError("the whole arrived before the first frame was painted");
            break;
        }
        timeLongestSlice(state, [&] {
            while (arrivedAt < 0) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            p.paints->waitSince(arrivedAt);
        });
        settleReads();
    }
}

void PlainWholeArrival(benchmark::State& state)
{
    QStringList titles;
    titles.reserve(longTodos);
    for (int i = 0; i < longTodos; ++i) {
        titles.append(titleOf(i, 0));
    }
    QStringListModel model;
    QListView list;
    list.setUniformItemSizes(true);
    list.setModel(&model);
    list.resize(560, 620);
    list.show();
    bench::PaintCount paints(list);
    spin();
    for (auto _ : state) {
        model.setStringList({});
        spin();
        timeLongestSlice(state, [&] {
            const int painted = paints.count();
            QTimer::singleShot(0, &model, [&] { model.setStringList(titles); });
            paints.waitSince(painted);
        });
    }
}

// A list of 100,000 to-dos by agent status shown whole, on a hand-driven
// clock that starts far from midnight: each minute's tick of the model,
// timed in the window thread's CPU from the tick until its post is told
// and what it asked for painted, with the slowest slice of that work.
// Arg 0: no status turns (the agent's to-dos wait). Arg 1: one turns just
// before the tick (one of them claimed a day ago but for a second, written
// untimed before), so that its row moves to the quiet ones, and the time
// runs until that is painted; it fails if the whole is read again instead.
void PaneStatusTick(benchmark::State& state)
{
    const bool turning = state.range(0) != 0;
    FakeClock clock(QDateTime(QDate(2030, 6, 1), QTime(8, 0, 30), Qt::UTC));
    Pane p(&clock, longTodos, Sort::own, Shape::byStatus);
    if (state.range(1) != 0) {
        // Under a pill no change amends the rows: they stand on the whole
        // read under it.
        p.model->setItemFilter(ItemFilter::todos());
        settleReads();
    }
    auto* reader = p.pane->findChild<app::PlainListReader*>();
    int arrivedAt = -1;
    QObject::connect(reader, &app::PlainListReader::wholeArrived, [&] { arrivedAt = p.paints->count(); });
    std::optional<TaskRecord> turner = p.model->store().fetch<TaskRecord>(taskID(7));
    // The first tick finds what the filling left to answer.
    const int filled = p.storeChanges;
    clock.advance(Clock::Duration(clock.now().msecsTo(app::AppModel::firstTick(clock.now()))));
    while (p.storeChanges == filled) {
        spin();
    }
    settleReads();
    double slowestMs = 0;
    for (auto _ : state) {
        if (turning) {
            turner->agentClaimed = true;
            turner->assignedAt = clock.now().addSecs(1 - 86400).toString(Qt::ISODateWithMs);
            p.model->store().write([&](sql::Handle& h) { RowCoding::update(h, *turner); });
            const int written = p.storeChanges;
            p.model->noteStoreChange();
            while (p.storeChanges == written) {
                spin();
            }
            settleReads();
            // Its row moved under a cross-fade on the hand-driven clock: it
            // ends before the tick, as on the screen.
            clock.advance(kit::RowTable::crossfadeDuration);
            spin();
        }
        arrivedAt = -1;
        bench::LoopStall stall;
        stall.start();
        const double cpuBefore = bench::threadCpuMs();
        const int before = p.storeChanges;
        const int painted = p.paints->count();
        clock.advance(Clock::Duration(clock.now().msecsTo(app::AppModel::firstTick(clock.now()))));
        while (p.storeChanges == before) {
            spin();
        }
        if (turning) {
            p.paints->waitSince(painted);
        } else {
            // The rows' repaint, when the tick asked for one.
            spin();
        }
        const double cpuMs = bench::threadCpuMs() - cpuBefore;
        stall.stop();
        if (turning && (app::DeferredWork::shared().pending() > 0 || arrivedAt >= 0)) {
            state.SkipWithError("the turned row waited for the whole read again");
            break;
        }
        state.SetIterationTime(cpuMs / 1e3);
        slowestMs = std::max(slowestMs, stall.longestCpuSlice());
        settleReads();
    }
    state.counters["slice_cpu_ms"] = slowestMs;
}

// The plain list of the same rows, the sections' headers among them, in a
// QStandardItemModel, timed as the pane's tick is. A tick that changes
// nothing is no work for it at all, so its case is the least it does for a
// frame: Arg 0, its screen repainted. Arg 1, a row on screen moved to
// another section and painted, as the pane moves the one that turned.
void PlainStatusTick(benchmark::State& state)
{
    const bool turning = state.range(0) != 0;
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Waiting")));
    for (int i = 7; i < longTodos; i += 5000) {
        model.appendRow(new QStandardItem(titleOf(i, 0)));
    }
    model.appendRow(new QStandardItem(QStringLiteral("No agent")));
    for (int i = 0; i < longTodos; ++i) {
        if (i % 5000 != 7) {
            model.appendRow(new QStandardItem(titleOf(i, 0)));
        }
    }
    const int waiting = longTodos / 5000;
    QListView list;
    list.setUniformItemSizes(true);
    list.setModel(&model);
    list.resize(560, 620);
    list.show();
    bench::PaintCount paints(list);
    spin();
    double slowestMs = 0;
    bool down = true;
    for (auto _ : state) {
        spin();
        bench::LoopStall stall;
        stall.start();
        const double cpuBefore = bench::threadCpuMs();
        const int painted = paints.count();
        QTimer::singleShot(0, &list, [&] {
            if (!turning) {
                list.viewport()->update();
                return;
            }
            // The first waiting row to the head of the next section, and back.
            const int from = down ? 1 : waiting + 1;
            const int to = down ? waiting + 1 : 1;
            model.insertRow(to, model.takeRow(from));
        });
        paints.waitSince(painted);
        const double cpuMs = bench::threadCpuMs() - cpuBefore;
        stall.stop();
        state.SetIterationTime(cpuMs / 1e3);
        slowestMs = std::max(slowestMs, stall.longestCpuSlice());
        down = !down;
    }
    state.counters["slice_cpu_ms"] = slowestMs;
}

void PaneListMenuManual(benchmark::State& state)
{
    Pane p(nullptr, longTodos, Sort::manual);
    for (auto _ : state) {
        const std::unique_ptr<QMenu> menu(p.pane->makeListMenu());
        benchmark::DoNotOptimize(menu->actions().size());
    }
}

// The list menu's items: the grouping and sort submenus, and the list's
// own items between separators.
void PlainListMenu(benchmark::State& state)
{
    const auto choices = [](QMenu& menu, const QString& title, int count) {
        QMenu* sub = menu.addMenu(title);
        for (int i = 0; i < count; ++i) {
            QAction* item = sub->addAction(QStringLiteral("%1 %2").arg(title).arg(i));
            item->setCheckable(true);
            item->setChecked(i == 0);
        }
    };
    for (auto _ : state) {
        QMenu menu;
        choices(menu, QStringLiteral("Group By"), 3);
        choices(menu, QStringLiteral("Sort By"), 4);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Show History"));
        menu.addAction(QStringLiteral("Share"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Copy as Text"));
        menu.addAction(QStringLiteral("Share as Text"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete List"));
        benchmark::DoNotOptimize(menu.actions().size());
    }
}

void PaneSelect(benchmark::State& state) { paneSelect(state, false); }
void PaneSelectWhole(benchmark::State& state) { paneSelect(state, true); }
void PaneSelectManual(benchmark::State& state) { paneSelect(state, false, longTodos, Sort::manual); }
void PaneSelectSections(benchmark::State& state) { paneSelect(state, false, longTodos, Sort::own, Shape::sections); }
void PaneSelectSectionsManual(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::manual, Shape::sections);
}
void PaneSelectOverdueUnnamed(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::manual, Shape::overdueUnnamed);
}
void PaneSelectByTag(benchmark::State& state) { paneSelect(state, false, longTodos, Sort::own, Shape::byTag); }
void PaneSelectByPerson(benchmark::State& state) { paneSelect(state, false, longTodos, Sort::own, Shape::byPerson); }
void PaneSelectByPersonTitle(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::title, Shape::byPerson);
}
void PaneSelectByStatus(benchmark::State& state) { paneSelect(state, false, longTodos, Sort::own, Shape::byStatus); }
void PaneSelectByBusyStatus(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::own, Shape::byBusyStatus);
}
void PaneSelectByBusyStatusManual(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::manual, Shape::byBusyStatus);
}
void PaneSelectByBusyStatusTitle(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::title, Shape::byBusyStatus);
}
void PaneSelectByManyAgentsStatus(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::own, Shape::byManyAgentsStatus);
}
void PaneSelectByLongLivedAgentStatus(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::own, Shape::byLongLivedAgentStatus);
}
void PaneSelectByVeryLongLivedAgentStatus(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::own, Shape::byVeryLongLivedAgentStatus);
}
void PaneSelectByWorkedAgentStatus(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::own, Shape::byWorkedAgentStatus);
}
void PaneSelectByQuietAgentStatus(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::own, Shape::byQuietAgentStatus);
}
void PaneSelectByQuietAgentStatusTitle(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::title, Shape::byQuietAgentStatus);
}
void PaneSelectByQuietAgentStatusManual(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::manual, Shape::byQuietAgentStatus);
}
void PaneSelectByDayBusyAgentStatus(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::own, Shape::byDayBusyAgentStatus);
}
void PaneSelectByDayBusierAgentStatus(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::own, Shape::byDayBusierAgentStatus);
}
void PaneSelectByClaimingAgentStatus(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::own, Shape::byClaimingAgentStatus);
}
void PaneSelectByClaimingAgentStatusTitle(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::title, Shape::byClaimingAgentStatus);
}
void PaneSelectByClaimingAgentStatusManual(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::manual, Shape::byClaimingAgentStatus);
}
void PaneSelectByLooseClaimingAgentStatusManual(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::manual, Shape::byLooseClaimingAgentStatus);
}
void PaneSelectByPersonWhole(benchmark::State& state) { paneSelect(state, true, longTodos, Sort::own, Shape::byPerson); }
void PaneSelectByStatusWhole(benchmark::State& state) { paneSelect(state, true, longTodos, Sort::own, Shape::byStatus); }
void PaneSelectTitle(benchmark::State& state) { paneSelect(state, false, longTodos, Sort::title); }
void PaneSelectTitleForeign(benchmark::State& state) { paneSelect(state, false, longTodos, Sort::title, Shape::foreign); }
void PaneSelectTitleOneScript(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::title, Shape::oneScript);
}
void PaneSelectTitleFewFirstWords(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::title, Shape::fewFirstWords);
}
void PaneSelectTitleCapitals(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::title, Shape::capitals);
}
void PaneSelectTitleSections(benchmark::State& state)
{
    paneSelect(state, false, longTodos, Sort::title, Shape::sections);
}
void PanePickPill(benchmark::State& state) { pickFilter(state, Sort::own, Shape::filtered, ItemFilter::todos()); }
void PanePickFileType(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::withFiles, ItemFilter::files(QStringLiteral("PDF")));
}
void PanePickFileTypeOfMany(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::manyFiles, ItemFilter::files(QStringLiteral("PDF")));
}
void PanePickLateFileType(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::lateFiles, ItemFilter::files(QStringLiteral("PDF")));
}
void PanePickPillManual(benchmark::State& state) { pickFilter(state, Sort::manual, Shape::filtered, ItemFilter::todos()); }
void PanePickPillSections(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::filteredSections, ItemFilter::todos());
}
void PanePickPillByStatus(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::filteredByStatus, ItemFilter::todos());
}
void PanePickFileTypeSections(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::filesSections, ItemFilter::files(QStringLiteral("PDF")));
}
void PanePickPillByTag(benchmark::State& state) { pickFilter(state, Sort::own, Shape::filteredByTag, ItemFilter::todos()); }
void PanePickPillSectionsManual(benchmark::State& state)
{
    pickFilter(state, Sort::manual, Shape::filteredSections, ItemFilter::todos());
}
void PanePickTagManual(benchmark::State& state)
{
    pickFilter(state, Sort::manual, Shape::tagged, ItemFilter::tag(QStringLiteral("home")));
}
void PanePickFewPagesSections(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::fewPagesSections, ItemFilter::pages());
}
void PanePickRareTag(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::rareTag, ItemFilter::tag(QStringLiteral("trip")));
}
void PanePickRareTagManual(benchmark::State& state)
{
    pickFilter(state, Sort::manual, Shape::rareTag, ItemFilter::tag(QStringLiteral("trip")));
}
void PanePickThinTag(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::thinTag, ItemFilter::tag(QStringLiteral("trip")));
}
void PanePickThinTagManual(benchmark::State& state)
{
    pickFilter(state, Sort::manual, Shape::thinTag, ItemFilter::tag(QStringLiteral("trip")));
}
void PanePickSparseTagManual(benchmark::State& state)
{
    pickFilter(state, Sort::manual, Shape::sparseTag, ItemFilter::tag(QStringLiteral("trip")));
}
void PanePickThinPagesManual(benchmark::State& state)
{
    pickFilter(state, Sort::manual, Shape::thinPages, ItemFilter::pages());
}
void PanePickSparsePagesManual(benchmark::State& state)
{
    pickFilter(state, Sort::manual, Shape::sparsePages, ItemFilter::pages());
}
void PanePickThinTagByTitle(benchmark::State& state)
{
    pickFilter(state, Sort::title, Shape::thinTag, ItemFilter::tag(QStringLiteral("trip")));
}
void PanePickThinTagSections(benchmark::State& state)
{
    pickFilter(state, Sort::own, Shape::thinTagSections, ItemFilter::tag(QStringLiteral("trip")));
}

void plainSelect(
    benchmark::State& state, bool whole, int count = todos, Sort sort = Sort::own, Shape shape = Shape::plain)
{
    PlainSelect p(count, sort, false, shape);
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuBefore = bench::threadCpuMs();
        p.select(state, whole, sort, "l-big", shape);
        cpuMs += bench::threadCpuMs() - cpuBefore;
    }
    state.counters["window_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

void PlainSelectList(benchmark::State& state) { plainSelect(state, false); }
void PlainSelectWhole(benchmark::State& state) { plainSelect(state, true); }
void PlainSelectManual(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::manual); }
void PlainSelectFiltered(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::own, Shape::filtered); }
void PlainSelectFiles(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::own, Shape::withFiles); }
void PlainSelectManyFiles(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::manyFiles);
}
void PlainSelectLateFiles(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::lateFiles);
}
void PlainSelectSections(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::own, Shape::sections); }
void PlainSelectSectionsManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::sections);
}
void PlainSelectOverdueUnnamed(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::overdueUnnamed);
}
void PlainSelectByTag(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::own, Shape::byTag); }
void PlainSelectByPerson(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::own, Shape::byPerson); }
void PlainSelectByPersonTitle(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::title, Shape::byPerson);
}
void PlainSelectByStatus(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::own, Shape::byStatus); }
void PlainSelectByBusyStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::byBusyStatus);
}
void PlainSelectByBusyStatusManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::byBusyStatus);
}
void PlainSelectByBusyStatusTitle(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::title, Shape::byBusyStatus);
}
void PlainSelectByManyAgentsStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::byManyAgentsStatus);
}
void PlainSelectByWorkedAgentStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::byWorkedAgentStatus);
}
void PlainSelectByQuietAgentStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::byQuietAgentStatus);
}
void PlainSelectByQuietAgentStatusTitle(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::title, Shape::byQuietAgentStatus);
}
void PlainSelectByQuietAgentStatusManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::byQuietAgentStatus);
}
void PlainSelectByDayBusyAgentStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::byDayBusyAgentStatus);
}
void PlainSelectByDayBusierAgentStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::byDayBusierAgentStatus);
}
void PlainSelectByClaimingAgentStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::byClaimingAgentStatus);
}
void PlainSelectByClaimingAgentStatusTitle(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::title, Shape::byClaimingAgentStatus);
}
void PlainSelectByClaimingAgentStatusManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::byClaimingAgentStatus);
}
void PlainSelectByLooseClaimingAgentStatusManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::byLooseClaimingAgentStatus);
}
void PlainSelectByLongLivedAgentStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::byLongLivedAgentStatus);
}
void PlainSelectByVeryLongLivedAgentStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::byVeryLongLivedAgentStatus);
}
void PlainSelectByPersonWhole(benchmark::State& state) { plainSelect(state, true, longTodos, Sort::own, Shape::byPerson); }
void PlainSelectByStatusWhole(benchmark::State& state) { plainSelect(state, true, longTodos, Sort::own, Shape::byStatus); }
void PlainSelectWholeByTitle(benchmark::State& state)
{
    plainSelect(state, true, longTodos, Sort::title, Shape::unordered);
}
void PlainSelectWholeByTitleForeign(benchmark::State& state)
{
    plainSelect(state, true, longTodos, Sort::title, Shape::foreign);
}
void PlainSelectTitle(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::title); }
void PlainSelectTitleForeign(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::title, Shape::foreign); }
void PlainSelectTitleOneScript(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::title, Shape::oneScript);
}
void PlainSelectTitleFewFirstWords(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::title, Shape::fewFirstWords);
}
void PlainSelectTitleCapitals(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::title, Shape::capitals);
}
void PlainSelectTitleSections(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::title, Shape::sections);
}
void PlainSelectFilteredManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::filtered);
}
void PlainSelectTaggedManual(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::manual, Shape::tagged); }
void PlainSelectFilteredSections(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::filteredSections);
}
void PlainSelectFilteredByStatus(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::filteredByStatus);
}
void PlainSelectFilesSections(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::filesSections);
}
void PlainSelectFilteredByTag(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::filteredByTag);
}
void PlainSelectFilteredSectionsManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::filteredSections);
}
void PlainSelectFewPagesSections(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::fewPagesSections);
}
void PlainSelectRareTag(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::own, Shape::rareTag); }
void PlainSelectRareTagManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::rareTag);
}
void PlainSelectThinTag(benchmark::State& state) { plainSelect(state, false, longTodos, Sort::own, Shape::thinTag); }
void PlainSelectThinTagManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::thinTag);
}
void PlainSelectSparseTagManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::sparseTag);
}
void PlainSelectThinPagesManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::thinPages);
}
void PlainSelectSparsePagesManual(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::manual, Shape::sparsePages);
}
void PlainSelectThinTagByTitle(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::title, Shape::thinTag);
}
void PlainSelectThinTagSections(benchmark::State& state)
{
    plainSelect(state, false, longTodos, Sort::own, Shape::thinTagSections);
}

void PlainSwitchManual(benchmark::State& state)
{
    PlainSelect p(longTodos, Sort::manual, true);
    bool toTwin = true;
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuBefore = bench::threadCpuMs();
        p.select(state, false, Sort::manual, toTwin ? "l-twin" : "l-big");
        cpuMs += bench::threadCpuMs() - cpuBefore;
        toTwin = !toTwin;
    }
    state.counters["window_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

void PaneScroll(benchmark::State& state)
{
    Pane p;
    int run = 0;
    for (auto _ : state) {
        scrollByPage(*p.pane->table(), p, run++);
    }
}

void PlainScroll(benchmark::State& state)
{
    PlainList p;
    int run = 0;
    for (auto _ : state) {
        scrollByPage(p.list, p, run++);
    }
}

// The slowest of the commits follows the machine's load and its disk; the
// median shows the step itself.
void countCommits(benchmark::State& state, std::vector<double> commits)
{
    std::sort(commits.begin(), commits.end());
    state.counters["commit_ms"] = commits.empty() ? 0 : commits.back();
    state.counters["commit_median_ms"] = commits.empty() ? 0 : commits[commits.size() / 2];
}

template <class Path>
void tickStep(benchmark::State& state, TickStep step)
{
    Path p;
    for (auto _ : state) {
        p.tick(state, step);
    }
    state.counters["click_ms"] = p.worstClickMs;
    state.counters["motion_frame_ms"] = p.worstMotionMs;
    countCommits(state, p.commits);
}

void PaneTickClick(benchmark::State& state) { tickStep<TickPath>(state, TickStep::click); }
void PlainTickClick(benchmark::State& state) { tickStep<PlainTick>(state, TickStep::click); }
void PaneTickMotion(benchmark::State& state) { tickStep<TickPath>(state, TickStep::motion); }
void PlainTickMotion(benchmark::State& state) { tickStep<PlainTick>(state, TickStep::motion); }
void PaneTickCommit(benchmark::State& state) { tickStep<TickPath>(state, TickStep::commit); }
void PlainTickCommit(benchmark::State& state) { tickStep<PlainTick>(state, TickStep::commit); }

BENCHMARK(PaneStoreChange)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneStoreChangeUnderPill)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainStoreChange)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainStoreMove)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneStoreChangeByPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneStoreMoveByPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneCompleteSliceByPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneStoreChangeByStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneStoreChangeByStatusOfNoAgent)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneCompleteSlice)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoseSlice)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectList)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneWholeArrival)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWholeArrival)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneListMenuManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainListMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickPill)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickFileType)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickFileTypeOfMany)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectManyFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickLateFileType)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectLateFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectSectionsManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectSectionsManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectOverdueUnnamed)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectOverdueUnnamed)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByTag)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByTag)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByPersonTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByPersonTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneRegroupByPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByBusyStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByBusyStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByBusyStatusManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByBusyStatusManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByBusyStatusTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByBusyStatusTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByManyAgentsStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByManyAgentsStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByWorkedAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByWorkedAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByQuietAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByQuietAgentStatusTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByQuietAgentStatusManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByQuietAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByQuietAgentStatusTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByQuietAgentStatusManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByDayBusyAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByDayBusyAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByDayBusierAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByDayBusierAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByClaimingAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByClaimingAgentStatusTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByClaimingAgentStatusManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByClaimingAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByClaimingAgentStatusTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByClaimingAgentStatusManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByLooseClaimingAgentStatusManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByLooseClaimingAgentStatusManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByLongLivedAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByLongLivedAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByVeryLongLivedAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByVeryLongLivedAgentStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByStatusWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneRegroupByStatusWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByStatusWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectWholeByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectWholeByTitleForeign)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectByPersonWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectByPersonWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectTitleForeign)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectTitleForeign)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectTitleOneScript)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectTitleOneScript)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectTitleFewFirstWords)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectTitleFewFirstWords)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectTitleCapitals)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectTitleCapitals)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSelectTitleSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectTitleSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickPillManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectFilteredManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickPillSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectFilteredSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickPillSectionsManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectFilteredSectionsManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickPillByStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectFilteredByStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickPillByTag)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectFilteredByTag)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickFileTypeSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectFilesSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickTagManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectTaggedManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickFewPagesSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectFewPagesSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickRareTag)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectRareTag)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickRareTagManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectRareTagManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickThinTag)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectThinTag)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickThinTagManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectThinTagManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickSparseTagManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectSparseTagManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickThinPagesManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectThinPagesManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickSparsePagesManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectSparsePagesManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickThinTagByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectThinTagByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(PanePickThinTagSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelectThinTagSections)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneSwitchManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSwitchManual)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneTickClick)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTickClick)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneTickMotion)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTickMotion)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneTickCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTickCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneStatusTick)->Args({0, 0})->Args({1, 0})->Args({0, 1})->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainStatusTick)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The whole of 100,000 to-dos in sections read again as the worker reads
// it after a commit elsewhere, sharing the contents of the whole before, on
// this thread, so that its CPU time is the worker's; the wholes are freed
// untimed.
void wholeRead(benchmark::State& state, Shape shape, Sort sort = Sort::own)
{
    PlainSelect p(longTodos, sort, false, shape);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const auto read = [&](const app::PlainListWhole* before) {
        return app::PlainListReader::readApart(*p.filled.store, QStringLiteral("l-big"), ItemFilter::all(), today,
            groupingOf(shape).value_or(Grouping::ungrouped), QDateTime::currentDateTimeUtc(), before);
    };
    auto before = std::make_shared<const app::PlainListWhole>(read(nullptr));
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuBefore = bench::threadCpuMs();
        app::PlainListWhole whole = read(before.get());
        cpuMs += bench::threadCpuMs() - cpuBefore;
        state.PauseTiming();
        before = std::make_shared<const app::PlainListWhole>(std::move(whole));
        state.ResumeTiming();
    }
    state.counters["worker_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

void WholeReadByPerson(benchmark::State& state) { wholeRead(state, Shape::byPerson); }
void WholeReadByStatus(benchmark::State& state) { wholeRead(state, Shape::byStatus); }
void WholeReadByBusyStatus(benchmark::State& state) { wholeRead(state, Shape::byBusyStatus); }
void WholeReadByTitle(benchmark::State& state) { wholeRead(state, Shape::unordered, Sort::title); }
void WholeReadByTitleForeign(benchmark::State& state) { wholeRead(state, Shape::foreign, Sort::title); }

BENCHMARK(WholeReadByPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeReadByStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeReadByBusyStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeReadByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeReadByTitleForeign)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The to-do list pane / a plain QListView, 10,000 to-dos",
        {{"store change, one to-do", "PaneStoreChange", "PlainStoreChange"},
            {"a slice of 150 done", "PaneCompleteSlice", "PlainLoseSlice"}, {"the list selected: first frame", "PaneSelect", "PlainSelectList"},
            {"the list selected: whole", "PaneSelectWhole", "PlainSelectWhole"},
            {"100,000 by hand selected: first frame", "PaneSelectManual", "PlainSelectManual"},
            {"100,000: the whole taken in", "PaneWholeArrival/0", "PlainWholeArrival"},
            {"100,000 by hand: the whole taken in", "PaneWholeArrival/1", "PlainWholeArrival"},
            {"100,000 by hand: the list menu", "PaneListMenuManual", "PlainListMenu"},
            {"between two of 100,000 by hand: first frame", "PaneSwitchManual", "PlainSwitchManual"},
            {"a pill picked on 100,000: first frame", "PanePickPill", "PlainSelectFiltered"},
            {"a file type picked on 100,000: first frame", "PanePickFileType", "PlainSelectFiles"},
            {"a file type of 5,000 files picked on 100,000: first frame", "PanePickFileTypeOfMany", "PlainSelectManyFiles"},
            {"a file type after the first 1,500 files picked: first frame", "PanePickLateFileType", "PlainSelectLateFiles"},
            {"100,000 in sections selected: first frame", "PaneSelectSections", "PlainSelectSections"},
            {"100,000 in sections by hand selected: first frame", "PaneSelectSectionsManual", "PlainSelectSectionsManual"},
            {"100,000 in sections by hand, the overdue named nowhere: first frame", "PaneSelectOverdueUnnamed",
                "PlainSelectOverdueUnnamed"},
            {"100,000 by tag selected: first frame", "PaneSelectByTag", "PlainSelectByTag"},
            {"100,000 by person selected: first frame", "PaneSelectByPerson", "PlainSelectByPerson"},
            {"100,000 by person by title selected: first frame", "PaneSelectByPersonTitle", "PlainSelectByPersonTitle"},
            {"100,000 shown, put by person: first frame", "PaneRegroupByPerson", "PlainSelectByPerson"},
            {"100,000 by person selected: whole", "PaneSelectByPersonWhole", "PlainSelectByPersonWhole"},
            {"100,000 by person, one on screen renamed", "PaneStoreChangeByPerson", "PlainStoreChange"},
            {"100,000 by person, one on screen moved to another", "PaneStoreMoveByPerson", "PlainStoreMove"},
            {"100,000 by person, 150 completed at once", "PaneCompleteSliceByPerson", "PlainLoseSlice"},
            {"100,000 by agent status selected: first frame", "PaneSelectByStatus", "PlainSelectByStatus"},
            {"100,000 by agent status selected: whole", "PaneSelectByStatusWhole", "PlainSelectByStatusWhole"},
            {"100,000 by a busy agent's status selected: first frame", "PaneSelectByBusyStatus",
                "PlainSelectByBusyStatus"},
            {"100,000 by a busy agent's status, by hand: first frame", "PaneSelectByBusyStatusManual",
                "PlainSelectByBusyStatusManual"},
            {"100,000 by a busy agent's status, by title: first frame", "PaneSelectByBusyStatusTitle",
                "PlainSelectByBusyStatusTitle"},
            {"100,000 by the status of an agent holding 20,000 selected: first frame", "PaneSelectByManyAgentsStatus",
                "PlainSelectByManyAgentsStatus"},
            {"100,000 by the status of that agent, a comment on each of its done ones: first frame",
                "PaneSelectByLongLivedAgentStatus", "PlainSelectByLongLivedAgentStatus"},
            {"100,000 by the status of that agent, three comments on each of its done ones: first frame",
                "PaneSelectByVeryLongLivedAgentStatus", "PlainSelectByVeryLongLivedAgentStatus"},
            {"100,000 by the status of that agent, 15,000 of its to-dos claimed three days ago: first frame",
                "PaneSelectByWorkedAgentStatus", "PlainSelectByWorkedAgentStatus"},
            {"100,000 by the status of that agent, none of its to-dos at work: first frame",
                "PaneSelectByQuietAgentStatus", "PlainSelectByQuietAgentStatus"},
            {"100,000 by the status of that agent, none at work, by title: first frame",
                "PaneSelectByQuietAgentStatusTitle", "PlainSelectByQuietAgentStatusTitle"},
            {"100,000 by the status of that agent, none at work, by hand: first frame",
                "PaneSelectByQuietAgentStatusManual", "PlainSelectByQuietAgentStatusManual"},
            {"100,000 by the status of that agent, 2,500 of its to-dos commented on within the day: first frame",
                "PaneSelectByDayBusyAgentStatus", "PlainSelectByDayBusyAgentStatus"},
            {"100,000 by the status of that agent, 10,000 of its to-dos commented on within the day: first frame",
                "PaneSelectByDayBusierAgentStatus", "PlainSelectByDayBusierAgentStatus"},
            {"100,000 by the status of that agent, all but 20 of its to-dos claimed: first frame",
                "PaneSelectByClaimingAgentStatus", "PlainSelectByClaimingAgentStatus"},
            {"100,000 by the status of that agent, all but 20 claimed, by title: first frame",
                "PaneSelectByClaimingAgentStatusTitle", "PlainSelectByClaimingAgentStatusTitle"},
            {"100,000 by the status of that agent, all but 20 claimed, by hand: first frame",
                "PaneSelectByClaimingAgentStatusManual", "PlainSelectByClaimingAgentStatusManual"},
            {"100,000 by the status of that agent, all but 1,000 claimed, by hand: first frame",
                "PaneSelectByLooseClaimingAgentStatusManual", "PlainSelectByLooseClaimingAgentStatusManual"},
            {"100,000 by person: the worker's read", "WholeReadByPerson", "PlainSelectByPersonWhole"},
            {"100,000 by agent status: the worker's read", "WholeReadByStatus", "PlainSelectByStatusWhole"},
            {"100,000 by title: the worker's read", "WholeReadByTitle", "PlainSelectWholeByTitle"},
            {"100,000 by title, every other outside ASCII: the worker's read", "WholeReadByTitleForeign",
                "PlainSelectWholeByTitleForeign"},
            {"100,000 by a busy agent's status: the worker's read", "WholeReadByBusyStatus", "PlainSelectByStatusWhole"},
            {"100,000 shown, put by agent status: whole", "PaneRegroupByStatusWhole", "PlainSelectByStatusWhole"},
            {"100,000 by agent status, an agent's renamed on screen", "PaneStoreChangeByStatus", "PlainStoreChange"},
            {"100,000 by agent status, one of no agent's renamed", "PaneStoreChangeByStatusOfNoAgent", "PlainStoreChange"},
            {"100,000 under a pill, one on screen renamed", "PaneStoreChangeUnderPill", "PlainStoreChange"},
            {"100,000 by title selected: first frame", "PaneSelectTitle", "PlainSelectTitle"},
            {"a pill picked on 100,000 by hand: first frame", "PanePickPillManual", "PlainSelectFilteredManual"},
            {"a tag picked on 100,000 by hand: first frame", "PanePickTagManual", "PlainSelectTaggedManual"},
            {"pages, one in 100, picked in sections: first frame", "PanePickFewPagesSections",
                "PlainSelectFewPagesSections"},
            {"a tag of one title in 150 picked: first frame", "PanePickRareTag", "PlainSelectRareTag"},
            {"a tag of one title in 150 picked by hand: first frame", "PanePickRareTagManual",
                "PlainSelectRareTagManual"},
            {"a tag of one title in 60 picked: first frame", "PanePickThinTag", "PlainSelectThinTag"},
            {"a tag of one title in 60 picked by hand: first frame", "PanePickThinTagManual",
                "PlainSelectThinTagManual"},
            {"a tag of one title in 90 picked by hand: first frame", "PanePickSparseTagManual",
                "PlainSelectSparseTagManual"},
            {"pages, one in 50, picked by hand: first frame", "PanePickThinPagesManual", "PlainSelectThinPagesManual"},
            {"pages, one in 90, picked by hand: first frame", "PanePickSparsePagesManual",
                "PlainSelectSparsePagesManual"},
            {"a tag of one title in 60 picked by title: first frame", "PanePickThinTagByTitle",
                "PlainSelectThinTagByTitle"},
            {"a tag of one title in 60 picked in sections by date: first frame", "PanePickThinTagSections",
                "PlainSelectThinTagSections"},
            {"100,000 by agent status: a minute tick", "PaneStatusTick/0/0", "PlainStatusTick/0"},
            {"100,000 by agent status: a tick that turns one", "PaneStatusTick/1/0", "PlainStatusTick/1"},
            {"100,000 by agent status under a pill: a minute tick", "PaneStatusTick/0/1", "PlainStatusTick/0"},
            {"scroll by a page", "PaneScroll", "PlainScroll"},
            {"tick: the click", "PaneTickClick", "PlainTickClick"},
            {"tick: 20 motion frames", "PaneTickMotion", "PlainTickMotion"},
            {"tick: the commit", "PaneTickCommit", "PlainTickCommit"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
