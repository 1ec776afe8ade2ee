/*
 * Checks the link symbol and the hover button by what they draw, using pixel coverage and single
 * probes beside the images' descriptions. The button test walks one button through rest, hover,
 * hover without its own image, and removal from its window, so each step starts from the state the
 * last one left.
 */
#include "app/detail/related/HoverSymbolButton.h"
#include "app/detail/related/LinkSymbol.h"

#include "testing/app/WidgetPixels.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace tf::app::detail;
using namespace tf::testing;

TEST(LinkSymbol, SlashedImageIsClearAlongItsSlash)
{
    const tf::kit::DrawnImage plain = linkSymbolImage(Qt::red, false, QStringLiteral("Linked"));
    const tf::kit::DrawnImage slashed = linkSymbolImage(Qt::red, true, QStringLiteral("Unlink"));
    EXPECT_EQ(plain.size, QSizeF(13, 13));
    EXPECT_EQ(slashed.description, QStringLiteral("Unlink"));
    const QImage a = plain.render(4);
    const QImage b = slashed.render(4);
    const double inkA = coverage(a, a.rect());
    const double inkB = coverage(b, b.rect());
    ASSERT_GT(inkA, 0);
    // The slash takes ink away instead of adding a stroke, so the slashed image covers less.
    EXPECT_LT(inkB, inkA);
    // Every drawn pixel is the tint.
    const QRect inked = pixelBounds(a, [](const QColor& c) { return c.alpha() == 255 && (c.green() > 0 || c.blue() > 0); });
    EXPECT_TRUE(inked.isEmpty());
    // Along the diagonal from top left to bottom right nothing is left.
    for (double t = 0.3; t <= 0.7; t += 0.1) {
        EXPECT_LT(averageIn(b, QRectF(13 * t - 0.25, 13 * t - 0.25, 0.5, 0.5)).alphaF(), 0.05) << t;
    }
}

TEST(HoverSymbolButton, HoverShowsTheHoverImageAndCircleOnlyInTheActiveWindow)
{
    QWidget window;
    window.resize(100, 100);
    auto* button = new HoverSymbolButton(&window);
    button->setGeometry(10, 10, 21, 21);
    button->setRest(linkSymbolImage(Qt::black, false, QStringLiteral("Linked")));
    button->setHover(linkSymbolImage(Qt::black, true, QStringLiteral("Unlink")));
    button->setCircle(Qt::yellow);
    // Hovering counts only in the active window, so this must come before the first enter.
    ASSERT_TRUE(activate(window));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(button->shown().description, QStringLiteral("Linked"));

    enter(*button);
    EXPECT_TRUE(button->hovering());
    EXPECT_EQ(button->shown().description, QStringLiteral("Unlink"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Unlink"));
    const QImage lit = drawn(*button);
    // A 13 wide image centred in the 21 wide button starts at 4, so pixel 2 shows the circle
    // alone.
    EXPECT_EQ(lit.pixelColor(2, 10), QColor(Qt::yellow));

    leave(*button);
    EXPECT_FALSE(button->hovering());
    EXPECT_EQ(button->shown().description, QStringLiteral("Linked"));
    EXPECT_EQ(drawn(*button).pixelColor(2, 10).alpha(), 0);

    // Without a hover image the rest image stays, with the circle.
    button->setHover({});
    enter(*button);
    EXPECT_EQ(button->shown().description, QStringLiteral("Linked"));
    EXPECT_EQ(drawn(*button).pixelColor(2, 10), QColor(Qt::yellow));
    // Moving out of the window ends the hover.
    button->setParent(nullptr);
    EXPECT_FALSE(button->hovering());
    // Without a parent the button is no longer deleted by the window.
    delete button;
}
