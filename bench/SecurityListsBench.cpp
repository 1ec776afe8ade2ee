// The devices and security window rebuilds both of its lists on every store
// change while it is open: 20 devices and the server's whole event list
// (100, all it keeps), each row made, laid out and drawn, against a plain
// Qt list widget showing the same lines. Both should stay well inside a
// 16 ms frame.
//
//   build/release/bench/SecurityListsBench
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/sharing/SecurityWindowController.h"
#include "core/net/NetworkWatcher.h"
#include "testing/net/FakeWebSocket.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using namespace tf;
using app::SecurityWindowController;

constexpr int deviceCount = 20;
constexpr int eventCount = 100;

std::vector<Device> devices()
{
    std::vector<Device> out;
    for (int i = 0; i < deviceCount; ++i) {
        out.push_back({QStringLiteral("d-%1").arg(i), QStringLiteral("Device number %1").arg(i),
            QStringLiteral("2024-02-01T08:%1:00Z").arg(i % 60, 2, 10, QLatin1Char('0')),
            i % 3 ? std::optional(QStringLiteral("2024-03-04T11:%1:00.125Z").arg(i % 60, 2, 10, QLatin1Char('0')))
                  : std::nullopt});
    }
    return out;
}

std::vector<SecurityEvent> events()
{
    std::vector<SecurityEvent> out;
    for (int i = 0; i < eventCount; ++i) {
        out.push_back({QString::number(i), QStringLiteral("sign_in"), QStringLiteral("Signed in on device number %1").arg(i),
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

void SecurityWindowLists(benchmark::State& state)
{
    QTemporaryDir folder;
    QSettings defaults(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    app::AppModel::Sources sources;
    sources.connector = std::make_shared<FakeWebSocketConnector>();
    sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
    sources.storePath = folder.filePath(QStringLiteral("store.sqlite"));
    sources.settings = &defaults;
    app::AppModel model(app::Account{QStringLiteral("http://127.0.0.1:1"), QStringLiteral("ann@example.org"),
                            QStringLiteral("token"), QStringLiteral("u-ann")},
        sources);
    SecurityWindowController& controller = SecurityWindowController::show(model);
    const std::vector<Device> shownDevices = devices();
    const std::vector<SecurityEvent> shownEvents = events();
    QImage image(controller.window()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        controller.showLists(shownDevices, shownEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controller.window()->layout()->activate();
        draw(*controller.window(), image);
    }
    SecurityWindowController::drop();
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

BENCHMARK(SecurityWindowLists)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainListWidget)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Devices window lists against a plain Qt list widget",
        {{"rebuild 20 devices and 100 events, drawn", "SecurityWindowLists", "PlainListWidget"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
