// The settings window over an account of 10,000 to-dos in 500 lists
// (testing/store/LargeAccount.h): opening it (made, laid out and drawn once)
// must stay within 100 ms, and with it open a committed change must cost
// the main thread less than a 16 ms frame (the model's post, every control
// set again from the store, the window drawn; the commit itself is the
// store's and is timed on neither side). The anchors are a plain Qt form
// of the same controls in a QTabWidget, opened and drawn, and set from the
// stored settings and drawn; and the model's own post with no settings
// window open.
//
//   build/release/bench/SettingsWindowBench
#include "bench/Held.h"
#include "bench/OfflineModel.h"
#include "RatioReporter.h"

#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/AppModel.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using namespace tf;
using Controller = app::SettingsWindowController;

// Closes the settings and lets their controller go now, as the event loop
// would at its next turn.
void closeSettings()
{
    Controller::signOut();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bench::settleEvents();
}

struct Session {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model;

    Session()
    {
        model = bench::offlineModel(dir, nullptr, testing::LargeAccount::me);
        testing::LargeAccount::fill(model->store(), 10'000);
        bench::settleEvents();
    }
    ~Session() { closeSettings(); }
};

Session& session()
{
    return bench::Held<Session>::get();
}

void draw(QWidget& view, QImage& image)
{
    if (image.size() != view.size() * 2) {
        image = QImage(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
    }
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

const QStringList& boxKeys()
{
    static const QStringList keys{QStringLiteral("smart_dates"), QStringLiteral("email_notifications"),
        QStringLiteral("notify_reminders"), QStringLiteral("notify_comments"), QStringLiteral("notify_activity")};
    return keys;
}

// The same controls in plain Qt: five check boxes, ten pop-ups, three
// choices of three, in three tabs.
struct PlainForm {
    QTabWidget tabs;
    std::vector<QCheckBox*> boxes;
    std::vector<QComboBox*> popUps;

    PlainForm()
    {
        for (int tab = 0; tab < 3; ++tab) {
            auto* page = new QWidget;
            auto* form = new QFormLayout(page);
            for (int row = 0; row < 6; ++row) {
                if (tab == 0 && row < 5) {
                    auto* box = new QCheckBox(QStringLiteral("Choice %1").arg(row));
                    boxes.push_back(box);
                    form->addRow(QString(), box);
                    continue;
                }
                auto* popUp = new QComboBox;
                popUp->addItems({QStringLiteral("Show"), QStringLiteral("When not empty"), QStringLiteral("Hide")});
                popUps.push_back(popUp);
                form->addRow(QStringLiteral("Setting %1:").arg(row), popUp);
            }
            tabs.addTab(page, QStringLiteral("Tab %1").arg(tab));
        }
        tabs.resize(480, 560);
    }
    void set(const QMap<QString, QString>& values)
    {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            boxes[i]->setChecked(values.value(boxKeys()[int(i)]) == QLatin1String("true"));
        }
        for (QComboBox* popUp : popUps) {
            popUp->setCurrentIndex(values.value(QStringLiteral("badge")) == QLatin1String("off") ? 2 : 0);
        }
    }
};

void SettingsOpen(benchmark::State& state)
{
    Session& s = session();
    QImage image;
    for (auto _ : state) {
        Controller::show(*s.model);
        bench::settleEvents();
        draw(*Controller::current()->window(), image);
        state.PauseTiming();
        closeSettings();
        state.ResumeTiming();
    }
}

void PlainFormOpen(benchmark::State& state)
{
    Session& s = session();
    QImage image;
    for (auto _ : state) {
        auto form = std::make_unique<PlainForm>();
        form->set(s.model->store().settings());
        form->tabs.show();
        bench::settleEvents();
        draw(form->tabs, image);
        state.PauseTiming();
        form.reset();
        bench::settleEvents();
        state.ResumeTiming();
    }
}

// A committed setting (its write not timed, the same on both sides)
// posted to every observer, and the window drawn.
void SettingsStoreChange(benchmark::State& state)
{
    Session& s = session();
    Controller::show(*s.model);
    bench::settleEvents();
    QImage image;
    bool on = false;
    for (auto _ : state) {
        state.PauseTiming();
        s.model->engine().settings().setSetting(QStringLiteral("notify_comments"), on ? "true" : "false");
        on = !on;
        state.ResumeTiming();
        bench::settleEvents();
        draw(*Controller::current()->window(), image);
    }
    closeSettings();
}

// The same post with no settings window open: what the window adds is the
// difference.
void BareStoreChange(benchmark::State& state)
{
    Session& s = session();
    bool on = false;
    for (auto _ : state) {
        state.PauseTiming();
        s.model->engine().settings().setSetting(QStringLiteral("notify_comments"), on ? "true" : "false");
        on = !on;
        state.ResumeTiming();
        bench::settleEvents();
    }
}

// The window's own answer to a change: every control set from the store,
// the theme marked, the window drawn.
void SettingsReload(benchmark::State& state)
{
    Session& s = session();
    Controller::show(*s.model);
    bench::settleEvents();
    QImage image;
    for (auto _ : state) {
        Controller::current()->reload();
        draw(*Controller::current()->window(), image);
    }
    closeSettings();
}

void PlainFormReload(benchmark::State& state)
{
    Session& s = session();
    PlainForm form;
    form.tabs.show();
    bench::settleEvents();
    QImage image;
    for (auto _ : state) {
        form.set(s.model->store().settings());
        draw(form.tabs, image);
    }
}

BENCHMARK(SettingsOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFormOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(SettingsReload)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFormReload)->Unit(benchmark::kMillisecond);
BENCHMARK(SettingsStoreChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BareStoreChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Settings window against a plain Qt form of the same controls",
        {{"open, laid out and drawn", "SettingsOpen", "PlainFormOpen"},
            {"its answer to a change, drawn", "SettingsReload", "PlainFormReload"},
            {"a store change's post, open against none open", "SettingsStoreChange", "BareStoreChange"}});
    const int result = tf::bench::runWithRatios(argc, argv, reporter);
    bench::Held<Session>::release();
    return result;
}
