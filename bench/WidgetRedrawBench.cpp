// A widget's redraw after the main program replaced "widget.json": from the
// replacement, through the folder's notification, the read and the layout,
// to the large Today and List widgets painted. Its anchor does the same
// work with plain Qt: the same file replaced, the same notification, the
// file read with QJsonDocument and eight rows of a QListWidget painted.
// Both must stay inside a 16 ms frame.
//
//   build/release/bench/WidgetRedrawBench
#include "RatioReporter.h"

#include "core/handoff/HandoffFiles.h"
#include "extensions/widget/WidgetHost.h"
#include "kit/desktop/AppearanceService.h"
#include "platform/clock/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

using namespace tf;

// Builds the content of one "widget.json": 60 to-dos, the first twelve of them repeated in one
// list. The round goes into each title, so snapshots of different rounds encode to different
// bytes.
WidgetSnapshot snapshot(int round)
{
    WidgetSnapshot s;
    // The same day the FakeClock of WidgetRedrawAfterReplace stands on, so the snapshot is of the
    // host's own today.
    s.date = QStringLiteral("2026-05-04");
    // The id "L" is the one the saved List widget names; the two must stay equal for that widget
    // to have a list to show.
    WidgetSnapshot::ListItems list{QStringLiteral("L"), QStringLiteral("Chores"), QStringLiteral("\U0001F9F9"), {}, 0};
    for (int i = 0; i < 60; ++i) {
        WidgetSnapshot::Item item{QStringLiteral("id-%1").arg(i), QStringLiteral("To-do %1 of round %2").arg(i).arg(round),
            QStringLiteral("Inbox"), i % 5 == 0, i % 3 == 0, std::nullopt};
        s.items.push_back(item);
        if (i < 12)
            list.items.push_back(item);
    }
    s.count = 60;
    list.count = 12;
    s.lists = std::vector<WidgetSnapshot::ListItems>{list};
    return s;
}

// Runs the loop until `done`, for at most a second.
void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    // Events are handled in short slices so that `done` is asked again between them. Running out
    // of time is not reported: the caller goes on, and the iteration shows up as about 1,000 ms.
    while (!done() && guard.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// The image is reused from one widget and iteration to the next, so it is cleared first. The flags
// leave out the window background and draw the children.
void paint(QWidget& widget, QImage& image)
{
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}

void WidgetRedrawAfterReplace(benchmark::State& state)
{
    QTemporaryDir container;
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC));
    kit::AppearanceService appearance;
    appearance.setOverride(false);
    // Saved into the container before the host is made over the same folder: one large Today
    // widget and one large List widget, the two windows painted in each iteration.
    widget::WidgetInstances::save({{QStringLiteral("t"), widget::WidgetKind::today, widget::WidgetFamily::large, std::nullopt, std::nullopt},
                                      {QStringLiteral("l"), widget::WidgetKind::list, widget::WidgetFamily::large, QStringLiteral("L"), std::nullopt}},
        container.path());
    widget::WidgetHost host({.base = container.path(),
        .clock = &clock,
        .zone = QTimeZone::utc(),
        .time = nullptr,
        .session = nullptr,
        .appearance = &appearance,
        .opener = nullptr,
        .ticks = {.base = container.path(), .secrets = nullptr, .transport = {}}});
    host.start();
    // Both files are encoded ahead, so encoding is not timed. With ++round % 2 the first iteration
    // writes files[1], the next files[0], and so on, so each write differs from the one before it.
    const std::vector<QByteArray> files = {snapshot(1).encoded(), snapshot(2).encoded()};
    // Twice 364 by 382 gives 728 by 764 pixels, and the ratio of 2 below lets the widgets still
    // paint in their logical size.
    QImage image(QSize(364, 382) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int round = 0;
    for (auto _ : state) {
        // Read before the file is replaced, so that the wait ends on a redraw that came after this
        // count and not on an earlier one.
        const int before = host.redraws();
        HandoffFiles::writeAtomically(container.filePath(QStringLiteral("widget.json")), files[++round % 2]);
        waitFor([&] { return host.redraws() > before; });
        for (const auto& window : host.windows())
            paint(*window, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void PlainListAfterReplace(benchmark::State& state)
{
    QTemporaryDir container;
    const QString path = container.filePath(QStringLiteral("widget.json"));
    // Watches the folder, since the file does not exist yet and a watcher cannot take a missing
    // path. It also stops following a file that is removed or renamed over, while the folder goes
    // on reporting.
    QFileSystemWatcher watcher({container.path()});
    QListWidget list;
    list.resize(364, 382);
    int changes = 0;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] {
        QFile file(path);
        // A failed open leaves `changes` as it was, so the wait goes on to the next notification
        // or its time limit.
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QJsonArray items = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("items")).toArray();
        list.clear();
        for (int i = 0; i < 8 && i < items.size(); ++i)
            list.addItem(items.at(i).toObject().value(QStringLiteral("title")).toString());
        // Counted last, after the rows are in, so a wait that sees the new count finds the list
        // ready to paint.
        ++changes;
    });
    const std::vector<QByteArray> files = {snapshot(1).encoded(), snapshot(2).encoded()};
    QImage image(QSize(364, 382) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int round = 0;
    for (auto _ : state) {
        const int before = changes;
        HandoffFiles::writeAtomically(path, files[++round % 2]);
        waitFor([&] { return changes > before; });
        // Two widgets' worth, as ours paints two.
        paint(list, image);
        paint(list, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(WidgetRedrawAfterReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainListAfterReplace)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform set from outside is kept. This has to come before the QApplication, which picks
    // its platform plugin as it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("A widget's redraw after its file is replaced, against a plain list",
        {{"replace to painted", "WidgetRedrawAfterReplace", "PlainListAfterReplace"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
