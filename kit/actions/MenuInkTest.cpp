/*
 * Renders menus into images and counts clearly red pixels inside an item's rectangle, so the
 * checks rest on what is drawn and not on stored properties. The cases cover a menu that holds the
 * action when it is inked, menus that gain it afterwards, and a coloured tail behind a plain head.
 * The inks are all the same red, which the pixel test is tuned to.
 */
#include "kit/actions/MenuInk.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

// The area must lie within the image, so callers intersect it with the image's rectangle first.
int redPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds one for a match. The ink (220, 30, 30) passes, but an edge pixel blended half
            // with white, about (238, 143, 143), does not, so only solid strokes count.
            count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    }
    return count;
}

// The red pixels of one item as the menu draws it.
int redPixelsOf(QMenu& menu, QAction* action)
{
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect r = menu.actionGeometry(action);
    // actionGeometry answers in logical units while the grabbed image has device pixels, hence the
    // ratio.
    return redPixels(image, QRect(r.topLeft() * ratio, r.size() * ratio) & image.rect());
}

} // namespace

TEST(MenuInk, OnlyTheInkedItemDrawsInItsColour)
{
    QMenu menu;
    QAction* copy = menu.addAction(QStringLiteral("Copy Everything"));
    QAction* remove = menu.addAction(QStringLiteral("Delete Everything"));
    MenuInk::set(*remove, QColor(220, 30, 30));
    EXPECT_EQ(MenuInk::of(*remove), QColor(220, 30, 30));
    EXPECT_FALSE(MenuInk::of(*copy));
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto area = [&](QAction* action) {
        const QRect r = menu.actionGeometry(action);
        return QRect(r.topLeft() * ratio, r.size() * ratio) & image.rect();
    };
    EXPECT_GT(redPixels(image, area(remove)), 10);
    // This item is drawn through the same installed style, so zero shows that the ink stays with
    // its action.
    EXPECT_EQ(redPixels(image, area(copy)), 0);

    // A menu that gets the action later draws it once installed.
    QMenu later;
    later.addAction(remove);
    // The watcher put the style on when the inked action was added, so both calls end at install's
    // early return.
    MenuInk::install(later);
    MenuInk::install(later);
    later.adjustSize();
    const QImage again = later.grab().toImage();
    const QRect r = later.actionGeometry(remove);
    EXPECT_GT(redPixels(again, QRect(r.topLeft() * again.devicePixelRatio(), r.size() * again.devicePixelRatio()) & again.rect()), 10);
}

TEST(MenuInk, AMenuThatGetsTheActionLaterDrawsItWithoutBeingTold)
{
    QAction remove(QStringLiteral("Delete Everything"));
    MenuInk::set(remove, QColor(220, 30, 30));

    // Added after the colour was set, by either way of adding.
    QMenu appended;
    appended.addAction(QStringLiteral("Copy Everything"));
    appended.addAction(&remove);
    QMenu inserted;
    QAction* first = inserted.addAction(QStringLiteral("Copy Everything"));
    // Inserting before an item sends the same ActionAdded event as appending does.
    inserted.insertAction(first, &remove);
    for (QMenu* menu : {&appended, &inserted}) {
        EXPECT_GT(redPixelsOf(*menu, &remove), 10);
    }

    // A menu of plain actions keeps the application's own style.
    QMenu plain;
    plain.addAction(QStringLiteral("Copy Everything"));
    plain.addAction(QStringLiteral("Paste"));
    // A widget without a style of its own answers the application's, so equal pointers mean that
    // nothing was installed although the watcher is running.
    EXPECT_EQ(plain.style(), QApplication::style());
}

TEST(MenuInk, ATailDrawsInItsColourAfterTheHeadInTheItemsOwn)
{
    QMenu menu;
    // The doubled ampersand shows as one, which tests that the head is measured as shown and not
    // as written.
    QAction* agent = menu.addAction(QStringLiteral("Scout && Co Ann"));
    QAction* person = menu.addAction(QStringLiteral("Bob Smith Ann"));
    // Gives the second item a check mark beside its text.
    person->setCheckable(true);
    person->setChecked(true);
    for (QAction* action : {agent, person}) {
        MenuInk::setTail(*action, QStringLiteral("Ann"), QColor(220, 30, 30));
    }
    EXPECT_EQ(MenuInk::tailOf(*agent), QStringLiteral("Ann"));
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    for (QAction* action : {agent, person}) {
        SCOPED_TRACE(action->text().toStdString());
        const QRect r = menu.actionGeometry(action);
        const QRect item = QRect(r.topLeft() * ratio, r.size() * ratio) & image.rect();
        // Where the red ink is, the tail is: only after the head's letters.
        int first = -1;
        // Goes through the item in strips one pixel wide, left to right, and stops at the first
        // with red in it.
        for (int x = item.left(); x <= item.right() && first < 0; ++x) {
            if (redPixels(image, QRect(x, item.top(), 1, item.height())) > 0) {
                first = x;
            }
        }
        ASSERT_GE(first, 0) << "the tail is drawn red";
        EXPECT_GT(redPixels(image, item), 10);
        // Dropping the three letters of "Ann" leaves the head with its trailing space.
        const QString head = action->text().replace(QStringLiteral("&&"), QStringLiteral("&")).chopped(3);
        const int headWidth = static_cast<int>(QFontMetrics(menu.font()).horizontalAdvance(head) * ratio);
        // The text begins some way in from the item's edge, so a red tail must start further right
        // than the head's bare width. Red inside the head would give a smaller distance.
        EXPECT_GT(first - item.left(), headWidth) << "the head keeps the item's colour";
    }
    EXPECT_FALSE(MenuInk::tailOf(QAction()).has_value());
}
