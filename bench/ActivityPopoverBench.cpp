// The bell's click as a person feels it on an account of 10,000 to-dos and
// 20,000 comments: from the click to the activity popover painted with its
// rows (the feed the bell read with its count after the last store change,
// its rows built, the popover drawn), against a plain Qt popup that does
// the same work the plain way: the same 50 items read on the main thread,
// one label per item, drawn.
// Both should stay within 100 ms.
//
//   build/release/bench/ActivityPopoverBench

#include "bench/ActivityAccount.h"
#include "bench/RatioReporter.h"

#include "app/settings/ActivityViewController.h"
#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "core/activity/ActivityItems.h"
#include "core/net/NetworkWatcher.h"
#include "kit/actions/Popover.h"
#include "platform/async/WorkPool.h"
#include "platform/process/SmallBlocks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace tf;
namespace account = tf::bench::ActivityAccount;

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Every read beside the event loop answered and applied.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        workPool().waitForDone();
        spin();
    }
}

void draw(QWidget& widget, QImage& image)
{
    if (image.size() != widget.size() * 2) {
        image = QImage(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
    }
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

struct Window {
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> controller;
    QImage image;

    Window()
    {
        defaults = std::make_unique<QSettings>(
            account::filled().dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app::AppModel::Sources sources;
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = account::filled().path;
        sources.settings = defaults.get();
        const app::Account signedIn{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("mia@example.com"),
            QStringLiteral("token"), account::me};
        model = std::make_unique<app::AppModel>(signedIn, sources);
        app::MainWindowController::Options options;
        options.automation = true;
        controller = std::make_unique<app::MainWindowController>(*model, options);
        controller->showWindow();
        settle();
    }
};

void BellToPopover(benchmark::State& state)
{
    Window w;
    kit::Popover& popover = *w.controller->activityPopover();
    std::size_t rows = 0;
    for (auto _ : state) {
        w.controller->showActivity();
        auto* feed = qobject_cast<app::ActivityViewController*>(popover.content());
        while (feed->rows().empty()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        spin();
        draw(popover, w.image);
        rows = feed->rows().size();
        state.PauseTiming();
        w.controller->showActivity();
        settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void PlainPopup(benchmark::State& state)
{
    Store store(account::filled().path);
    QImage image;
    std::size_t rows = 0;
    for (auto _ : state) {
        QWidget popup(nullptr, Qt::Popup);
        auto* column = new QVBoxLayout(&popup);
        for (const ActivityItem& item : activity::activity(store, app::ActivityViewController::feedLimit)) {
            column->addWidget(new QLabel(item.text, &popup));
        }
        rows = static_cast<std::size_t>(column->count());
        popup.resize(408, 746);
        popup.show();
        spin();
        draw(popup, image);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BellToPopover)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPopup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter(
        "The bell's popover / a plain Qt popup", {{"click to painted feed", "BellToPopover", "PlainPopup"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
