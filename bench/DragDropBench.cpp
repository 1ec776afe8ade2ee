// Drag and drop in a window whose list holds 10,000 to-dos, beside a
// sidebar of forty lists and the smart lists that take to-dos.
//
// Dragging: one drag-move event at a time, each timed until the window has
// drawn what the move changed (the gap, the ring; a move that changes
// neither draws nothing): three to-dos dragged by their rows over the list
// itself (a reorder), to-dos held over every row of the sidebar, and text
// with a link from another program held over the list. The anchors are
// plain QListViews of the same rows taking the same moves of an item drag
// with their default acceptance (they redraw on every move). Each move
// should stay inside a 16 ms frame: "slowest_ms" is the slowest of them and
// "over_frame" counts those past 16 ms.
//
// Dropping: 200 lines of text dropped on the list, until the 200 new
// to-dos are stored and the list has drawn them again, against the bare
// engine call that adds the same 200 lines to the same store as one batch,
// as the drop does (so the ratio is what the window adds). A list holds
// at most 10,000 to-dos, so 200 of the seeded ones go first through the
// engine and each drop fills the list up again. "stall_ms" is the longest
// the event loop did not turn, "store_changes" how often the window was
// told of a change until it had drawn the drop.
//
//   build/release/bench/DragDropBench

#include "LoopStall.h"
#include "OfflineModel.h"
#include "PaintCount.h"
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/shell/TaskPasteboard.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/present/QuickAdd.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/desktop/Sounds.h"
#include "kit/tables/OutlineTable.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/RecordMakers.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListView>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace tf;

constexpr int todos = 10000;
constexpr int otherLists = 40;
constexpr int droppedLines = 200;
constexpr double frameMs = 16;

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The seeded to-dos' ids: of the form records have, and unlike any the
// engine makes, so that what a drop adds can be told apart.
const QString seededPrefix = QStringLiteral("00000000-0000-7000-8000-");

QString idOf(int i)
{
    return seededPrefix + QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
}

// Keys in order that end in no zero, as the engine's keys must: it places
// new to-dos among them.
QString positionOf(int i)
{
    return QStringLiteral("a0%1V").arg(i, 5, 10, QLatin1Char('0'));
}

QString titleOf(int i)
{
    return QStringLiteral("To-do number %1 with a title of ordinary length #%2").arg(i).arg(i % 2 ? "home" : "work");
}

// "Pop" after a drop plays nowhere: the bench times the window, not a speaker.
class Silence : public kit::Sounds {
public:
    void play(Named) override {}
    void play(const QString&, const std::vector<float>&, int) override {}
};

// The slowest move and how many took longer than a frame.
struct Frames {
    double slowestMs = 0;
    int overFrame = 0;

    void add(double ms)
    {
        slowestMs = std::max(slowestMs, ms);
        overFrame += ms > frameMs ? 1 : 0;
    }
    void report(benchmark::State& state) const
    {
        state.counters["slowest_ms"] = slowestMs;
        state.counters["over_frame"] = overFrame;
    }
};

// Turns the event loop until something has painted since `before`; false
// when nothing has after two seconds.
bool paintedSince(const bench::PaintCount& paints, int before)
{
    QElapsedTimer waited;
    waited.start();
    while (paints.count() == before) {
        if (waited.elapsed() > 2000) {
            return false;
        }
        spin();
    }
    return true;
}

// A drag of `data` comes in over `viewport`: Qt hands moves only to a
// widget the drag has entered.
void enter(QWidget& viewport, const QMimeData& data, const QPoint& at = QPoint(1, 1))
{
    QDragEnterEvent event(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&viewport, &event);
    spin();
}

