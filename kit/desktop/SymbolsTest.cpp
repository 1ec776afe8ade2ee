#include "kit/desktop/Symbols.h"

#include "kit/desktop/ApplicationPalette.h"
#include "testing/desktop/HeldGlobalPool.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// A menu's symbols are drawn in its texts' colours as the palette stands when
// they are drawn: a theme's black symbols would vanish on a dark menu.
TEST(Symbols, AMenuSymbolIsDrawnInTheInkOfTheApplicationsPaletteOfTheMoment)
{
    struct Case {
        QIcon::Mode mode;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    const Case cases[] = {
        {QIcon::Normal, QPalette::Active, QPalette::Text},
        {QIcon::Active, QPalette::Active, QPalette::HighlightedText},
        {QIcon::Selected, QPalette::Active, QPalette::HighlightedText},
        {QIcon::Disabled, QPalette::Disabled, QPalette::Text},
    };
    const QIcon icon = Symbols::inkIcon("doc.on.doc");
    ASSERT_FALSE(icon.isNull());
    for (const bool dark : {false, true}) {
        ApplicationPalette::show(dark);
        const QPalette palette = QGuiApplication::palette();
        for (const Case& c : cases) {
            const QColor ink = palette.color(c.group, c.role);
            const QPixmap drawn = icon.pixmap(QSize(16, 16), 2.0, c.mode);
            EXPECT_EQ(drawn.size(), QSize(32, 32)) << dark << c.mode;
            const Ink found = inkOf(drawn, ink);
            EXPECT_GT(found.painted, 32) << dark << c.mode;
            EXPECT_EQ(found.offTint, 0) << dark << c.mode << " " << ink.name().toStdString();
        }
    }
    ApplicationPalette::show(false);
    EXPECT_TRUE(Symbols::inkIcon("no.such.symbol").isNull());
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

namespace {

void writeThemeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A star of ten points (two hundred spans' worth of edges at 64 pixels), a
// ring, and a square picture: each file draws its own shape, so a file
// other than Qt's choice shows.
const QByteArray starSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><path d="M8 0.5 L9.8 5.6 L15.2 5.6 L10.9 8.9 L12.5 14.2 L8 11 L3.5 14.2 L5.1 8.9 L0.8 5.6 L6.2 5.6 Z" fill="#000" fill-opacity="0.8"/></svg>)";
const QByteArray ringSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><circle cx="12" cy="12" r="9" fill="none" stroke="#000" stroke-width="3"/></svg>)";

QByteArray squarePng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(QRect(side / 4, side / 4, side / 2, side / 2), QColor(0, 0, 0, 180));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A theme of our own in a temporary folder, in place of the desktop's for
// one test.
class ThemeOfOurOwn {
public:
    explicit ThemeOfOurOwn(const QString& name)
        : name_(name), paths_(QIcon::themeSearchPaths()), theme_(QIcon::themeName()), fallback_(QIcon::fallbackThemeName())
    {
        QIcon::setThemeSearchPaths({folder_.path()});
        QIcon::setThemeName(name);
        QIcon::setFallbackThemeName(QString());
    }
    ThemeOfOurOwn(const ThemeOfOurOwn&) = delete;
    ThemeOfOurOwn& operator=(const ThemeOfOurOwn&) = delete;
    ~ThemeOfOurOwn()
    {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setThemeName(theme_);
        QIcon::setFallbackThemeName(fallback_);
    }

    QString path(const QString& inTheme) const { return folder_.path() + QLatin1Char('/') + name_ + QLatin1Char('/') + inTheme; }

private:
    QTemporaryDir folder_;
    QString name_;
    QStringList paths_;
    QString theme_;
    QString fallback_;
};

} // namespace

// Themes of other makers: pictures at a few sizes, and a name in several
// files (an SVG of its own at one size, a picture at another, one SVG for
// all the rest). At each size and ratio Qt takes one of them; the tint of
// that one must end while Qt's pool is held, with Qt's own picture.
TEST(Symbols, ASymbolOfSeveralFilesOrPicturesEndsWhileQtsPoolIsHeldWithThePictureOfItsIcon)
{
    struct Theme {
        const char* name;
        QByteArray index;
        std::vector<std::pair<const char*, QByteArray>> files;
    };
    const Theme themes[] = {
        {"TfPictures",
         "[Icon Theme]\nName=TfPictures\nDirectories=16x16/actions,24x24/actions,32x32/actions,48x48/actions\n"
         "[16x16/actions]\nSize=16\nType=Fixed\n[24x24/actions]\nSize=24\nType=Fixed\n"
         "[32x32/actions]\nSize=32\nType=Fixed\n[48x48/actions]\nSize=48\nType=Fixed\n",
         {{"16x16/actions/tf-probe.png", squarePng(16)}, {"24x24/actions/tf-probe.png", squarePng(24)},
          {"32x32/actions/tf-probe.png", squarePng(32)}, {"48x48/actions/tf-probe.png", squarePng(48)}}},
        {"TfSeveral",
         "[Icon Theme]\nName=TfSeveral\nDirectories=16x16/actions,24x24/actions,scalable/actions\n"
         "[16x16/actions]\nSize=16\nType=Fixed\n[24x24/actions]\nSize=24\nType=Fixed\n"
         "[scalable/actions]\nSize=16\nType=Scalable\nMinSize=8\nMaxSize=512\n",
         {{"16x16/actions/tf-probe.png", squarePng(16)}, {"24x24/actions/tf-probe.svg", ringSvg},
          {"scalable/actions/tf-probe.svg", starSvg}}},
    };
    const QColor tint(30, 60, 230, 200);
    for (const Theme& t : themes) {
        const ThemeOfOurOwn theme(QString::fromLatin1(t.name));
        writeThemeFile(theme.path(QStringLiteral("index.theme")), t.index);
        for (const auto& [file, bytes] : t.files) {
            writeThemeFile(theme.path(QString::fromLatin1(file)), bytes);
        }
        QPixmapCache::clear();
        const QIcon icon = QIcon::fromTheme(QStringLiteral("tf-probe"));
        ASSERT_FALSE(icon.isNull()) << t.name;
        for (const int side : {12, 16, 20, 24, 32, 64}) {
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(side) + " ratio " + std::to_string(ratio));
                QPixmap tinted;
                {
                    tf::testing::HeldGlobalPool held(250);
                    tinted = Symbols::tinted(icon, QSize(side, side), tint, ratio);
                    EXPECT_EQ(held.release(), 0);
                }
                QPixmap expected = icon.pixmap(QSize(side, side), ratio);
                {
                    QPainter painter(&expected);
                    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
                    painter.fillRect(QRect(QPoint(0, 0), expected.deviceIndependentSize().toSize()), tint);
                }
                EXPECT_EQ(tinted.devicePixelRatio(), expected.devicePixelRatio());
                EXPECT_TRUE(tinted.toImage() == expected.toImage());
            }
        }
    }
}
