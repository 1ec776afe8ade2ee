// The main window as a person feels it, against a plain Qt window with the
// same frame (a toolbar of four buttons over a splitter of three panes):
// a store change that switches the look between light and dark (the
// window's theme applied, the subtitle checked, the window drawn), and a
// change of the selected list reaching the window (subtitle, Back and
// Forward, drawn). Each should stay well inside a 16 ms frame.
//
//   build/release/bench/MainWindowBench

#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/desktop/ApplicationPalette.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

using namespace tf;

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void draw(QWidget& window, QImage& image)
{
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

QImage canvas(QSize size)
{
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> controller;
    QString lists[2];
    int storeChanges = 0;
    QImage image;

    Window()
    {
        // The recent lists of the command bar go to the application home.
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app::AppModel::Sources sources;
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        sources.settings = defaults.get();
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
            QStringLiteral("token"), QStringLiteral("u-bench")};
        model = std::make_unique<app::AppModel>(account, sources);
        lists[0] = model->engine().tasks().createList(QStringLiteral("Groceries")).id;
        lists[1] = model->engine().tasks().createList(QStringLiteral("Errands")).id;
        app::MainWindowController::Options options;
        options.automation = true;
        controller = std::make_unique<app::MainWindowController>(*model, options);
        controller->showWindow();
        QObject::connect(model.get(), &app::AppModel::storeDidChange, [this] { ++storeChanges; });
        image = canvas(controller->window()->size());
        spin();
    }

    void setAppearance(bool dark)
    {
        SettingRecord setting;
        setting.id = QStringLiteral("s-appearance");
        setting.revision = 1;
        setting.userID = QStringLiteral("u-bench");
        setting.key = QStringLiteral("appearance");
        setting.value = dark ? QStringLiteral("dark") : QStringLiteral("light");
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, setting)) {
                RowCoding::insert(h, setting);
            }
        });
        const int before = storeChanges;
        model->noteStoreChange();
        while (storeChanges == before) {
            spin();
        }
        draw(*controller->window(), image);
    }
};

// The same frame in Qt's own widgets, re-coloured and retitled by hand.
struct PlainWindow {
    QMainWindow window;
    QSplitter* splitter = new QSplitter;
    QToolButton* back = new QToolButton;
    QImage image;

    PlainWindow()
    {
        auto* toolbar = window.addToolBar(QStringLiteral("Main"));
        for (int i = 0; i < 2; ++i) {
            toolbar->addWidget(new QToolButton);
        }
        toolbar->addWidget(back);
        toolbar->addWidget(new QToolButton);
        for (int i = 0; i < 3; ++i) {
            splitter->addWidget(new QWidget);
        }
        splitter->setSizes({248, 932, 0});
        window.setCentralWidget(splitter);
        window.resize(1180, 760);
        window.show();
        image = canvas(window.size());
        spin();
    }

    void setAppearance(bool dark)
    {
        window.setPalette(dark ? kit::ApplicationPalette::dark() : kit::ApplicationPalette::light());
        draw(window, image);
    }
};

void WindowRetheme(benchmark::State& state)
{
    Window w;
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        w.setAppearance(dark);
    }
}

void PlainRetheme(benchmark::State& state)
{
    PlainWindow w;
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        w.setAppearance(dark);
    }
}

void WindowSelection(benchmark::State& state)
{
    Window w;
    int next = 0;
    for (auto _ : state) {
        w.model->setSelection(app::Selection::list(w.lists[next]));
        next = 1 - next;
        draw(*w.controller->window(), w.image);
    }
}

void PlainSelection(benchmark::State& state)
{
    PlainWindow w;
    int next = 0;
    const QString titles[2]{QStringLiteral("Groceries \u2014 Tallyforge"), QStringLiteral("Errands \u2014 Tallyforge")};
    for (auto _ : state) {
        w.window.setWindowTitle(titles[next]);
        w.back->setEnabled(next == 0);
        next = 1 - next;
        draw(w.window, w.image);
    }
}

BENCHMARK(WindowRetheme)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRetheme)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSelection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The main window / a plain Qt window",
        {{"re-theme", "WindowRetheme", "PlainRetheme"}, {"selection", "WindowSelection", "PlainSelection"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
