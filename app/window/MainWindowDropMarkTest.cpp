// A to-do dragged from the list over the sidebar: the row that would take
// it is marked, the selected one too, and the drag's picture hangs clear of
// it. Pictures of the window with the picture where the pointer holds it in
// gallery/drag-over-sidebar, light and dark.
#include "app/window/MainWindowController.h"

#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/tables/OutlineTable.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"
#include "testing/app/WidgetPixels.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::MainWindowController;

class MainWindowDropMarkTest : public MainWindowFixture {
protected:
    // The palette is shared by the whole program, so the light look is put back even when a test
    // stops at a failed ASSERT in the dark pass.
    ~MainWindowDropMarkTest() override { kit::ApplicationPalette::show(false); }

    // Steps the test's clock by 250 ms three times, 750 ms in all, delivering queued events before
    // each step so that timers they start can run out in a later one. The last drain is for what
    // the final step queued.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            drainEvents();
            clock.advance(std::chrono::milliseconds(250));
        }
        drainEvents();
    }
};

TEST_F(MainWindowDropMarkTest, TheRowUnderADraggedToDoIsMarkedAndStaysInSight)
{
    auto model = primary();
    addInbox(*model);
    const QString groceries = addList(*model, QStringLiteral("Groceries"));
    const QString errands = addList(*model, QStringLiteral("Errands"));
    putTask(*model, groceries, QStringLiteral("Milk"));
    model->setSelection(app::Selection::list(groceries));
    screens = {QRect(0, 0, 1280, 800)};
    auto window = makeWindow(*model);
    window->showWindow();
    window->window()->resize(1000, 640);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    settle();

    const Gallery gallery(QStringLiteral("drag-over-sidebar"));
    kit::OutlineTable& outline = window->sidebar()->outline();
    kit::RowTable& sidebarTable = outline.table();
    QWidget* sidebarViewport = sidebarTable.viewport();
    app::TaskTableView* list = window->tasks()->table();
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        putSetting(*model, QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        settle();
        // Read anew in each pass, once the look has settled, as the highlight may differ between
        // light and dark.
        const QColor accent = sidebarTable.palette().color(QPalette::Highlight);
        // Over another list and over the selected one, whose own band is
        // drawn by its row.
        for (const QString& target : {errands, groceries}) {
            const QString mode = (dark ? QStringLiteral("dark-") : QStringLiteral("light-"))
                + (target == groceries ? QStringLiteral("selected") : QStringLiteral("other"));
            SCOPED_TRACE(mode.toStdString());
            const int row = outline.rowOf(QStringLiteral("list:") + target);
            ASSERT_GE(row, 0);
            // rectOfRow counts from the top of the contents, the viewport from what is scrolled
            // into view: with the bar at 30, a row at y 100 lies at y 70 here.
            const QRect targetRow = sidebarTable.rectOfRow(row).translated(0, -sidebarTable.verticalScrollBar()->value());
            const QPoint pointer(targetRow.center().x(), targetRow.center().y() + 4);
            const QImage before = drawn(*sidebarViewport);

            std::optional<kit::DropTarget> mark;
            Qt::DropAction action = Qt::IgnoreAction;
            QImage shown;
            QRect pictureOnScreen;
            QPixmap picture;
            // Takes the place of the drag's own loop. The list calls it with the QDrag it has
            // prepared; it plays the enter and the leave over the sidebar by hand and stores what
            // it sees in the variables above, to be checked once the mouse is released.
            list->setDragRunner([&](QDrag& drag) {
                picture = drag.pixmap();
                const QPoint at = sidebarViewport->mapTo(window->window(), pointer);
                // The hot spot is the point of the picture that the pointer holds, so the top left
                // is the pointer less the hot spot: 200 less 12 gives 188. The size is taken in
                // window units, as a pixmap at twice the scale has twice the pixels.
                pictureOnScreen = QRect(at - drag.hotSpot(), picture.deviceIndependentSize().toSize());
                QDragEnterEvent enter(pointer, Qt::MoveAction | Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
                QApplication::sendEvent(sidebarViewport, &enter);
                // An enter event carries a drop action even when nobody accepts it, so a refused
                // one is counted as no action.
                action = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
                // Read while the drag is still over the row, because the leave below clears the
                // mark.
                mark = sidebarTable.dropIndicator();
                drainEvents();
                shown = drawn(*sidebarViewport);
                // The window as the screen shows it, with the picture over it.
                QImage whole = window->window()->grab().toImage();
                QPainter painter(&whole);
                painter.drawPixmap(pictureOnScreen.topLeft(), picture);
                painter.end();
                whole.save(gallery.path(mode));
                QDragLeaveEvent leave;
                QApplication::sendEvent(sidebarViewport, &leave);
                // Nothing is dropped, so Milk stays in Groceries and can be dragged again in the
                // next pass.
                return Qt::IgnoreAction;
            });
            const QPoint onMilk = list->rectOfRow(0).center() - QPoint(0, list->verticalScrollBar()->value());
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, onMilk);
            // One pixel past the start distance, 11 for a distance of 10, so that the press turns
            // into a drag.
            QTest::mouseMove(list->viewport(), onMilk + QPoint(0, QApplication::startDragDistance() + 1));
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, onMilk);
            settle();

            // Still null if the press and move started no drag: the runner was not called then,
            // and the checks below would have nothing to judge.
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(action, Qt::MoveAction);
            EXPECT_EQ(mark, (kit::DropTarget{row, kit::DropTarget::Position::on}));
            const QRect targetInWindow(sidebarViewport->mapTo(window->window(), targetRow.topLeft()), targetRow.size());
            EXPECT_FALSE(pictureOnScreen.intersects(targetInWindow))
                << "the picture at " << pictureOnScreen.y() << " covers the row at " << targetInWindow.y();
            // The row's ground, away from its text, turns towards the accent.
            const QRectF ground(targetRow.right() - 40, targetRow.top() + 8, 20, targetRow.height() - 16);
            // The three channel differences added up: 0 for the accent itself, 765 at most.
            const auto distance = [&](const QColor& c) {
                return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                    + std::abs(c.blue() - accent.blue());
            };
            // The mark must bring the ground more than 30 nearer to the accent: from a distance of
            // 300 it has to fall below 270. On the selected row this is measured from the band
            // already there, so the mark must show on top of it.
            EXPECT_LT(distance(averageIn(shown, ground)) + 30, distance(averageIn(before, ground)))
                << averageIn(before, ground).name().toStdString() << " then "
                << averageIn(shown, ground).name().toStdString();
            EXPECT_FALSE(sidebarTable.dropIndicator().has_value());
        }
    }
}

} // namespace
} // namespace tf::testing
