// Pictures of drags over the sidebar for review, light and dark: a list
// dragged by its row over the gap between two lists, and to-dos held over
// "Today", which takes them as a copy; in gallery/sidebar-drag of the build
// tree.

#include "app/shell/AppModel.h"
#include "app/shell/TaskPasteboard.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/Gallery.h"
#include "testing/app/SidebarFixture.h"
#include "testing/app/WidgetPixels.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;
using kit::DropTarget;

namespace {

// Row keys carry ids of the form records have.
const QString cartID = QStringLiteral("0190a1b2-0000-7000-8000-0000000000c1");
const QString errandsID = QStringLiteral("0190a1b2-0000-7000-8000-0000000000c2");
const QString homeID = QStringLiteral("0190a1b2-0000-7000-8000-0000000000c3");
const QString gardenID = QStringLiteral("0190a1b2-0000-7000-8000-0000000000c4");

// One instance serves both colour passes. The second pass leaves the dark palette on, and the
// destructor puts the light one back even when an assertion ends the test early, so that no later
// test is drawn in dark.
class SidebarDragGallery : public SidebarFixture {
protected:
    const Gallery gallery{QStringLiteral("sidebar-drag")};
    ~SidebarDragGallery() override { kit::ApplicationPalette::show(false); }

    // What the drag's data makes of the sidebar held at `at`: the action, the
    // mark it shows and the table as drawn then; the drag leaves after.
    struct Hover {
        // Stays IgnoreAction when the entry is refused.
        Qt::DropAction action = Qt::IgnoreAction;
        std::optional<DropTarget> mark;
        QImage shown;
    };
    // Plays a drag without a pointer by sending the entry straight to the table's viewport. The
    // mark and the picture are read before the leave, which clears the mark. The data is only
    // borrowed, so the caller keeps it alive and may use it again.
    Hover hover(const QMimeData& data, const QPoint& at, Qt::DropActions offered, const QString& picture)
    {
        QWidget* viewport = outline().table().viewport();
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        Hover seen;
        seen.action = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
        seen.mark = outline().table().dropIndicator();
        // Pending events run first, so that the picture shows the sidebar as it stands under the
        // drag.
        drainEvents();
        seen.shown = drawn(*viewport);
        EXPECT_TRUE(gallery.save(*sidebar, picture)) << picture.toStdString();
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        return seen;
    }
    int topOf(const QString& key)
    {
        // Row rectangles count from the top of the whole content, events and pictures from the
        // viewport's. A row at 200 with the table scrolled by 50 is at 150.
        const kit::RowTable& table = outline().table();
        return table.rectOfRow(outline().rowOf(key)).top() - table.verticalScrollBar()->value();
    }
};

TEST_F(SidebarDragGallery, AListOverTheGapAndToDosOverTodayAsACopy)
{
    addInbox(*model);
    putMe(QStringLiteral("Ann Lee"));
    putList(cartID, QStringLiteral("Groceries"), QStringLiteral("b"));
    putList(errandsID, QStringLiteral("Errands"), QStringLiteral("c"));
    putFolder(homeID, QStringLiteral("Home"), QStringLiteral("d"));
    putList(gardenID, QStringLiteral("Garden"), QStringLiteral("a"), homeID);
    for (const char* name : {"starred", "today", "tomorrow"}) {
        putSetting(QStringLiteral("smart_list.") + QLatin1String(name), QStringLiteral("show"));
    }
    const QString milk = model->engine().tasks().createTask(cartID, QStringLiteral("Milk"), {}).id;
    const std::unique_ptr<QMimeData> toDos(TaskPasteboard::tasksData({{milk, QStringLiteral("Milk")}}));
    show();
    sidebar->toggleExpanded(QStringLiteral("folder:") + homeID);
    settle();
    kit::RowTable& table = outline().table();
    QWidget* viewport = table.viewport();

    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        putSetting(QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        changed();
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Read after the palette is switched, since the pictures of this pass are compared with
        // this pass's highlight.
        const QColor accent = table.palette().color(QPalette::Highlight);

        // Errands, dragged by its row, over the top edge of Groceries at
        // the root's level.
        const int gapY = topOf(QStringLiteral("list:") + cartID);
        Hover gap;
        QStringList carried;
        // The runner stands in for the drag's own loop, which would wait for a real pointer. It
        // hovers once with the data the row produced and answers IgnoreAction, so the drag ends
        // without a move.
        table.setDragRunner([&](QDrag& drag) {
            carried = TaskPasteboard::sidebarItems(drag.mimeData());
            gap = hover(*drag.mimeData(), QPoint(4, gapY + 2), Qt::MoveAction, QStringLiteral("list-gap-") + mode);
            return Qt::IgnoreAction;
        });
        const QPoint inErrands = centreOf(QStringLiteral("list:") + errandsID);
        QTest::mousePress(viewport, Qt::LeftButton, {}, inErrands);
        // A press becomes a drag only beyond the start distance: with a distance of 10 the pointer
        // goes 11 pixels up.
        QTest::mouseMove(viewport, inErrands - QPoint(0, QApplication::startDragDistance() + 1));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, inErrands);
        settle();
        // Also shows that the runner was called at all, as the list would be empty otherwise.
        EXPECT_EQ(carried, QStringList{QStringLiteral("list:") + errandsID}) << mode.toStdString();
        EXPECT_EQ(gap.action, Qt::MoveAction) << mode.toStdString();
        EXPECT_EQ(gap.mark, (DropTarget{outline().rowOf(QStringLiteral("list:") + cartID), DropTarget::Position::above, 0}))
            << mode.toStdString();
        // The middle third of the width, two pixels high across the row's edge. At a width of 240
        // and gapY 100 that is x 80 to 160, y 99 to 101, away from the line's ends.
        const QRectF line(viewport->width() / 3.0, gapY - 1, viewport->width() / 3.0, 2);
        EXPECT_TRUE(similar(averageIn(gap.shown, line), accent))
            << mode.toStdString() << ": " << averageIn(gap.shown, line).name().toStdString();
        // Six pixels lower the accent must be gone, which tells a thin line from a filled row.
        EXPECT_FALSE(similar(averageIn(gap.shown, line.translated(0, 6)), accent)) << mode.toStdString();

        // Milk held over the middle of Today: the row is ringed, a copy.
        const QString today = QStringLiteral("smart:today");
        // Both actions are offered, so the copy is the sidebar's choice and not the only one left.
        const Hover onToday = hover(*toDos, centreOf(today), Qt::MoveAction | Qt::CopyAction,
            QStringLiteral("smart-list-copy-") + mode);
        EXPECT_EQ(onToday.action, Qt::CopyAction) << mode.toStdString();
        EXPECT_EQ(onToday.mark, (DropTarget{outline().rowOf(today), DropTarget::Position::on})) << mode.toStdString();
        const QRect row = table.rectOfRow(outline().rowOf(today)).translated(0, -table.verticalScrollBar()->value());
        // One pixel wide and six short of the row's top and bottom, so that only the ring's left
        // side is measured: a row 32 high gives a strip of 20.
        const QRectF leftEdge(row.left() + 1, row.top() + 6, 1, row.height() - 12);
        EXPECT_TRUE(similar(averageIn(onToday.shown, leftEdge), accent))
            << mode.toStdString() << ": " << averageIn(onToday.shown, leftEdge).name().toStdString();
        EXPECT_FALSE(outline().table().dropIndicator().has_value()) << mode.toStdString();
    }
}

} // namespace
