// The sidebar of a window that opens on lists already in the store (a
// restart on a saved session, a large account's first window): every row in
// view is painted where the table places it, in both looks. Pictures in
// gallery/sidebar-restart of the build tree.
#include "app/window/MainWindowController.h"

#include "app/sidebar/SidebarCell.h"
#include "app/sidebar/SidebarViewController.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/tables/OutlineTable.h"
#include "kit/text/ElidedLabel.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"
#include "testing/store/PutRecord.h"

#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::MainWindowController;

class MainWindowRestartTest : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();

    // The private X server's screen: every row in view is on it.
    MainWindowRestartTest() { screens = {QRect(0, 0, 1280, 800)}; }

    ~MainWindowRestartTest() override { kit::ApplicationPalette::show(false); }

    template <class R>
    void put(const R& record)
    {
        putRecord(model->store(), record);
    }
    void putList(const QString& id, const QString& title, const QString& position,
        std::optional<QString> folder = std::nullopt)
    {
        putOwnList(model->store(), account.userID, id, title, position, std::move(folder));
    }

    // The run before: a window shown on the lists and closed, which keeps
    // its frame and its panes' sizes, and the program ends.
    void firstRun()
    {
        auto window = makeWindow(*model);
        window->showWindow();
        window->window()->resize(1000, 640);
        drainEvents();
        window->window()->close();
        window.reset();
        model.reset();
        ASSERT_TRUE(defaults.contains(MainWindowController::frameKey));
    }

    // The next start: the window is made on the stored lists, then shown.
    std::unique_ptr<MainWindowController> restart()
    {
        model = primary();
        auto window = makeWindow(*model);
        window->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        settle();
        return window;
    }

    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            drainEvents();
            clock.advance(std::chrono::milliseconds(250));
        }
        drainEvents();
    }

    // What the screen shows of the window.
    static QImage onScreen(QMainWindow& window)
    {
        QScreen* screen = window.windowHandle() ? window.windowHandle()->screen() : QGuiApplication::primaryScreen();
        return screen->grabWindow(window.winId()).toImage();
    }

    // Every row in view of the sidebar has its widget where the table puts
    // it, and the screen shows its title's ink; the titles seen, in order.
    static QStringList paintedRows(MainWindowController& window)
    {
        kit::RowTable& table = window.sidebar()->outline().table();
        QWidget* viewport = table.viewport();
        const QImage shown = onScreen(*window.window());
        const qreal ratio = shown.devicePixelRatio() > 0 ? shown.devicePixelRatio() : 1;
        const auto [from, to] = table.visibleRows();
        EXPECT_GT(to, from) << "rows in view";
        QStringList titles;
        for (int row = from; row < to; ++row) {
            auto* cell = qobject_cast<app::SidebarCell*>(table.widgetForRow(row));
            if (!cell) {
                ADD_FAILURE() << "row " << row << " has no widget";
                continue;
            }
            const QRect placed = table.rectOfRow(row).translated(0, -table.verticalScrollBar()->value());
            EXPECT_EQ(cell->geometry(), placed) << "row " << row;
            EXPECT_TRUE(cell->isVisibleTo(window.window())) << "row " << row;
            kit::ElidedLabel* title = cell->title();
            EXPECT_EQ(title->shownText(), title->text()) << "row " << row << " fits its title";
            const QRect inWindow(title->mapTo(window.window(), QPoint(0, 0)), title->size());
            if (!viewport->rect().contains(QRect(title->mapTo(viewport, QPoint(0, 0)), title->size()))) {
                continue;
            }
            titles << title->text();
            // At twice the scale the offscreen screen keeps less than the
            // window: what lies beyond it is not on screen to be read.
            const QRect devicePixels(inWindow.topLeft() * ratio, inWindow.size() * ratio);
            if (!shown.rect().contains(devicePixels)) {
                continue;
            }
            const QColor ground = shown.pixelColor(QPoint(int((inWindow.left() - 6) * ratio), int(inWindow.center().y() * ratio)));
            int ink = 0;
            for (int y = int(inWindow.top() * ratio); y < int(inWindow.bottom() * ratio); ++y) {
                for (int x = int(inWindow.left() * ratio); x < int(inWindow.right() * ratio); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    ink += std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                            + std::abs(c.blue() - ground.blue()) > 90;
                }
            }
            EXPECT_GT(ink, 10) << "row " << row << " (" << title->text().toStdString() << ") shows no text";
        }
        return titles;
    }
};

TEST_F(MainWindowRestartTest, ARestartPaintsTheSidebarsListsAndFoldersInBothLooks)
{
    addInbox(*model);
    putList(QStringLiteral("groceries"), QStringLiteral("Groceries"), QStringLiteral("a1"));
    put(PrivateFolderRecord(QStringLiteral("home"), 5, account.userID, QStringLiteral("Home"), QStringLiteral("a2")));
    putList(QStringLiteral("paint"), QStringLiteral("Paint"), QStringLiteral("a3"), QStringLiteral("home"));
    putList(QStringLiteral("errands"), QStringLiteral("Errands"), QStringLiteral("a4"));
    model->setSelection(app::Selection::list(QStringLiteral("paint")));
    firstRun();

    const Gallery gallery(QStringLiteral("sidebar-restart"));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        kit::ApplicationPalette::show(dark);
        auto window = restart();
        const QStringList titles = paintedRows(*window);
        // The folder opened to show the selected list within it.
        EXPECT_TRUE(titles.contains(QStringLiteral("Groceries"))) << titles.join(", ").toStdString();
        EXPECT_TRUE(titles.contains(QStringLiteral("Home")));
        EXPECT_TRUE(titles.contains(QStringLiteral("Paint")));
        EXPECT_TRUE(titles.contains(QStringLiteral("Errands")));
        onScreen(*window->window()).save(gallery.path(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // The look the next start finds in the store.
        putSetting(*model, QStringLiteral("appearance"), QStringLiteral("dark"));
        window->window()->close();
        window.reset();
        model.reset();
    }
}

// A large account's first window: its lists arrive with the first sync,
// after the window shows, or are stored already when it is made.
TEST_F(MainWindowRestartTest, TheFirstWindowOfTwoHundredListsPaintsThoseInView)
{
    addInbox(*model);
    const Gallery gallery(QStringLiteral("sidebar-restart"));
    for (const bool arriveLater : {true, false}) {
        SCOPED_TRACE(arriveLater ? "lists after the window" : "lists before the window");
        const auto putLists = [this] {
            for (int i = 0; i < 200; ++i) {
                putList(QStringLiteral("list-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("List %1").arg(i + 1),
                    QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0')));
            }
        };
        if (!arriveLater) {
            putLists();
        }
        auto window = makeWindow(*model);
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        settle();
        if (arriveLater) {
            putLists();
            model->noteStoreChange();
            settle();
        }
        const QStringList titles = paintedRows(*window);
        EXPECT_TRUE(titles.contains(QStringLiteral("List 1"))) << titles.join(", ").toStdString();
        onScreen(*window->window()).save(gallery.path(QStringLiteral("two-hundred-lists")));

        kit::RowTable& table = window->sidebar()->outline().table();
        table.scrollToRow(table.numberOfRows() - 1);
        settle();
        EXPECT_TRUE(paintedRows(*window).contains(QStringLiteral("List 200")));
        window.reset();
    }
}

} // namespace
} // namespace tf::testing
