// The devices and security window shows both of its lists again on every
// store change while it is open: 20 devices and the server's whole event
// list (100, all it keeps), laid out and drawn, against a plain Qt list
// widget that shows the same lines from scratch. A reload should stay well
// inside a 16 ms frame.
//
//   build/release/bench/SecurityListsBench
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/sharing/SecurityWindowController.h"
#include "core/net/NetworkWatcher.h"
#include "platform/process/SmallBlocks.h"
#include "testing/net/FakeWebSocket.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using namespace tf;
using app::SecurityWindowController;

constexpr int deviceCount = 20;
constexpr int eventCount = 100;

std::vector<Device> devices(int turn = 0)
{
    std::vector<Device> out;
    for (int i = 0; i < deviceCount; ++i) {
        out.push_back({QStringLiteral("d-%1").arg(i), QStringLiteral("Device number %1").arg(i + turn),
            QStringLiteral("2024-02-01T08:%1:00Z").arg(i % 60, 2, 10, QLatin1Char('0')),
            i % 3 ? std::optional(QStringLiteral("2024-03-04T11:%1:00.125Z").arg(i % 60, 2, 10, QLatin1Char('0')))
                  : std::nullopt});
    }
    return out;
}

std::vector<SecurityEvent> events(int turn = 0)
{
    std::vector<SecurityEvent> out;
    for (int i = 0; i < eventCount; ++i) {
        out.push_back({QString::number(i), QStringLiteral("sign_in"),
            QStringLiteral("Signed in on device number %1").arg(i + turn),
            QStringLiteral("2024-03-0%1T1%2:%3:00Z").arg(1 + i % 4).arg(i % 10).arg(i % 60, 2, 10, QLatin1Char('0'))});
    }
    return out;
}

void draw(QWidget& window, QImage& image)
{
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

// A window model that never reaches a server, and the window over it.
struct Window {
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    std::unique_ptr<app::AppModel> model;
    SecurityWindowController* controller = nullptr;
    QImage image;

    Window()
    {
        app::AppModel::Sources sources;
        sources.connector = std::make_shared<FakeWebSocketConnector>();
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = folder.filePath(QStringLiteral("store.sqlite"));
        sources.settings = &defaults;
        model = std::make_unique<app::AppModel>(app::Account{QStringLiteral("http://127.0.0.1:1"),
            QStringLiteral("ann@example.org"), QStringLiteral("token"), QStringLiteral("u-ann")}, sources);
        controller = &SecurityWindowController::show(*model);
        image = QImage(controller->window()->size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~Window() { SecurityWindowController::drop(); }

    void show(const std::vector<Device>& devices, const std::vector<SecurityEvent>& events)
    {
        controller->showLists(devices, events);
        // What the next turn of the event loop would do before drawing:
        // drop removed rows and lay out every stack again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        controller->window()->layout()->activate();
        draw(*controller->window(), image);
    }
};

// A reload after a store change: as many rows as before, new texts.
void SecurityWindowReload(benchmark::State& state)
{
    Window window;
    const std::vector<Device> shownDevices[] = {devices(0), devices(1)};
    const std::vector<SecurityEvent> shownEvents[] = {events(0), events(1)};
    int turn = 0;
    for (auto _ : state) {
        turn = 1 - turn;
        window.show(shownDevices[turn], shownEvents[turn]);
    }
}

// The first load: every row made.
void SecurityWindowFirstLoad(benchmark::State& state)
{
    Window window;
    const std::vector<Device> shownDevices = devices();
    const std::vector<SecurityEvent> shownEvents = events();
    for (auto _ : state) {
        state.PauseTiming();
        window.show({}, {});
        state.ResumeTiming();
        window.show(shownDevices, shownEvents);
    }
}

void PlainListWidget(benchmark::State& state)
{
    QListWidget list;
    list.resize(520, 520);
    list.show();
    const std::vector<Device> shownDevices = devices();
    const std::vector<SecurityEvent> shownEvents = events();
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        list.clear();
        for (const Device& d : shownDevices)
            list.addItem(d.name + QStringLiteral("  last used ") + d.lastUsedAt.value_or(QString()));
        for (const SecurityEvent& e : shownEvents)
            list.addItem(e.createdAt + QStringLiteral("  ") + e.text);
        draw(list, image);
    }
}

BENCHMARK(SecurityWindowReload)->Unit(benchmark::kMillisecond);
BENCHMARK(SecurityWindowFirstLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainListWidget)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Devices window lists against a plain Qt list widget",
        {{"reload of 20 devices and 100 events, drawn", "SecurityWindowReload", "PlainListWidget"},
            {"first load of them, drawn", "SecurityWindowFirstLoad", "PlainListWidget"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
