// Pictures of a drag in the to-do list for review, light and dark: the one
// picture three dragged rows make, and the gap the list opens where they
// would drop, in gallery/task-drag under the build folder.
#include "app/shell/TaskPasteboard.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"
#include "testing/app/WidgetPixels.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tf;
using namespace tf::testing;
using app::Selection;
using kit::DropTarget;

TEST_F(TaskListFixture, ReviewPicturesOfThreeDraggedRowsAndTheirGap)
{
    // Restores the light palette in its destructor, so a failed ASSERT that returns early doesn't
    // leave later tests in dark.
    struct LightAgain {
        ~LightAgain() { kit::ApplicationPalette::show(false); }
    } lightAgain;
    const Gallery gallery(QStringLiteral("task-drag"));
    const QString groceries = list(QStringLiteral("Groceries"));
    const QStringList titles{QStringLiteral("Milk"), QStringLiteral("Bread"), QStringLiteral("Olive oil, the good one"),
        QStringLiteral("Eggs"), QStringLiteral("Coffee beans"), QStringLiteral("Apples")};
    // Filled in the order of the titles, so the first three ids belong to the three rows dragged
    // below.
    QStringList ids;
    for (const QString& title : titles) {
        ids.append(task(groceries, title, title == QStringLiteral("Bread")));
    }
    window.resize(560, 480);
    show(Selection::list(groceries));

    for (const char* mode : {"light", "dark"}) {
        const QString name = QString::fromLatin1(mode);
        kit::ApplicationPalette::show(name == QStringLiteral("dark"));
        putSetting(*model, QStringLiteral("appearance"), name);
        changed();
        // The rows used below are picked by number, so their order must hold before anything is
        // dragged, in the second pass as well.
        ASSERT_EQ(rows().mid(0, 3), titles.mid(0, 3)) << mode;
        table().selectRows({0, 1, 2}, false);
        QWidget* viewport = table().viewport();
        // Row rectangles count from the top of the content; taking off the scroll offset turns
        // them into viewport coordinates for the events.
        const int scroll = table().verticalScrollBar()->value();
        // Near the top edge of Coffee beans: the gap below the three.
        const int gapY = table().rectOfRow(4).top() - scroll;
        const QPoint overGap(viewport->width() / 2, gapY + 2);

        QPixmap picture;
        QPoint hotSpot;
        QStringList carried;
        std::optional<DropTarget> gap;
        Qt::DropAction action = Qt::IgnoreAction;
        QImage shown;
        // Called in place of the blocking drag loop. It is set again for each mode, as it captures
        // that pass's locals by reference.
        table().setDragRunner([&](QDrag& drag) {
            picture = drag.pixmap();
            hotSpot = drag.hotSpot();
            carried = app::TaskPasteboard::taskIDs(drag.mimeData());
            QDragEnterEvent enter(overGap, Qt::MoveAction | Qt::CopyAction, drag.mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(viewport, &enter);
            action = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
            gap = table().dropIndicator();
            drainEvents();
            // Drawn while the gap is still open; the leave event below closes it.
            shown = drawn(*viewport);
            EXPECT_TRUE(gallery.save(window, QStringLiteral("list-gap-") + name)) << mode;
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport, &leave);
            // No drop takes place, so the order stays as it was for the next mode.
            return Qt::IgnoreAction;
        });
        const QPoint inBread = middleOf(1);
        QTest::mousePress(viewport, Qt::LeftButton, {}, inBread);
        // One pixel past the platform's drag distance, enough for the press to count as a drag:
        // with a distance of 10 the pointer moves 11.
        QTest::mouseMove(viewport, inBread + QPoint(0, QApplication::startDragDistance() + 1));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, inBread);
        drainEvents();

        // Still null if the runner was never called, in which case the checks below would mean
        // nothing.
        ASSERT_FALSE(picture.isNull()) << mode;
        EXPECT_TRUE(picture.save(gallery.path(QStringLiteral("drag-picture-") + name))) << mode;
        EXPECT_EQ(carried, ids.mid(0, 3)) << mode;
        // The combined picture is as wide as the widest row and as tall as all three together.
        int width = 0;
        int height = 0;
        for (int row = 0; row < 3; ++row) {
            width = std::max(width, rowWidget(row)->width());
            height += rowWidget(row)->height();
        }
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(width, height)) << mode << ": the three rows stacked";
        // The right size alone could be an empty picture; more than half of it must be painted.
        EXPECT_GT(app::TaskListViewController::drawnFraction(picture.toImage()), 0.5) << mode;
        // The negative y puts the hot spot above the picture's top edge, so the picture hangs
        // below the pointer and leaves the gap in view.
        EXPECT_EQ(hotSpot, QPoint(inBread.x() - rowWidget(1)->x(), -kit::RowTable::pictureBelowPointer))
            << mode << ": held across where Bread was pressed, below the pointer";

        EXPECT_EQ(action, Qt::MoveAction) << mode;
        // Row 4 is Coffee beans, so the gap lies between Eggs and it, a place that would really
        // move the three.
        EXPECT_EQ(gap, (DropTarget{4, DropTarget::Position::above})) << mode;
        // The line of the gap in the accent colour, and no accent a few
        // pixels below it.
        const QColor accent = table().palette().color(QPalette::Highlight);
        // The middle third of the width, two pixels high across the row's top edge: in a viewport
        // 540 wide, x from 180 to 360. Moved down by 6, it must no longer show the accent.
        const QRectF line(viewport->width() / 3.0, gapY - 1, viewport->width() / 3.0, 2);
        EXPECT_TRUE(similar(averageIn(shown, line), accent)) << mode << ": " << averageIn(shown, line).name().toStdString();
        EXPECT_FALSE(similar(averageIn(shown, line.translated(0, 6)), accent)) << mode;
        EXPECT_FALSE(table().dropIndicator().has_value()) << mode << ": the gap closes when the drag leaves";
    }
}
