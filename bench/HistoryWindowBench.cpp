// History windows as a person feels them, with a history of 500 entries:
//  - a store change that is not the subject's while its window is open: the
//    commit, the store-change post and a frame of the window, which must fit
//    in 16 ms (no fetch, no rebuilt rows without a new revision), against
//    the same commit and post with a plain Qt window of the same 500 lines;
//  - Show History to the painted window from the entries of the last fetch,
//    within 100 ms, against a plain Qt window of one label per entry made
//    and painted.
//
//   build/release/bench/HistoryWindowBench

#include "bench/OfflineModel.h"
#include "bench/RatioReporter.h"

#include "app/history/HistoryCache.h"
#include "app/history/HistoryPanel.h"
#include "app/history/HistoryWindowController.h"
#include "app/settings/ActivityViewController.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/process/SmallBlocks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace tf;
using Windows = app::HistoryWindowController;

constexpr int entryCount = 500;
const QString listID = QStringLiteral("l-bench");
const QString subjectID = QStringLiteral("t-subject");
const QString otherID = QStringLiteral("t-other");

std::vector<HistoryEntry> entries()
{
    const QDateTime newest = QDateTime::currentDateTimeUtc();
    std::vector<HistoryEntry> made;
    for (int i = 0; i < entryCount; ++i) {
        HistoryEntry entry;
        entry.id = QStringLiteral("h-%1").arg(i);
        entry.entity = QStringLiteral("task");
        entry.entityID = subjectID;
        entry.action = QStringLiteral("updated");
        entry.actor = QStringLiteral("Bob");
        entry.text = QStringLiteral("renamed it to “Draft %1”").arg(i);
        entry.at = newest.addSecs(-600L * i).toString(Qt::ISODate);
        entry.taskID = subjectID;
        entry.listID = listID;
        entry.title = QStringLiteral("Draft %1").arg(i);
        entry.taskTitle = entry.title;
        made.push_back(entry);
    }
    return made;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    while (app::DeferredWork::shared().pending() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void draw(QWidget& widget, QImage& image)
{
    if (image.size() != widget.size()) {
        image = QImage(widget.size(), QImage::Format_ARGB32_Premultiplied);
    }
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

// An offline account with the subject and another to-do in one list; the
// cache holds the subject's 500 entries.
struct Account {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model = bench::offlineModel(dir);
    int posts = 0;
    int title = 0;

    Account()
    {
        model->engine().setOffline(true);
        model->store().write([](sql::Handle& h) {
            RowCoding::insert(h, ListRecord(listID, 1, QStringLiteral("Bench"), QStringLiteral("a0"), false,
                                     std::nullopt, std::nullopt));
            for (const QString& id : {subjectID, otherID}) {
                TaskRecord task;
                task.id = id;
                task.revision = 1;
                task.listID = listID;
                task.title = id;
                task.position = QStringLiteral("a0");
                RowCoding::insert(h, task);
            }
        });
        app::HistoryCache::shared().store(HistorySubject::task(subjectID), entries());
        QObject::connect(model.get(), &app::AppModel::storeDidChange, [this] { ++posts; });
    }
    ~Account()
    {
        Windows::closeAll();
        settle();
    }

    // Renames the other to-do and waits for the post that tells the windows.
    void changeOther()
    {
        const int before = posts;
        model->store().write([this](sql::Handle& h) {
            TaskRecord other = *Store::fetch<TaskRecord>(otherID, h);
            other.title = QStringLiteral("Other %1").arg(++title);
            other.revision += 1;
            RowCoding::update(h, other);
        });
        model->noteStoreChange();
        while (posts == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
};

// A plain Qt window of one label per entry.
std::unique_ptr<QWidget> plainWindow(const std::vector<HistoryEntry>& shown)
{
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    for (const HistoryEntry& entry : shown) {
        column->addWidget(new QLabel(entry.actor + QLatin1Char(' ') + entry.text, window.get()));
    }
    window->resize(408, 560);
    window->show();
    return window;
}

void StoreChangeWithHistoryOpen(benchmark::State& state)
{
    Account account;
    Windows::show(*account.model, HistorySubject::task(subjectID), subjectID);
    settle();
    app::HistoryPanel& panel = *Windows::openHistoryWindows().back()->panel();
    int fetches = 0;
    int rebuilds = 0;
    QObject::connect(&panel, &app::HistoryPanel::fetched, [&] { ++fetches; });
    QObject::connect(panel.feed(), &app::ActivityViewController::reloaded, [&] { ++rebuilds; });
    QImage image;
    for (auto _ : state) {
        account.changeOther();
        draw(*Windows::openHistoryWindows().back()->window(), image);
    }
    state.counters["fetches"] = fetches;
    state.counters["rebuilds"] = rebuilds;
    state.counters["entries"] = static_cast<double>(panel.feed()->history()->entries.size());
}

void StoreChangeWithPlainWindow(benchmark::State& state)
{
    Account account;
    const std::unique_ptr<QWidget> window = plainWindow(entries());
    settle();
    QImage image;
    for (auto _ : state) {
        account.changeOther();
        draw(*window, image);
    }
}

void ShowHistoryFromCache(benchmark::State& state)
{
    Account account;
    QImage image;
    std::size_t rows = 0;
    for (auto _ : state) {
        Windows::show(*account.model, HistorySubject::task(subjectID), subjectID);
        QWidget& window = *Windows::openHistoryWindows().back()->window();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        draw(window, image);
        state.PauseTiming();
        rows = Windows::openHistoryWindows().back()->panel()->feed()->rows().size();
        // Closed as a person closes it: the cache stays.
        window.close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void ShowPlainWindow(benchmark::State& state)
{
    const std::vector<HistoryEntry> shown = entries();
    QImage image;
    for (auto _ : state) {
        const std::unique_ptr<QWidget> window = plainWindow(shown);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        draw(*window, image);
        state.PauseTiming();
        window->close();
        state.ResumeTiming();
    }
}

BENCHMARK(StoreChangeWithHistoryOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreChangeWithPlainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowHistoryFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowPlainWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("History windows / plain Qt windows",
        {{"store change with 500 entries open", "StoreChangeWithHistoryOpen", "StoreChangeWithPlainWindow"},
            {"Show History from the cache to painted", "ShowHistoryFromCache", "ShowPlainWindow"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
