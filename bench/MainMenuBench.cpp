// The menu bar's routing against plain Qt doing the same: opening the View
// menu (every item asks the key window's responder chain whether it is
// enabled) beside a plain QMenu whose slot enables its items from a table,
// and one keystroke in a text field of a window that shows the whole bar
// (the router looks at every key for a shortcut to validate) beside the
// same window with a plain bar of as many shortcuts. Both must stay far
// below what a person notices (a frame, 16 ms).
//
//   build/release/bench/MainMenuBench
#include "RatioReporter.h"

#include "app/window/MainMenu.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Responder.h"
#include "platform/process/SmallBlocks.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace {

using namespace tf;

// A pane that answers a few of the menu's actions, as the list and the
// detail pane will.
class Pane : public QWidget, public kit::Responder {
public:
    Pane(QWidget* parent, QStringList answers) : QWidget(parent), answers_(std::move(answers))
    {
        setLayout(new QVBoxLayout);
    }
    bool handles(const QString& selector) const override { return answers_.contains(selector); }
    bool validate(QAction* item) override { return !kit::ActionRouter::title(item).isEmpty(); }
    void perform(const QString&, QAction*) override {}

private:
    QStringList answers_;
};

// A main window's shape: a field inside two panes inside the window.
struct Window {
    QMainWindow window;
    QLineEdit* field = nullptr;

    Window()
    {
        auto* central = new QWidget;
        central->setLayout(new QVBoxLayout);
        auto* list = new Pane(central, {QStringLiteral("toggleShowCompleted:"), QStringLiteral("setSort:")});
        auto* inner = new Pane(list, {QStringLiteral("goToSmartList:")});
        field = new QLineEdit(inner);
        inner->layout()->addWidget(field);
        list->layout()->addWidget(inner);
        central->layout()->addWidget(list);
        window.setCentralWidget(central);
        window.resize(800, 600);
        window.show();
        field->setFocus();
    }
};

struct Routed {
    Window shown;
    kit::ActionRouter router;
    std::unique_ptr<app::MainMenu> bar;

    Routed()
    {
        router.setKeyWindowProvider([this] { return &shown.window; });
        bar = app::buildMainMenu(router, {});
        bar->install(shown.window);
    }
};

struct Plain {
    Window shown;
    QMenu* view = nullptr;
    std::vector<QAction*> items;

    // As many menus and shortcuts as the routed bar, with plain actions.
    explicit Plain(const app::MainMenu& like)
    {
        for (const QMenu* menu : like.menus()) {
            QMenu* copy = shown.window.menuBar()->addMenu(menu->title());
            for (const QAction* item : menu->actions()) {
                QAction* plain = copy->addAction(item->text());
                plain->setShortcut(item->shortcut());
                items.push_back(plain);
            }
            if (menu->title() == QStringLiteral("View")) {
                view = copy;
            }
        }
        QObject::connect(view, &QMenu::aboutToShow, view, [this] {
            for (QAction* item : view->actions()) {
                item->setEnabled(enabled[item->text()]);
            }
        });
    }
    std::map<QString, bool> enabled;
};

QMenu* routedView(const Routed& routed)
{
    return routed.bar->menus()[4];
}

void RoutedViewMenuOpens(benchmark::State& state)
{
    Routed routed;
    QMenu* view = routedView(routed);
    for (auto _ : state) {
        emit view->aboutToShow();
        benchmark::DoNotOptimize(view->actions().front()->isEnabled());
    }
}

// A plain bar shaped like the routed one, with no router left running.
std::unique_ptr<Plain> plainBar()
{
    const auto like = std::make_unique<Routed>();
    return std::make_unique<Plain>(*like->bar);
}

void PlainViewMenuOpens(benchmark::State& state)
{
    const std::unique_ptr<Plain> bar = plainBar();
    Plain& plain = *bar;
    for (auto _ : state) {
        emit plain.view->aboutToShow();
        benchmark::DoNotOptimize(plain.view->actions().front()->isEnabled());
    }
}

// What Qt sends a focused field for one typed letter.
void typeOne(QLineEdit* field, int& typed)
{
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &press);
    if (++typed == 200) {
        field->clear();
        typed = 0;
    }
}

void RoutedKeystroke(benchmark::State& state)
{
    Routed routed;
    int typed = 0;
    for (auto _ : state) {
        typeOne(routed.shown.field, typed);
    }
}

void PlainKeystroke(benchmark::State& state)
{
    const std::unique_ptr<Plain> bar = plainBar();
    Plain& plain = *bar;
    int typed = 0;
    for (auto _ : state) {
        typeOne(plain.shown.field, typed);
    }
}

BENCHMARK(RoutedViewMenuOpens)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainViewMenuOpens)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoutedKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The menu bar's routing against plain Qt menus",
                                      {{"open the View menu", "RoutedViewMenuOpens", "PlainViewMenuOpens"},
                                       {"one keystroke in a field", "RoutedKeystroke", "PlainKeystroke"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
