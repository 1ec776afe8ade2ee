#include "kit/desktop/Symbols.h"

#include "testing/desktop/HeldGlobalPool.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace tf::kit;

namespace {

// Every symbol name the interface asks for: command bar rows, sidebar nodes,
// list menus, chips, toolbar, detail pane, page editor, settings tabs, due
// date popover, sync status.
const char* const usedNames[] = {
    "arrow.left", "arrow.right", "arrow.right.to.line", "arrow.triangle.2.circlepath", "arrow.up.arrow.down", "at",
    "bell", "bell.badge.fill", "bubble.left", "calendar", "calendar.badge.minus", "calendar.badge.plus",
    "calendar.day.timeline.right", "character.cursor.ibeam", "checkmark", "checkmark.circle", "checkmark.square",
    "chevron.down", "chevron.left", "chevron.right", "chevron.up", "chevron.up.chevron.down", "circle",
    "circle.lefthalf.filled", "clock.arrow.circlepath", "command", "doc", "doc.on.clipboard", "doc.on.doc",
    "doc.text", "ellipsis", "ellipsis.circle", "envelope", "exclamationmark.arrow.triangle.2.circlepath",
    "exclamationmark.bubble", "exclamationmark.icloud", "eye", "folder", "folder.badge.person.crop", "gearshape",
    "globe", "heart", "hexagon", "icloud.slash", "keyboard", "link", "link.badge.plus", "list.bullet",
    "list.number", "magnifyingglass", "mic", "minus", "moon", "paintbrush", "paintpalette", "paperclip", "pencil",
    "person", "person.2", "person.badge.plus", "person.crop.circle", "person.crop.circle.fill", "photo",
    "play.fill", "play.rectangle", "plus", "plus.circle", "plus.circle.fill", "rectangle.3.group",
    "rectangle.portrait.and.arrow.right", "repeat", "sidebar.left", "sparkles", "speaker.wave.2",
    "square.and.arrow.up", "square.and.pencil", "star", "star.fill", "star.slash", "sun.max", "text.alignleft",
    "text.quote", "textformat", "textformat.size", "textformat.size.larger", "trash", "tray", "tray.full",
    "xmark", "xmark.circle",
};

// Counts painted pixels and those of another colour than `tint`.
struct Ink {
    int painted = 0;
    int offTint = 0;
};

Ink inkOf(const QPixmap& pixmap, const QColor& tint)
{
    Ink ink;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) {
                continue;
            }
            ++ink.painted;
            // Partly covered pixels lose a little colour to premultiplication.
            const auto off = [](int a, int b) { return std::abs(a - b) > 3; };
            if (c.alpha() > 200 && (off(c.red(), tint.red()) || off(c.green(), tint.green()) || off(c.blue(), tint.blue()))) {
                ++ink.offTint;
            }
        }
    }
    return ink;
}

} // namespace

TEST(Symbols, EveryNameTheInterfaceUsesDrawsInItsTint)
{
    const QColor tint(200, 40, 90);
    for (const char* name : usedNames) {
        EXPECT_FALSE(Symbols::icon(name).isNull()) << name;
        const QPixmap pixmap = Symbols::pixmap(name, QSize(16, 16), tint);
        ASSERT_FALSE(pixmap.isNull()) << name;
        const Ink ink = inkOf(pixmap, tint);
        EXPECT_GT(ink.painted, 8) << name;
        EXPECT_EQ(ink.offTint, 0) << name;
        EXPECT_TRUE(Symbols::names().contains(name)) << name;
    }
}

TEST(Symbols, AnUnknownNameGivesNothing)
{
    for (const char* name : {"no.such.symbol", "", "tf.history"}) {
        EXPECT_TRUE(Symbols::icon(name).isNull()) << name;
        EXPECT_TRUE(Symbols::pixmap(name, QSize(16, 16), Qt::black).isNull()) << name;
        QImage canvas(16, 16, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        Symbols::paint(painter, canvas.rect(), name, Qt::black);
        painter.end();
        EXPECT_EQ(canvas.pixelColor(8, 8).alpha(), 0) << name;
    }
}

TEST(Symbols, AFilledSymbolKeepsItsMarkClearWhenTinted)
{
    const QPixmap disc = Symbols::pixmap("plus.circle.fill", QSize(32, 32), Qt::blue);
    const QImage image = disc.toImage();
    EXPECT_EQ(image.pixelColor(16, 16).alpha(), 0);      // the plus
    EXPECT_EQ(image.pixelColor(8, 8).alpha(), 255);      // the disc
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);        // outside the disc
}