// One drag-move event at `at` on `viewport`, timed until the view has drawn
// it when `shows` (asked after the event) says it changed what shows.
double moveOnce(QWidget& viewport, const QMimeData& data, const QPoint& at, const bench::PaintCount& paints,
    const std::function<bool()>& shows)
{
    const int painted = paints.count();
    QElapsedTimer timer;
    timer.start();
    QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&viewport, &move);
    spin();
    if (shows()) {
        paintedSince(paints, painted);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The account and the window: the sidebar and the list pane side by side.
struct Window {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    Silence silence;
    QWidget window;
    app::SidebarViewController* sidebar = nullptr;
    app::TaskListViewController* pane = nullptr;
    QString big;
    QStringList titles;
    int storeChanges = 0;
    std::size_t shownRows = 0;
    std::unique_ptr<bench::PaintCount> paints;

    Window()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        model = bench::offlineModel(dir, defaults.get());
        fill();
        app::TaskListViewController::Options options;
        options.windowIsActive = [] { return true; };
        options.sounds = &silence;
        sidebar = new app::SidebarViewController(*model, &window);
        sidebar->setFixedWidth(248);
        pane = new app::TaskListViewController(*model, options, &window);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(sidebar);
        layout->addWidget(pane);
        window.resize(248 + 560, 760);
        window.show();
        QObject::connect(model.get(), &app::AppModel::storeDidChange, [this] { ++storeChanges; });
        model->setSelection(app::Selection::list(big));
        paints = std::make_unique<bench::PaintCount>(window);
        while (storeChanges == 0) {
            spin();
        }
        spin();
        shownRows = pane->drawnRows().size();
    }

    void fill()
    {
        SyncEngine& engine = model->engine();
        model->store().write([&](sql::Handle& h) {
            for (const char* smart : {"assigned", "starred", "today", "tomorrow", "all"}) {
                SettingRecord shown = testing::makeSetting(QStringLiteral("s-") + QLatin1String(smart), model->account().userID);
                shown.key = QStringLiteral("smart_list.") + QLatin1String(smart);
                shown.value = QStringLiteral("show");
                RowCoding::insert(h, shown);
            }
        });
        big = engine.tasks().createList(QStringLiteral("Big")).id;
        for (int i = 0; i < otherLists; ++i) {
            engine.tasks().createList(QStringLiteral("List %1").arg(i));
        }
        model->store().write([&](sql::Handle& h) {
            for (int i = 0; i < todos; ++i) {
                const TaskRecord task(idOf(i), 1, big, titleOf(i),
                    positionOf(i), i % 3 == 0, std::nullopt, std::nullopt,
                    std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
                RowCoding::insert(h, task);
                titles.append(task.title);
            }
        });
    }

    app::TaskTableView& table() const { return *pane->table(); }
    kit::RowTable& sidebarTable() const { return sidebar->outline().table(); }

    // Room in the list for one drop's to-dos: the last seeded ones go,
    // once, through the engine as a user's deletes would.
    void makeRoomForDrop()
    {
        if (roomMade) {
            return;
        }
        roomMade = true;
        const std::size_t full = pane->drawnRows().size();
        for (int i = todos - droppedLines; i < todos; ++i) {
            model->engine().tasks().deleteTask(idOf(i));
        }
        redrawnOnce([&] { return pane->drawnRows().size() != full; });
        shownRows = pane->drawnRows().size();
    }

    // The to-dos a drop added go again through the engine, and the pane
    // shows the list as it was before the drop.
    void removeDropped()
    {
        for (const TaskRecord& task : model->store().tasks(big)) {
            if (!task.id.startsWith(seededPrefix)) {
                model->engine().tasks().deleteTask(task.id);
            }
        }
        redrawnOnce([&] { return pane->drawnRows().size() == shownRows; });
    }

    // Tells the pane the store changed and turns the loop until it has
    // reloaded and `done` holds.
    void redrawnOnce(const std::function<bool()>& done)
    {
        const int before = storeChanges;
        model->noteStoreChange();
        while (storeChanges == before || !done()) {
            spin();
        }
        spin();
    }

    bool roomMade = false;
};

std::unique_ptr<Window> shared;

Window& window()
{
    if (!shared) {
        shared = std::make_unique<Window>();
    }
    return *shared;
}

// A plain list of the same titles taking an item drag of three of its rows.
struct PlainList {
    QStringListModel model;
    QListView list;
    std::unique_ptr<QMimeData> data;
    std::unique_ptr<bench::PaintCount> paints;

    PlainList(const QStringList& titles, const QSize& size)
    {
        model.setStringList(titles);
        list.setUniformItemSizes(true);
        list.setModel(&model);
        list.setDragDropMode(QAbstractItemView::DragDrop);
        list.setDropIndicatorShown(true);
        list.resize(size);
        list.show();
        data.reset(model.mimeData({model.index(0), model.index(1), model.index(2)}));
        paints = std::make_unique<bench::PaintCount>(list);
        spin();
    }

    void over(benchmark::State& state, const std::function<QPoint(int)>& at)
    {
        Frames frames;
        int run = 0;
        enter(*list.viewport(), *data);
        for (auto _ : state) {
            frames.add(moveOnce(*list.viewport(), *data, at(run++), *paints, [] { return true; }));
        }
        frames.report(state);
    }
};

// Points just below the top edges of the first `rows` rows (whose tops
// `topOf` gives), one row further down each move and round again, so that
// every move shifts the gap by a row.
std::function<QPoint(int)> overRowEdges(const std::function<int(int)>& topOf, int rows)
{
    return [=](int run) { return QPoint(120, topOf(run % std::max(rows, 1)) + 2); };
}

// How many rows of the table are in view from the top.
int rowsInView(const kit::RowTable& table)
{
    int rows = 0;
    while (rows < table.numberOfRows() && table.rectOfRow(rows).bottom() < table.viewport()->height()) {
        ++rows;
    }
    return std::max(rows, 1);
}

std::function<QPoint(int)> overRowEdges(kit::RowTable& table)
{
    table.verticalScrollBar()->setValue(0);
    spin();
    return overRowEdges([&table](int row) { return table.rectOfRow(row).top(); }, rowsInView(table));
}

// Moves of one drag over the table, each timed until it is drawn when the
// mark it shows changed.
void timeMoves(benchmark::State& state, kit::RowTable& table, const QMimeData& data,
    const std::function<QPoint(int)>& at, const bench::PaintCount& paints)
{
    Frames frames;
    int run = 0;
    enter(*table.viewport(), data, at(0));
    for (auto _ : state) {
        const std::optional<kit::DropTarget> before = table.dropIndicator();
        frames.add(moveOnce(*table.viewport(), data, at(run++), paints, [&] { return table.dropIndicator() != before; }));
    }
    frames.report(state);
    QDragLeaveEvent leave;
    QApplication::sendEvent(table.viewport(), &leave);
}

// The left button pressed, moved or released at `at`; `held` is what is
// down afterwards.
void pointer(QWidget& widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Three to-dos pressed and dragged by their rows; every move goes over the
// list while the drag runs.
void ListReorderOver(benchmark::State& state)
{
    Window& w = window();
    app::TaskTableView& table = w.table();
    const auto at = overRowEdges(table);
    table.selectRows({0, 1, 2}, false);
    table.setDragRunner([&](QDrag& drag) {
        timeMoves(state, table, *drag.mimeData(), at, *w.paints);
        return Qt::IgnoreAction;
    });
    const QPoint pressed = table.rectOfRow(1).center();
    pointer(*table.viewport(), QEvent::MouseButtonPress, pressed, Qt::LeftButton);
    pointer(*table.viewport(), QEvent::MouseMove, pressed + QPoint(0, QApplication::startDragDistance() + 1), Qt::LeftButton);
    pointer(*table.viewport(), QEvent::MouseButtonRelease, pressed, Qt::NoButton);
    table.setDragRunner({});
    spin();
}

// To-dos of the list held over each row of the sidebar in turn: lists take
// them as a move, four smart lists as a copy, the rest refuse.
void SidebarToDosOver(benchmark::State& state)
{
    Window& w = window();
    kit::RowTable& table = w.sidebarTable();
    const std::unique_ptr<QMimeData> data(app::TaskPasteboard::tasksData(
        {{idOf(0), titleOf(0)}, {idOf(1), titleOf(1)}, {idOf(2), titleOf(2)}}));
    const int rows = rowsInView(table);
    // From the first list on, so that the drag enters where it is taken.
    const int first = w.sidebar->outline().rowOf(QStringLiteral("list:") + w.big);
    timeMoves(state, table, *data,
        [&](int run) { return QPoint(60, table.rectOfRow((first + run) % rows).center().y()); }, *w.paints);
}

// Text and a link from another program held over the list: the whole list
// takes them as a copy.
void ListOutsideContentOver(benchmark::State& state)
{
    Window& w = window();
    app::TaskTableView& table = w.table();
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.com/page"))});
    data.setText(QStringLiteral("A page worth reading"));
    timeMoves(state, table, data, overRowEdges(table), *w.paints);
}

void PlainListOver(benchmark::State& state)
{
    Window& w = window();
    PlainList plain(w.titles, w.table().viewport()->size());
    const int height = plain.list.sizeHintForRow(0);
    plain.over(state, overRowEdges([height](int row) { return row * height; }, plain.list.viewport()->height() / height));
}

void PlainSidebarOver(benchmark::State& state)
{
    Window& w = window();
    QStringList rows;
    for (const QString& key : w.sidebar->outline().rows()) {
        rows.append(key);
    }
    PlainList plain(rows, w.sidebarTable().viewport()->size());
    const int height = plain.list.sizeHintForRow(0);
    const int shown = std::max(1, std::min<int>(rows.size(), plain.list.viewport()->height() / height));
    plain.over(state, [&](int run) { return QPoint(60, (run % shown) * height + height / 2); });
}

QString droppedText()
{
    QStringList lines;
    for (int i = 0; i < droppedLines; ++i) {
        lines.append(QStringLiteral("Dropped line %1 with a few words").arg(i));
    }
    return lines.join(QLatin1Char('\n'));
}

void DropTextLines(benchmark::State& state)
{
    Window& w = window();
    w.makeRoomForDrop();
    app::TaskTableView& table = w.table();
    QMimeData data;
    data.setText(droppedText());
    double stallMs = 0;
    int changes = 0;
    for (auto _ : state) {
        const std::size_t before = w.pane->drawnRows().size();
        const int painted = w.paints->count();
        const int changesBefore = w.storeChanges;
        bench::LoopStall stall;
        stall.start();
        // Qt hands the drop only to the widget that took the drag's entry.
        QDragEnterEvent enter(QPoint(120, 40), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(table.viewport(), &enter);
        QDropEvent drop(QPointF(120, 40), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(table.viewport(), &drop);
        QElapsedTimer waited;
        waited.start();
        while (w.pane->drawnRows().size() < before + droppedLines && waited.elapsed() < 10000) {
            spin();
        }
        if (w.pane->drawnRows().size() < before + droppedLines) {
            state.SkipWithError("the dropped lines did not show");
            break;
        }
        if (!paintedSince(*w.paints, painted)) {
            state.SkipWithError("the list did not draw the dropped lines");
            break;
        }
        stallMs = std::max(stallMs, stall.stop());
        changes = std::max(changes, w.storeChanges - changesBefore);
        state.PauseTiming();
        w.removeDropped();
        state.ResumeTiming();
    }
    state.counters["stall_ms"] = stallMs;
    // How often the window was told of a store change until it drew the drop.
    state.counters["store_changes"] = changes;
}

void BareAddLines(benchmark::State& state)
{
    Window& w = window();
    w.makeRoomForDrop();
    const QStringList lines = droppedText().split(QLatin1Char('\n'));
    SyncEngine& engine = w.model->engine();
    for (auto _ : state) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        benchmark::DoNotOptimize(engine.items().addItems(lines, w.big, now, QuickAdd::Dates::tapped(), false, std::nullopt));
        state.PauseTiming();
        w.removeDropped();
        state.ResumeTiming();
    }
}

BENCHMARK(ListReorderOver)->Unit(benchmark::kMillisecond);
BENCHMARK(SidebarToDosOver)->Unit(benchmark::kMillisecond);
BENCHMARK(ListOutsideContentOver)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainListOver)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSidebarOver)->Unit(benchmark::kMillisecond);
BENCHMARK(DropTextLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareAddLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Drag and drop over 10,000 to-dos / plain QListViews and the bare engine",
        {{"reorder in the list", "ListReorderOver", "PlainListOver"},
            {"to-dos over sidebar", "SidebarToDosOver", "PlainSidebarOver"},
            {"outside content", "ListOutsideContentOver", "PlainListOver"},
            {"drop 200 lines", "DropTextLines", "BareAddLines"}});
    const int result = tf::bench::runWithRatios(argc, argv, reporter);
    shared.reset();
    return result;
}
