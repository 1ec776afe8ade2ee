/*
 * Checks the sizes, hit zones and painted pixels of the drawn controls, and the key a palette
 * gives its look. Most tests give a control a fixed size and plain colours, render it, and read
 * single pixels or the bounds of its ink. Expected widths are measured with the control's own
 * font, so they don't depend on which font is installed. Pictures drawn at scale 2 are in device
 * pixels, twice the logical coordinates.
 */
#include "app/shell/Palette.h"
#include "app/views/controls/CardView.h"
#include "app/views/controls/ChipLabel.h"
#include "app/views/controls/CountChip.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/PillButton.h"
#include "app/views/controls/SplitPillButton.h"
#include "kit/desktop/DesktopColors.h"
#include "testing/app/WidgetPixels.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// White, so that blue pixels in a picture can only come from the button's tint.
QIcon squareIcon()
{
    QPixmap square(16, 16);
    square.fill(Qt::white);
    return QIcon(square);
}

// Faint edge pixels must not widen the measured bounds, so a pixel counts only when it is more
// than half opaque and clearly blue.
bool isBlue(const QColor& c)
{
    return c.alpha() > 128 && c.blue() > 200 && c.red() < 60;
}

} // namespace

TEST(SplitPillButton, TheLast22PixelsAskForTheMenuAndEverythingElseIsTheButton)
{
    QWidget window;
    auto* pill = new SplitPillButton(&window);
    pill->setText(QStringLiteral("Today"));
    pill->resize(120, SplitPillButton::intrinsicHeight);
    window.show();
    QSignalSpy clicked(pill, &QAbstractButton::clicked);
    int menus = 0;
    pill->setShowMenu([&](SplitPillButton& from) {
        EXPECT_EQ(&from, pill);
        ++menus;
    });
    struct Case {
        int x;
        int clicks;
        int menus;
    };
    // The counts are running totals, so the order of the cases matters. At 120 wide the menu zone
    // starts at 120 − 22 = 98: 97 is the button's last pixel, 98 and 119 the menu's first and
    // last.
    const Case cases[] = {{10, 1, 0}, {97, 2, 0}, {98, 2, 1}, {119, 2, 2}};
    for (const Case& c : cases) {
        QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(c.x, 13));
        EXPECT_EQ(clicked.count(), c.clicks) << c.x;
        EXPECT_EQ(menus, c.menus) << c.x;
    }

    pill->setShowMenu(nullptr);
    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(100, 13));
    // Still the 2 left by the clicks at 10 and 97, so this click doesn't fall through to the
    // button either.
    EXPECT_EQ(clicked.count(), 2) << "the menu zone without a menu does nothing";

    int assisted = 0;
    pill->setShowMenu([&](SplitPillButton&) { ++assisted; });
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pill);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // The action carries no position, so the menu has to open without the mouse's zone test.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_EQ(assisted, 1);
    // No accessible name was set, so the title is read out.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Today"));
}

