/*
 * Paints day cells and the switch into images and checks the pixels. The cell tests fill a grid,
 * take the image of one cell at twice the logical size and search small areas of it for a palette
 * colour. The switch test draws at single size and reads pixels at fixed points. Colours are
 * compared channel by channel within a tolerance, so a slight blend at an antialiased edge does
 * not decide the outcome.
 */
#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/due/WhenSwitch.h"
#include "app/shell/ThemeColor.h"
#include "kit/desktop/DesktopColors.h"
#include "testing/app/MonthGridFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Some nearly opaque pixel of `area` (logical pixels) is this colour.
bool shows(const QImage& image, const QRectF& area, const QColor& colour, int tolerance = 24)
{
    // Areas are logical, image pixels physical: at ratio 2, circleSpot (6, 12.5, 2, 2) becomes the
    // pixels (12, 25, 4, 4). Cutting to the image keeps pixelColor in range; an area wholly
    // outside leaves nothing to loop over and gives false.
    const qreal r = image.devicePixelRatio();
    const QRect pixels = QRect(int(area.left() * r), int(area.top() * r), int(area.width() * r), int(area.height() * r))
                         & image.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alphaF() > 0.9 && near(c, colour, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

QColor token(const Palette& palette, QString ColorSet::Colors::*field)
{
    return themeColor(palette.colors.*field);
}

// The cell's middle, where its number is drawn, and a spot inside its circle
// left of the number.
constexpr QRectF numberArea(10, 7, 14, 13);
// These spots fit a cell of 34 by 27, whose middle is (17, 13.5); the drawing test asserts that
// size before it uses them.
constexpr QRectF circleSpot(6, 12.5, 2, 2);
constexpr QRectF ringSpot(3.5, 12, 1.5, 3);

} // namespace

using CellDrawing = MonthGridFixture;

TEST_F(CellDrawing, EachMarkDrawsItsCircleRingAndNumberColour)
{
    due = QStringLiteral("2026-03-18");
    // Has to come before the fill, because the grid works out which days are past only while
    // filling.
    grid->setEarliest(QStringLiteral("2026-03-05"));
    show(QStringLiteral("2026-03-01"));
    ASSERT_TRUE(shown());
    ASSERT_EQ(grid->days()[0]->size(), QSize(34, 27));

    const QColor solid = token(palette, &ColorSet::Colors::solidBase);
    const QColor onSolid = token(palette, &ColorSet::Colors::onSolid);
    const QColor primary = token(palette, &ColorSet::Colors::fgPrimary);
    const QColor tertiary = token(palette, &ColorSet::Colors::fgTertiary);

    const QImage dueCell = drawn(*cellOf(*grid, *due), 2);
    EXPECT_TRUE(shows(dueCell, circleSpot, solid)) << "the due day sits in a filled circle";
    EXPECT_TRUE(shows(dueCell, numberArea, onSolid));

    const QImage todayCell = drawn(*cellOf(*grid, today), 2);
    EXPECT_FALSE(shows(todayCell, circleSpot, solid)) << "today has no circle";
    EXPECT_TRUE(shows(todayCell, numberArea, solid)) << "today's number takes the solid colour";

    const QImage plain = drawn(*cellOf(*grid, QStringLiteral("2026-03-20")), 2);
    EXPECT_TRUE(shows(plain, numberArea, primary));
    EXPECT_FALSE(shows(plain, circleSpot, solid));

    // 27 February is both outside the month and before the earliest day; 2 March is in the month
    // and only past.
    for (const char* dimmed : {"2026-02-27", "2026-03-02"}) {
        const QImage image = drawn(*cellOf(*grid, QLatin1String(dimmed)), 2);
        EXPECT_TRUE(shows(image, numberArea, tertiary)) << dimmed;
        // The narrow tolerance keeps a tertiary pixel from counting as the primary colour.
        EXPECT_FALSE(shows(image, numberArea, primary, 8)) << dimmed;
    }

    DayCell* focused = cellOf(*grid, QStringLiteral("2026-03-20"));
    // Looked for before the focus is set as well, so the accent colour found afterwards must come
    // from the focus.
    EXPECT_FALSE(shows(drawn(*focused, 2), ringSpot, kit::DesktopColors::controlAccent(), 40));
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());
    EXPECT_TRUE(shows(drawn(*focused, 2), ringSpot, kit::DesktopColors::controlAccent(), 40)) << "the focus ring";
}

TEST_F(CellDrawing, ACellDrawsNothingBeforeItsFirstFilling)
{
    // This grid never gets a show() call, so its cells hold no marks; the empty rectangle means no
    // pixel was painted at all.
    MonthGrid fresh;
    fresh.resize(238, fresh.height());
    const QImage image = drawn(*fresh.days()[0], 2);
    EXPECT_EQ(pixelBounds(image, [](const QColor& c) { return c.alpha() > 0; }), QRect());
}

TEST(WhenSwitchDrawing, TheTrackStaysTwentyHighAndCentredWithTheKnobAtItsEnd)
{
    WhenSwitch toggle;
    EXPECT_EQ(toggle.sizeHint(), QSize(36, 20));
    EXPECT_TRUE(toggle.testAttribute(Qt::WA_TransparentForMouseEvents)) << "no input of its own";
    const QColor green(40, 170, 60);
    toggle.setFill(green);
    // Four pixels taller than the track, so centring leaves two free above and below: rows 2 to
    // 21.
    toggle.resize(36, 24);
    for (bool on : {false, true}) {
        toggle.setOn(on);
        const QImage image = drawn(toggle, 1);
        const QRect track = pixelBounds(image, [&green](const QColor& c) { return c.alpha() > 200 && near(c, green, 8); });
        EXPECT_EQ(track.top(), 2) << on;
        EXPECT_EQ(track.bottom(), 21) << on;
        EXPECT_EQ(image.pixelColor(18, 0).alpha(), 0);
        // The knob is 16 wide and keeps 2 from the end, so its centre is at x 10 when off and 26
        // when on.
        const QPoint knob = on ? QPoint(26, 12) : QPoint(10, 12);
        const QPoint bare = on ? QPoint(8, 12) : QPoint(28, 12);
        EXPECT_TRUE(near(image.pixelColor(knob), Qt::white, 4)) << on;
        EXPECT_TRUE(near(image.pixelColor(bare), green, 8)) << on;
        const QColor shade = image.pixelColor(knob.x(), 21);
        EXPECT_LT(shade.lightness(), image.pixelColor(18, 21).lightness()) << "the knob's shadow falls below it";
    }
    // The loop ended with the switch on, hence the right-hand place: 36 - 2 - 16 = 18.
    EXPECT_EQ(toggle.knobRect(), QRectF(18, 4, 16, 16));
}
