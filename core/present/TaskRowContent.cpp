/*
 * Gathers what one task row shows from the store and words it for drawing. make does the reads,
 * wrapped so that a failed one gives a neutral value, and passes the results to the constructor;
 * the static detail helpers turn page text, a web address or a file into the second line. After
 * that the row needs no store: the due wording is worked out from the day key, the list day and
 * the row state kept at build time.
 */
#include "core/present/TaskRowContent.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/values/Text.h"
#include "core/present/AgentStore.h"
#include "core/present/ByteCount.h"
#include "core/present/FileType.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"

#include <QUrl>

#include <utility>

namespace tf {

using present::orNeutral;

namespace {

bool isLineBreak(QChar c)
{
    // LF, VT, FF and CR, then NEL and the Unicode line and paragraph separators. In "\r\n" each
    // counts by itself, which leaves an empty line between them that forEachNonEmptyLine skips.
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// As Text::trimmedSpacesAndTabs trims; most lines have nothing to trim and
// are taken as they stand, without a copy (a surrogate is never a space).
QStringView trimmedLine(QStringView line, QString& trimmed)
{
    const auto trims = [](QChar c) { return Text::isSpaceOrTab(c.unicode()); };
    if (line.isEmpty() || (!trims(line.front()) && !trims(line.back())))
        return line;
    // From here the result is a view into trimmed, so it holds just until the next line is trimmed
    // into the same string.
    trimmed = Text::trimmedSpacesAndTabs(line.toString());
    return trimmed;
}

// Hands each line, trimmed, that is not empty then. Line breaks are single
// code units and always end a character, so a cut at each of them is a cut
// between characters.
template <class F>
void forEachNonEmptyLine(const QString& text, F&& take)
{
    QString trimmed;
    qsizetype start = 0;
    // i runs one past the last unit so that a text without a closing break still hands over its
    // last line. For "a\nb" the cuts fall at 1 and 3, giving "a" and "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        const QStringView line = trimmedLine(QStringView(text).mid(start, i - start), trimmed);
        if (!line.isEmpty())
            take(line);
        start = i + 1;
    }
}

} // namespace

TaskRowContent::TaskRowContent(TaskRecord task, TaskRowState state, std::optional<QString> listName,
    std::int64_t subtasksDone, std::int64_t subtasksTotal, std::int64_t comments, std::int64_t unreadComments,
    QString today, std::optional<QString> detail, std::int64_t links, std::optional<AgentWorkStatus> agentStatus,
    std::optional<AgentFace> agent, std::optional<QString> listDay)
    : task(std::move(task)), state(state), listName(std::move(listName)), subtasksDone(subtasksDone),
      subtasksTotal(subtasksTotal), comments(comments), unreadComments(unreadComments), links(links),
      detail(std::move(detail)), today(std::move(today)), agentStatus(agentStatus), agent(std::move(agent)),
      listDay(std::move(listDay))
{
}

TaskRowContent TaskRowContent::make(const TaskRecord& task, const Store& store, const PendingCompletions& pending,
    bool showList, std::optional<SmartList> smart, const QDateTime& now)
{
    // Without showList the store is not asked for the list at all; an absent list and a failed
    // read both leave the name empty.
    const std::optional<ListRecord> list = showList
        ? orNeutral([&] { return store.fetch<ListRecord>(task.listID); }, std::optional<ListRecord>())
        : std::nullopt;
    const Store::SubtaskProgress progress =
        orNeutral([&] { return store.subtaskProgress(task.id); }, Store::SubtaskProgress{});
    const std::optional<AgentWorkState> work =
        orNeutral([&] { return present::agentWorkState(store, task); }, std::optional<AgentWorkState>());
    const QString today = Store::localDate(now, 0);
    // Status and liveUntil come from the one work state, so they are lost together; agentFace is
    // still called then, without either.
    const std::optional<AgentWorkStatus> status = work ? std::optional(work->status) : std::nullopt;
    const std::optional<QDateTime> liveUntil = work ? work->liveUntil : std::nullopt;
    return TaskRowContent(task, TaskRowState(task, pending, now),
        list ? std::optional(list->displayName()) : std::nullopt, progress.done, progress.total,
        orNeutral([&] { return static_cast<std::int64_t>(store.comments(task.id).size()); }, std::int64_t{0}),
        orNeutral([&] { return store.unreadCount(task.id); }, std::int64_t{0}), today, detailOf(task, store),
        orNeutral([&] { return static_cast<std::int64_t>(store.links(task.id).size()); }, std::int64_t{0}), status,
        present::agentFace(store, task.assigneeID, status, liveUntil), listDayOf(smart, today));
}

std::optional<QString> TaskRowContent::detailOf(const TaskRecord& task, const Store& store)
{
    switch (task.kind()) {
    case TaskRecord::Kind::todo:
        return std::nullopt;
    case TaskRecord::Kind::page: {
        const std::optional<PageRecord> page = orNeutral(
            [&] { return store.read([&](sql::Handle& h) { return Store::pageOfTask(task.id, h); }); },
            std::optional<PageRecord>());
        return page ? pageDetail(page->plainText, task.title) : std::nullopt;
    }
    case TaskRecord::Kind::link:
        return linkDetail(task.url);
    case TaskRecord::Kind::file: {
        const std::vector<FileRecord> files =
            orNeutral([&] { return store.files(task.id); }, std::vector<FileRecord>());
        // Just the first file is described, even when the item has several.
        return files.empty() ? std::nullopt : std::optional(fileDetail(files.front()));
    }
    }
    return std::nullopt;
}

std::optional<QString> TaskRowContent::pageDetail(const QString& plainText, const QString& title)
{
    const QString shownTitle = Text::trimmedSpacesAndTabs(title);
    // B7 is the middle dot in Latin-1; the space after it also ends the hexadecimal escape.
    const QLatin1String separator(" \xB7 ");
    QString detail;
    bool first = true;
    forEachNonEmptyLine(plainText, [&](QStringView line) {
        // The exchange stands left of the && so that the first non-empty line clears the flag
        // whether or not it is the title. A later line equal to the title therefore stays in the
        // detail.
        if (std::exchange(first, false) && line == QStringView(shownTitle))
            return;
        if (!detail.isEmpty())
            detail += separator;
        detail += line;
    });
    if (detail.isEmpty())
        return std::nullopt;
    return detail;
}

std::optional<QString> TaskRowContent::linkDetail(const std::optional<QString>& url)
{
    if (!url)
        return std::nullopt;
    // Strict parsing turns free text away instead of mending it; an address without a host, such
    // as a mailto one, ends at the empty check below.
    const QUrl parsed(*url, QUrl::StrictMode);
    QString host = parsed.isValid() ? parsed.host() : QString();
    if (host.isEmpty())
        return std::nullopt;
    // The dot is part of the test, so "wwwexample.com" keeps its start.
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

QString TaskRowContent::fileDetail(const FileRecord& file)
{
    return FileType::ofName(file.name) + QStringLiteral(" \u00B7 ") + ByteCount::file(file.byteSize);
}

std::optional<QString> TaskRowContent::listDayOf(std::optional<SmartList> smart, const QString& today)
{
    // An empty smart equals neither value and falls through to none.
    if (smart == SmartList::Today)
        return today;
    if (smart == SmartList::Tomorrow)
        return Store::dayAfter(today);
    return std::nullopt;
}

TaskRowContent TaskRowContent::inSection(const std::optional<QString>& key) const
{
    TaskRowContent copy = *this;
    copy.section = key;
    return copy;
}

QString TaskRowContent::rowKey() const
{
    return section ? *section + QLatin1Char('/') + task.id : task.id;
}

bool TaskRowContent::repeats() const
{
    return task.recurrenceType.has_value();
}

std::optional<TaskRowContent::Due> TaskRowContent::due() const
{
    if (!task.dueDate || !state.showsDue || listDay == task.dueDate)
        return std::nullopt;
    return Due{DueLabel::shortLabel(*task.dueDate, today), DueLabel::tone(*task.dueDate, today)};
}

std::optional<QString> TaskRowContent::dueText() const
{
    // This check has to come before the listDay comparison: two empty optionals are equal, so a
    // repeating task without a day would otherwise show the mark.
    if (!task.dueDate || !state.showsDue)
        return std::nullopt;
    const QString mark = QStringLiteral("\u21BB");
    if (listDay == task.dueDate)
        return repeats() ? std::optional(mark) : std::nullopt;
    const QString label = DueLabel::shortLabel(*task.dueDate, today);
    return repeats() ? label + QLatin1Char(' ') + mark : label;
}

} // namespace tf