TEST(SplitPillButton, WithoutATitleColourTheDividerAndChevronTakeTheSecondaryLabel)
{
    QWidget window;
    auto* pill = new SplitPillButton(&window);
    // Without a fill, the alpha of a pixel read below is that of the divider or chevron alone.
    pill->setFill(Qt::transparent);
    pill->resize(120, SplitPillButton::intrinsicHeight);
    window.show();
    const QFontMetricsF metrics(pill->font());
    // No title, 20 pixels of room and the 22-pixel menu zone make 42; a title adds its width,
    // rounded up, to the same 42.
    EXPECT_EQ(pill->sizeHint(), QSize(0 + 20 + 22, 26));
    pill->setText(QStringLiteral("Today"));
    EXPECT_EQ(pill->sizeHint().width(), int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Today")))) + 42);

    const QColor secondary = kit::DesktopColors::secondaryLabel();
    struct Case {
        std::optional<QColor> title;
        QColor ink;
    };
    const Case cases[] = {{std::nullopt, secondary}, {QColor(Qt::red), QColor(Qt::red)}};
    for (const Case& c : cases) {
        pill->setTitleColor(c.title);
        const QImage image = drawn(*pill);
        // The divider: one device pixel at x = 98, from 7 to 19, at 35 %.
        const QColor divider = image.pixelColor(98, 13);
        // The tolerance covers 8-bit alpha: 0.35 × 255 is 89.25, stored as 89, which reads back as
        // 0.349.
        EXPECT_NEAR(divider.alphaF(), 0.35, 0.01);
        // `rgb()` leaves the alpha out, so the faint divider can be compared with its full ink.
        EXPECT_EQ(divider.rgb(), c.ink.rgb());
        EXPECT_EQ(image.pixelColor(97, 13).alpha(), 0);
        EXPECT_EQ(image.pixelColor(98, 5).alpha(), 0);
        // The chevron's tip, pointing down below the middle line.
        const QColor tip = image.pixelColor(108, 14);
        EXPECT_GT(tip.alpha(), 0);
        EXPECT_EQ(tip.rgb(), c.ink.rgb());
        // Above the tip, the space between the chevron's arms stays empty.
        EXPECT_EQ(image.pixelColor(108, 10).alpha(), 0);
    }
}

TEST(GlassButton, ACircleShowsItsIconAloneScaledByTheButtonsSmallerSide)
{
    struct Case {
        QSize bounds;
        QRect image; // where the tinted icon lands, none: nothing
    };
    // Each visible icon is centred: in the 20×40 button, 6 + 4 = 10 across and 16 + 4 = 20 down.
    // That narrow button halves the 16-pixel icon to 8, while the 40×20 one keeps it whole. The
    // last two have no room for an icon and expect an empty rectangle.
    const Case cases[] = {
        {{30, 30}, {7, 7, 16, 16}},
        {{20, 40}, {6, 16, 8, 8}},
        {{40, 20}, {12, 2, 16, 16}},
        {{1, 200}, {}},
        {{0, 0}, {}},
    };
    for (const Case& c : cases) {
        GlassButton button;
        button.setCircle(true);
        button.setIcon(squareIcon());
        button.setIconSize(QSize(16, 16));
        // With glass and border transparent, the tinted icon is the only ink.
        button.setGlass(Qt::transparent);
        button.setBorder(Qt::transparent);
        button.setInk(Qt::blue);
        button.resize(c.bounds);
        // A button without area has nothing to render, so it skips the drawing and counts as
        // showing no icon.
        const QImage image = c.bounds.isEmpty() ? QImage() : drawn(button, 2);
        const QRect ink = image.isNull() ? QRect() : pixelBounds(image, isBlue);
        // Back to logical pixels: in the 30×30 case, ink starting at 14 and 32 wide becomes 7 and
        // 16.
        const QRect logical = ink.isNull() ? QRect() : QRect(ink.topLeft() / 2, ink.size() / 2);
        EXPECT_EQ(logical, c.image) << c.bounds.width() << "×" << c.bounds.height();
    }
}

TEST(GlassButton, WithoutATitleItIsACircleOfTheSmallerSideLessOneAndATitleWidens)
{
    GlassButton button;
    button.setGlass(Qt::red);
    button.setBorder(Qt::transparent);
    button.resize(60, 30);
    const QImage image = drawn(button, 2);
    // Row 30 is the middle of a picture 120×60 device pixels large, and column 60 below is its
    // middle too. Halved, both lengths must be 29, the smaller side of 30 less one.
    const double across = coverage(image, QRect(0, 30, 120, 1)) / 2; // the middle row
    const double down = coverage(image, QRect(60, 0, 1, 60)) / 2;
    EXPECT_NEAR(across, 29, 0.1);
    EXPECT_NEAR(down, 29, 0.1);
    // A circle 29 wide, centred in 60, starts at 15.5, which is device pixel 31. Pixel 28 lies
    // outside it, but a shape filling the button's width would cover it.
    EXPECT_EQ(image.pixelColor(2 * 15 - 2, 30).alpha(), 0);

    // Taken before the title is set, so the comparison below shows just what a title adds: its
    // width and 24 pixels.
    const QSize untitled = button.sizeHint();
    button.setText(QStringLiteral("Share"));
    const int titleWidth = int(std::ceil(QFontMetricsF(button.font()).horizontalAdvance(QStringLiteral("Share"))));
    EXPECT_EQ(button.sizeHint().width(), untitled.width() + titleWidth + 24);
}

TEST(CountChip, ItsWidthIsTheSymbolTheTextAndTheirRoomRoundedUp)
{
    // The second name has no symbol behind it: the chip then leaves out both the symbol and its
    // gap.
    for (const char* symbol : {"checkmark.square", "no.such.symbol"}) {
        CountChip chip;
        chip.setSymbol(QString::fromLatin1(symbol));
        chip.setText(QStringLiteral("3"));
        chip.setInk(Qt::blue);
        chip.resize(chip.sizeHint());
        const double text = QFontMetricsF(chip.font()).horizontalAdvance(QStringLiteral("3"));
        const bool known = QString::fromLatin1(symbol) == QStringLiteral("checkmark.square");
        ASSERT_EQ(chip.symbolSide() > 0, known) << symbol;
        EXPECT_EQ(chip.font().pixelSize(), 12);
        EXPECT_EQ(chip.symbolSide(), known ? 11 : 0);
        // Symbol 11, gap 4 and 8 pixels at either end. A digit 6.6 wide gives 37.6, so 38 with the
        // symbol, and 22.6, so 23, without.
        const double width = known ? text + 11 + 4 + 16 : text + 16;
        EXPECT_EQ(chip.sizeHint(), QSize(int(std::ceil(width)), 22)) << symbol;
        const QRect ink = pixelBounds(drawn(chip), [](const QColor& c) { return c.alpha() > 100; });
        if (known) {
            EXPECT_EQ(ink.left(), 8) << "the symbol starts 8 in";
        } else {
            // A digit's own side bearing can push its first ink slightly to the right, so 8 and 9
            // both pass.
            EXPECT_GE(ink.left(), 8) << "the text starts 8 in";
            EXPECT_LT(ink.left(), 10);
        }
    }
    CountChip chip;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&chip);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    // Set after the interface was fetched, which shows that the name is read at the time of
    // asking.
    chip.setAccessibleName(QStringLiteral("3 subtasks"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("3 subtasks"));
}

TEST(ChipAndPill, SizesFollowTheirContent)
{
    ChipLabel chip;
    chip.setText(QStringLiteral("Tomorrow"));
    // A plain label with the same text is the yardstick; the chip adds 7 pixels on either side.
    QLabel plain(QStringLiteral("Tomorrow"));
    EXPECT_EQ(chip.sizeHint(), QSize(plain.sizeHint().width() + 14, 22));
    EXPECT_EQ(chip.alignment(), Qt::AlignCenter);
    EXPECT_EQ(chip.textFormat(), Qt::PlainText);

    PillButton pill;
    pill.setText(QStringLiteral("Share"));
    const int title = int(std::ceil(QFontMetricsF(pill.font()).horizontalAdvance(QStringLiteral("Share"))));
    EXPECT_EQ(pill.sizeHint(), QSize(title + 20, 26));
    // Nothing here resizes the pill, so it has taken this height by itself.
    EXPECT_EQ(pill.height(), 26);
}

TEST(FieldWell, TheCornerIsTheRadiusUpToHalfTheInsetHeight)
{
    // Draws the expected shape at the same size and scale, so whole pictures can be compared
    // exactly. The one-pixel inset leaves a height of 28, which limits the corner to 14.
    const auto reference = [](double corner) {
        QImage image(QSize(100, 30) * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(1, 1, 98, 28), corner, corner);
        painter.fillPath(path, Qt::red);
        return image;
    };
    struct Case {
        double radius;
        double corner;
    };
    // A radius of 20 is more than half of 28 and is held to 14; 10 and 4 fit and stay as they are.
    for (const Case& c : {Case{10, 10}, Case{20, 14}, Case{4, 4}}) {
        FieldWell well;
        well.setFill(Qt::red);
        well.setRadius(c.radius);
        well.resize(100, 30);
        const QImage image = drawn(well, 2);
        EXPECT_EQ(image, reference(c.corner)) << c.radius;
        // A corner 2 pixels larger has to look different, or the match above would prove little.
        EXPECT_NE(image, reference(c.corner + 2)) << c.radius;
    }

    FieldWell ringed;
    ringed.setFill(Qt::transparent);
    ringed.setRing(QColor(Qt::blue));
    ringed.resize(100, 30);
    const QImage ring = drawn(ringed);
    // Two pixels wide and centred on the edge at 1, the ring covers rows 0 and 1. Row 15 stays
    // empty because the fill is transparent.
    EXPECT_GT(ring.pixelColor(50, 1).alpha(), 200) << "a 2-pixel ring on the inset edge";
    EXPECT_EQ(ring.pixelColor(50, 15).alpha(), 0);
}

TEST(CardView, TheShadowShowsOnlyWhileShadowedWithTheLookAtThatTime)
{
    QWidget backdrop;
    // The backdrop has to be opaque white, so that a shadow shows as darker pixels in the grabbed
    // picture.
    backdrop.setAutoFillBackground(true);
    QPalette white = backdrop.palette();
    white.setColor(QPalette::Window, Qt::white);
    backdrop.setPalette(white);
    backdrop.resize(120, 80);
    auto* card = new CardView(&backdrop);
    card->setGeometry(10, 10, 100, 50);
    // White on white without a border, the card itself adds nothing dark.
    card->setFill(Qt::white);
    card->setBorder(Qt::transparent);
    // The card covers rows 10 to 59, so this is the first pixel below the middle of its lower
    // edge.
    const auto below = [&] { return backdrop.grab().toImage().pixelColor(60, 60); };

    card->setShadowLook({0.5f, 1.5, -1});
    EXPECT_EQ(card->shadow(), nullptr) << "not shadowed: no shadow whatever the look";
    EXPECT_EQ(below(), QColor(Qt::white));

    card->setShadowed(true);
    ASSERT_NE(card->shadow(), nullptr);
    EXPECT_NEAR(card->shadow()->color().alphaF(), 0.5, 0.01);
    EXPECT_EQ(card->shadow()->offset(), QPointF(0, 1)) << "a layer's −1 is one pixel below";
    EXPECT_DOUBLE_EQ(card->shadow()->blurRadius(), 1.5);
    EXPECT_LT(below().lightness(), 235);

    card->setShadowLook({0.05f, 4, -3});
    EXPECT_NEAR(card->shadow()->color().alphaF(), 0.5, 0.01) << "a new look waits for updateShadow()";
    card->updateShadow();
    EXPECT_NEAR(card->shadow()->color().alphaF(), 0.05, 0.01);
    EXPECT_EQ(card->shadow()->offset(), QPointF(0, 3));

    card->setShadowed(false);
    EXPECT_EQ(card->shadow(), nullptr);
    EXPECT_EQ(below(), QColor(Qt::white));
    EXPECT_FALSE(card->drawnTheme());
    card->setDrawnTheme(QStringLiteral("Classic/rounded/light"));
    // Read through the base class, to show that the card's override answers there too.
    EXPECT_EQ(static_cast<const ThemeDrawn&>(*card).drawnTheme(), QStringLiteral("Classic/rounded/light"));
}

TEST(Palette, TheDrawnKeyNamesThemeFontAndShade)
{
    // Each call builds a fresh palette from the theme that `named` gives for no name, expected to
    // be "Classic".
    const auto key = [](const char* font, Appearance::Mode mode, bool systemDark) {
        return Palette::make(Appearance(Theme::named(std::nullopt), mode, QString::fromLatin1(font), true), systemDark)
            .drawnKey();
    };
    using Mode = Appearance::Mode;
    struct Case {
        QString key;
        const char* expected;
    };
    // The system's shade counts only in `Mode::system`: there a dark system gives "dark", while
    // `Mode::light` stays "light" under one and `Mode::dark` needs none.
    const Case cases[] = {
        {key("rounded", Mode::light, false), "Classic/rounded/light"},
        {key("serif", Mode::light, false), "Classic/serif/light"},
        {key("rounded", Mode::system, false), "Classic/rounded/light"},
        {key("rounded", Mode::system, true), "Classic/rounded/dark"},
        {key("rounded", Mode::light, true), "Classic/rounded/light"},
        {key("mono", Mode::dark, false), "Classic/mono/dark"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, QString::fromLatin1(c.expected));
    }
    // The last theme's name is read, not written out, so the check survives changes to the list;
    // only the name and font are compared.
    const Theme& other = Theme::all().back();
    EXPECT_TRUE(Palette::make(Appearance(other, Mode::light, "grotesk", true), false)
                    .drawnKey()
                    .startsWith(other.name + QStringLiteral("/grotesk/")));
}
