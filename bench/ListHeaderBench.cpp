// The list header of the to-do pane over a shared list of 10,000 to-dos
// (tags on every title, a few pages, three other people present): one run
// of updateHeader and the drawing of its filter bar and avatars, against a
// plain row of QPushButtons and QLabels that counts the same tags in memory
// and keeps its buttons while their texts stand. Two cases: nothing changed
// (the header keeps every pill and avatar), and a new filter and presence
// (both are made again). Each should stay inside a 16 ms frame. The
// counter "views_made" counts the pills and avatars made or removed while
// nothing changed: it must stay 0.
//
//   build/release/bench/ListHeaderBench

#include "OfflineModel.h"
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/tasks/header/PresenceRow.h"
#include "app/tasks/list/TaskListViewController.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace {

using namespace tf;

constexpr int todos = 10000;
const char* const tags[] = {"home", "work", "shop", "post", "garden"};

QString titleOf(int i)
{
    return QStringLiteral("To-do number %1 with a title of ordinary length #%2").arg(i).arg(tags[i % 5]);
}

// Views made or taken away under the watched ones.
class ChildChanges : public QObject {
public:
    int count = 0;
    void watch(QWidget* view) { view->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved;
        return false;
    }
};

std::vector<ListPresence::Person> presence(bool idle)
{
    return {{QStringLiteral("u-ann"), std::nullopt, false}, {QStringLiteral("u-bob"), std::nullopt, idle},
        {QStringLiteral("u-cy"), std::nullopt, !idle}};
}

struct Pane {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model;
    QWidget window;
    app::TaskListViewController* pane = nullptr;
    ChildChanges changes;

    Pane()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        model = bench::offlineModel(dir);
        const QString list = model->engine().tasks().createList(QStringLiteral("Big")).id;
        model->store().write([&](sql::Handle& h) {
            for (const char* id : {"u-ann", "u-bob", "u-cy"}) {
                UserRecord user;
                user.id = QString::fromLatin1(id);
                user.revision = 1;
                user.name = QString::fromLatin1(id + 2);
                RowCoding::insert(h, user);
                RowCoding::insert(h, MembershipRecord(QStringLiteral("m-") + user.id, 1, user.id, list,
                                         QStringLiteral("editor"), false, QStringLiteral("accepted"), std::nullopt,
                                         QStringLiteral("a0"), std::nullopt));
            }
            for (int i = 0; i < todos; ++i) {
                TaskRecord task;
                task.id = QStringLiteral("t-%1").arg(i, 5, 10, QLatin1Char('0'));
                task.revision = 1;
                task.listID = list;
                task.title = titleOf(i);
                task.position = QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0'));
                if (i % 50 == 0) {
                    task.setKind(TaskRecord::Kind::page);
                }
                RowCoding::insert(h, task);
            }
        });
        pane = bench::showPane(*model, window, QSize(720, 760));
        model->setPresent(presence(false));
        model->setSelection(app::Selection::list(list));
        for (int i = 0; i < 20; ++i) {
            bench::settleEvents();
        }
        changes.watch(pane->filterBar());
        changes.watch(pane->people());
    }

    void drawHeader()
    {
        pane->updateHeader();
        pane->filterBar()->repaint();
        pane->people()->repaint();
    }
};

// The same header made of plain widgets: tag counts from the titles in
// memory, one button per count and a label per person, made again only when
// a text changed.
struct PlainHeader {
    QStringList titles;
    QWidget window;
    QWidget* bar = nullptr;
    QWidget* people = nullptr;
    QString drawn;
    QString chosen = QStringLiteral("all");
    bool idle = false;

    PlainHeader()
    {
        for (int i = 0; i < todos; ++i) {
            titles.append(titleOf(i));
        }
        auto* layout = new QVBoxLayout(&window);
        bar = new QWidget(&window);
        new QHBoxLayout(bar);
        people = new QWidget(&window);
        new QHBoxLayout(people);
        layout->addWidget(bar);
        layout->addWidget(people);
        layout->addStretch(1);
        window.resize(720, 760);
        window.show();
        bench::settleEvents();
    }

    void drawHeader()
    {
        static const QRegularExpression hashtag(QStringLiteral("#(\\w+)"));
        std::map<QString, int> counts;
        for (const QString& title : titles) {
            for (const QRegularExpressionMatch& match : hashtag.globalMatch(title)) {
                ++counts[match.captured(1)];
            }
        }
        QStringList texts{QStringLiteral("All  %1").arg(titles.size())};
        for (const auto& [tag, count] : counts) {
            texts << QStringLiteral("#%1  %2").arg(tag).arg(count);
        }
        const QString token = texts.join(QLatin1Char(',')) + QLatin1Char('|') + chosen + (idle ? "|idle" : "|here");
        if (token != drawn) {
            drawn = token;
            rebuild(texts);
        }
        bar->repaint();
        people->repaint();
    }

    void rebuild(const QStringList& texts)
    {
        for (QWidget* row : {bar, people}) {
            while (QLayoutItem* item = row->layout()->takeAt(0)) {
                delete item->widget();
                delete item;
            }
        }
        for (const QString& text : texts) {
            auto* pill = new QPushButton(text, bar);
            pill->setCheckable(true);
            pill->setChecked(text.startsWith(chosen == QStringLiteral("all") ? QStringLiteral("All") : QStringLiteral("#") + chosen));
            bar->layout()->addWidget(pill);
        }
        for (const char* name : {"ann", "bob", "cy"}) {
            auto* avatar = new QLabel(QString::fromLatin1(name).left(1).toUpper(), people);
            avatar->setFixedSize(28, 28);
            avatar->setToolTip(QString::fromLatin1(name) + (idle ? " is here (idle)" : " is here"));
            people->layout()->addWidget(avatar);
        }
    }
};

void HeaderUnchanged(benchmark::State& state)
{
    Pane p;
    p.drawHeader();
    p.changes.count = 0;
    for (auto _ : state) {
        p.drawHeader();
    }
    state.counters["views_made"] = p.changes.count;
}

void PlainHeaderUnchanged(benchmark::State& state)
{
    PlainHeader p;
    p.drawHeader();
    for (auto _ : state) {
        p.drawHeader();
    }
}

// Only the header is timed: not the model taking the new filter and
// presence, nor the reload of the rows they ask for.
void HeaderRebuilt(benchmark::State& state)
{
    Pane p;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        state.PauseTiming();
        p.model->setItemFilter(ItemFilter::tag(flip ? QStringLiteral("work") : QStringLiteral("home")));
        p.model->setPresent(presence(flip));
        state.ResumeTiming();
        p.drawHeader();
        state.PauseTiming();
        bench::settleEvents();
        state.ResumeTiming();
    }
}

void PlainHeaderRebuilt(benchmark::State& state)
{
    PlainHeader p;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        state.PauseTiming();
        p.chosen = flip ? QStringLiteral("work") : QStringLiteral("home");
        p.idle = flip;
        state.ResumeTiming();
        p.drawHeader();
        state.PauseTiming();
        bench::settleEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(HeaderUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainHeaderUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(HeaderRebuilt)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainHeaderRebuilt)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The list header / plain buttons and labels, 10,000 to-dos",
        {{"nothing changed", "HeaderUnchanged", "PlainHeaderUnchanged"},
            {"filter and people", "HeaderRebuilt", "PlainHeaderRebuilt"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
