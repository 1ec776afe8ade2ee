// The command bar as a person feels it over 10,000 to-dos in 500 lists
// (testing/store/LargeAccount.h): one keystroke's refresh (context, results
// with the hits held, rows made, the bar drawn), then the full-text hits
// read apart and drawn, typed one character at a time, within a 16 ms frame; and opening the bar over the main window
// (scrim, card, first refresh, the window drawn) within 100 ms. The anchors
// do the same work in plain Qt: the store's full-text statement run raw
// through the SQLite C API into a QListWidget under a QLineEdit, drawn; and
// a plain frame with a field and a list shown over a plain window, drawn.
//
//   build/release/bench/CommandBarPanelBench

#include "Drawing.h"
#include "OfflineModel.h"
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/FtsQuery.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"
#include "platform/async/WorkPool.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

using namespace tf;
using tf::bench::draw;
using tf::bench::canvas;
namespace large = tf::testing::LargeAccount;

constexpr int taskCount = 10'000;

void spin()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

const QStringList& typing()
{
    static const QStringList texts = [] {
        const QString text = QStringLiteral("review budg");
        QStringList out;
        for (qsizetype i = 1; i <= text.size(); ++i) {
            out.push_back(text.left(i));
        }
        return out;
    }();
    return texts;
}

struct Account {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> controller;

    Account()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        {
            Store store(dir.filePath(QStringLiteral("store.sqlite")));
            large::fill(store, taskCount);
        }
        model = bench::offlineModel(dir, defaults.get(), large::me);
        model->setSelection(app::Selection::list(large::listID(7)));
        app::MainWindowController::Options options;
        options.automation = true;
        controller = std::make_unique<app::MainWindowController>(*model, options);
        controller->showWindow();
        spin();
    }
};

Account& account()
{
    static Account* a = new Account;
    return *a;
}

app::CommandBarPanel& openBar()
{
    app::CommandBarPanel::toggle(*account().controller);
    spin();
    return *app::CommandBarPanel::current();
}

void closeBar()
{
    if (app::CommandBarPanel* bar = app::CommandBarPanel::current()) {
        bar->close();
    }
    spin();
}

void BarKeystrokes(benchmark::State& state)
{
    app::CommandBarPanel& bar = openBar();
    QImage image = canvas(bar.size());
    for (auto _ : state) {
        for (const QString& text : typing()) {
            bar.field()->setText(text);
            bar.queryChanged();
            draw(bar, image);
            // Until the keystroke's hits, read apart, are drawn.
            workPool().waitForDone();
            spin();
            draw(bar, image);
        }
    }
    state.SetItemsProcessed(state.iterations() * typing().size());
    closeBar();
}

// The same keystrokes in plain Qt: the raw full-text query, its titles
// into a list under a field, drawn.
void PlainKeystrokes(benchmark::State& state)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* field = new QLineEdit;
    auto* list = new QListWidget;
    layout->addWidget(field);
    layout->addWidget(list);
    panel.resize(640, 500);
    panel.show();
    spin();
    QImage image = canvas(panel.size());
    sqlite3* db = nullptr;
    sqlite3_open_v2(account().dir.filePath(QStringLiteral("store.sqlite")).toUtf8().constData(), &db,
        SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = StoreStatements::search().toStdString();
    sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    std::vector<std::string> expressions;
    for (const QString& text : typing()) {
        expressions.push_back(FtsQuery::prefixPhrases(text).toStdString());
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < expressions.size(); ++i) {
            field->setText(typing()[static_cast<qsizetype>(i)]);
            list->clear();
            sqlite3_reset(statement);
            sqlite3_bind_text(statement, 1, expressions[i].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 2, 27);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                list->addItem(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))));
            }
            draw(panel, image);
        }
    }
    state.SetItemsProcessed(state.iterations() * typing().size());
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// From the command to the window drawn with the bar over it, and closed.
void BarOpens(benchmark::State& state)
{
    QMainWindow& window = *account().controller->window();
    QImage image = canvas(window.size());
    for (auto _ : state) {
        account().controller->perform(QStringLiteral("showCommandBar:"), nullptr);
        draw(window, image);
        state.PauseTiming();
        closeBar();
        state.ResumeTiming();
    }
}

// A plain frame with a field and ten rows shown over a plain window, drawn.
void PlainPanelOpens(benchmark::State& state)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(account().controller->window()->size());
    window.show();
    spin();
    QImage image = canvas(window.size());
    for (auto _ : state) {
        auto* frame = new QFrame(&window);
        auto* layout = new QVBoxLayout(frame);
        layout->addWidget(new QLineEdit);
        auto* list = new QListWidget;
        for (int i = 0; i < 10; ++i) {
            list->addItem(QStringLiteral("Command %1").arg(i));
        }
        layout->addWidget(list);
        frame->setGeometry(220, 70, 560, 420);
        frame->show();
        draw(window, image);
        state.PauseTiming();
        delete frame;
        spin();
        state.ResumeTiming();
    }
}

BENCHMARK(BarKeystrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainKeystrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BarOpens)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPanelOpens)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    account(); // the store and the window before any timing
    tf::bench::RatioReporter reporter("The command bar against plain Qt doing the same",
        {{"typing (11 keys)", "BarKeystrokes", "PlainKeystrokes"}, {"opening, drawn", "BarOpens", "PlainPanelOpens"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