TEST(Symbols, PaintsAtTheDevicePixelRatio)
{
    const QPixmap sharp = Symbols::pixmap("calendar", QSize(16, 16), Qt::black, 2.0);
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_EQ(sharp.deviceIndependentSize().toSize(), QSize(16, 16));
}

// Symbols are kept once tinted: asking again in another tint, size or
// pixel ratio must still give that tint, size and ratio.
TEST(Symbols, ASymbolAskedAgainComesInTheTintSizeAndRatioAsked)
{
    struct Case {
        QColor tint;
        int side;
        qreal ratio;
    };
    const Case cases[] = {
        {QColor(200, 40, 90), 16, 1.0},
        {QColor(20, 90, 220), 16, 1.0},
        {QColor(200, 40, 90), 20, 1.0},
        {QColor(200, 40, 90), 16, 2.0},
        {QColor(200, 40, 90, 100), 16, 1.0},
    };
    for (const Case& c : cases) {
        const QPixmap pixmap = Symbols::pixmap("star.fill", QSize(c.side, c.side), c.tint, c.ratio);
        EXPECT_EQ(pixmap.size(), QSize(c.side, c.side) * c.ratio) << c.side << '@' << c.ratio;
        EXPECT_EQ(pixmap.devicePixelRatio(), c.ratio);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                strongest = std::max(strongest, image.pixelColor(x, y).alpha());
            }
        }
        EXPECT_NEAR(strongest, c.tint.alpha(), 2) << c.tint.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(inkOf(pixmap, c.tint).offTint, 0) << c.tint.name(QColor::HexArgb).toStdString();
    }
    const Case& first = cases[0];
    const QSize side(first.side, first.side);
    EXPECT_EQ(Symbols::pixmap("star.fill", side, first.tint, first.ratio).cacheKey(),
        Symbols::pixmap("star.fill", side, first.tint, first.ratio).cacheKey())
        << "the same symbol in the same tint is tinted once";
}

// A symbol is tinted the first time at each size and ratio a view asks for
// (Qt keeps its SVG icons' pictures, so its own are emptied first): none may
// wait for Qt's thread pool, and each must be the icon's own picture in the
// tint. Tinted again in another colour, the first keeps its own, and views
// that compare pixmaps by their keys see another.
TEST(Symbols, EachSymbolsFirstTintEndsWhileQtsPoolIsHeldWithThePictureOfItsIcon)
{
    QPixmapCache::clear();
    const QColor tint(30, 60, 230, 200);
    const QColor other(200, 40, 90);
    const auto plain = [&](const QIcon& icon, QSize size, qreal ratio, const QColor& in) {
        QPixmap out = icon.pixmap(size, ratio);
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRect(QPoint(0, 0), out.deviceIndependentSize().toSize()), in);
        return out;
    };
    for (const char* name : usedNames) {
        for (const int side : {12, 16, 20, 32, 64}) {
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(side) + " ratio " + std::to_string(ratio));
                const QIcon icon = Symbols::icon(name);
                QPixmap tinted;
                {
                    tf::testing::HeldGlobalPool held(250);
                    tinted = Symbols::tinted(icon, QSize(side, side), tint, ratio);
                    EXPECT_EQ(held.release(), 0);
                }
                const QPixmap again = Symbols::tinted(icon, QSize(side, side), other, ratio);
                const QPixmap expected = plain(icon, QSize(side, side), ratio, tint);
                EXPECT_EQ(tinted.devicePixelRatio(), expected.devicePixelRatio());
                EXPECT_TRUE(tinted.toImage() == expected.toImage());
                EXPECT_TRUE(again.toImage() == plain(icon, QSize(side, side), ratio, other).toImage());
                EXPECT_NE(again.cacheKey(), tinted.cacheKey());
            }
        }
    }
}
