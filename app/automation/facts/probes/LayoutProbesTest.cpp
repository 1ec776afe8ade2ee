/*
 * Checks the layout probes and some of the fact helpers against values worked out by hand. Each
 * test builds its own small widgets, documents or images and shows none of them, so the results
 * rest on properties set in the test and on the application's defaults. Qt needs a QApplication
 * before the first widget is made, so one must exist when these tests run.
 */
#include "app/automation/facts/probes/LayoutProbes.h"

#include "app/automation/facts/probes/FactMaps.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/add/AddChipButton.h"
#include "kit/desktop/DesktopColors.h"

#include <QDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

using namespace tf;
using namespace tf::app;

namespace {

// The power branch for a colour with red alone, written out here so that the probe is not compared
// with itself. Green and blue are 0 and add nothing.
double gammaLuminanceOfRed(const QColor& colour)
{
    return 0.2126 * std::pow((colour.redF() + 0.055) / 1.055, 2.4);
}

} // namespace

TEST(LayoutProbes, LuminanceRunsFromBlackToWhiteAndTurnsLinearAtTheOlderThreshold)
{
    EXPECT_DOUBLE_EQ(LayoutProbes::relativeLuminance(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(LayoutProbes::relativeLuminance(Qt::black), 0.0);
    EXPECT_DOUBLE_EQ(LayoutProbes::relativeLuminance(QColor()), 0.0) << "not a colour";
    EXPECT_NEAR(LayoutProbes::relativeLuminance(QColor::fromHsvF(0, 0, 1)), 1.0, 1e-12) << "converted to RGB first";

    // Between 0.03928 and 0.04045 a component is already past the linear part.
    const QColor between = QColor::fromRgbF(0.04f, 0, 0);
    // The expected value is computed from redF() and not from 0.04, because QColor stores
    // components as 16-bit integers and gives back a slightly different number.
    EXPECT_NEAR(LayoutProbes::relativeLuminance(between), gammaLuminanceOfRed(between), 1e-12);
    // Guards the check above: if both formulas agreed at this value, it could not tell which
    // threshold the probe uses.
    EXPECT_GT(std::abs(between.redF() / 12.92 * 0.2126 - gammaLuminanceOfRed(between)), 1e-9)
        << "the two readings differ here";
    // Just under 0.03928, so this one must take the division by 12.92.
    const QColor below = QColor::fromRgbF(0.039f, 0, 0);
    EXPECT_NEAR(LayoutProbes::relativeLuminance(below), 0.2126 * below.redF() / 12.92, 1e-12);
}

TEST(LayoutProbes, ContrastIsTheLighterOverTheDarkerEitherWayRound)
{
    struct Case {
        const char* name;
        QColor a, b;
        double ratio;
    };
    // An invalid colour has the luminance 0, so white against it gives 1.05 / 0.05 = 21, the same
    // as against black.
    const std::vector<Case> cases{
        {"white on black", Qt::white, Qt::black, 21},
        {"black on white", Qt::black, Qt::white, 21},
        {"one colour", QColor(0x33, 0x66, 0x99), QColor(0x33, 0x66, 0x99), 1},
        {"no colour counts as black", QColor(), Qt::white, 21},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(LayoutProbes::contrastRatio(c.a, c.b), c.ratio, 1e-9) << c.name;
    }
}

TEST(LayoutProbes, FrameTextKeepsOneDecimalOnWholeNumbers)
{
    struct Case {
        QRectF rect;
        const char* text;
    };
    // The second row mixes the forms: -0.25 keeps both decimals, 0.1 is not written out to its
    // full binary value, and 1000 gains ".0" without turning into an exponent.
    const std::vector<Case> cases{
        {QRectF(0, 12.5, 30, 4), "(0.0, 12.5, 30.0, 4.0)"},
        {QRectF(-3, -0.25, 0.1, 1000), "(-3.0, -0.25, 0.1, 1000.0)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutProbes::frameText(c.rect), QString::fromUtf8(c.text));
    }
}

TEST(LayoutProbes, ChipFactsCountAFillAsOnlyWhenMoreThanHalfOpaque)
{
    struct Case {
        const char* name;
        std::optional<QColor> fill;
        std::optional<QColor> dashed;
        QColor ink;
        bool filled;
        double contrast;
    };
    // Stored in 16 bits, an alpha of 0.5 becomes 32768, exactly the limit that a fill has to
    // exceed.
    QColor half(Qt::white);
    half.setAlphaF(0.5f);
    QColor overHalf(Qt::white);
    overHalf.setAlphaF(0.51f);
    const std::vector<Case> cases{
        {"clear, outlined", std::nullopt, QColor(Qt::gray), QColor(Qt::white), false, 0},
        {"exactly half opaque", half, std::nullopt, QColor(), false, 0},
        {"just over half, ink unset is black", overHalf, std::nullopt, QColor(), true, 21},
        {"ink on its fill", QColor(Qt::black), std::nullopt, QColor(Qt::white), true, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddChipButton chip;
        chip.setText(QStringLiteral(" \tToday  "));
        chip.setFill(c.fill);
        chip.setDashed(c.dashed);
        // An invalid ink is not set, so the chip keeps its unset one and the probe falls back to
        // black. On the white fill that gives 21, although the fill is only 51% opaque, because
        // contrast ignores alpha.
        if (c.ink.isValid()) {
            chip.setInk(c.ink);
        }
        const QJsonObject facts = LayoutProbes::chipFacts(chip);
        EXPECT_EQ(facts.value("title").toString(), QStringLiteral("Today"));
        EXPECT_EQ(facts.value("dashed").toBool(), c.dashed.has_value());
        EXPECT_EQ(facts.value("filled").toBool(), c.filled);
        EXPECT_NEAR(facts.value("contrast").toDouble(), c.contrast, 1e-9);
        if (!c.filled) {
            EXPECT_EQ(QJsonDocument(QJsonArray{facts.value("contrast")}).toJson(QJsonDocument::Compact), "[0]")
                << "written as the integer 0";
        }
    }
}

TEST(LayoutProbes, WindowsOfOneDescriptionAreDarkOnlyWhenAllOfThemAre)
{
    // Keeps the application's default palette, so the test needs one whose window colour has a
    // lightness of at least 128.
    QWidget light;
    light.setWindowTitle(QStringLiteral("Groceries"));
    QWidget dark;
    dark.setWindowTitle(QStringLiteral("Groceries"));
    QPalette night = dark.palette();
    night.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
    dark.setPalette(night);
    QWidget darkToo;
    darkToo.setWindowTitle(QStringLiteral("Groceries"));
    darkToo.setPalette(night);

    // Makes the pair that booleanFacts takes. The three windows share a title, so their pairs
    // share a key and have to be merged.
    const auto pair = [](const QWidget& window) {
        const LayoutProbes::WindowDescription description = LayoutProbes::windowDescription(window);
        return std::pair<QString, bool>(description.text, description.dark);
    };
    EXPECT_EQ(FactMaps::booleanFacts({pair(dark), pair(light)}), (QJsonObject{{"Groceries", false}}));
    // Both orders are tried because keeping the last value would pass the check above, and keeping
    // the first would pass this one. Only a real AND passes both and the next.
    EXPECT_EQ(FactMaps::booleanFacts({pair(light), pair(dark)}), (QJsonObject{{"Groceries", false}}));
    EXPECT_EQ(FactMaps::booleanFacts({pair(dark), pair(darkToo)}), (QJsonObject{{"Groceries", true}}));
}

TEST(LayoutProbes, AWindowWithoutTitleIsNamedByItsClassAndASheetSaysSo)
{
    QDialog untitled;
    EXPECT_EQ(LayoutProbes::windowDescription(untitled).text, QStringLiteral("QDialog"));
    // Declared before its dialogs and so destroyed after them. Each dialog leaves its parent
    // first, and the parent does not delete an object that lives on the stack.
    QWidget owner;
    QDialog sheet(&owner);
    sheet.setWindowTitle(QStringLiteral("Share"));
    sheet.setWindowModality(Qt::WindowModal);
    EXPECT_EQ(LayoutProbes::windowDescription(sheet).text, QStringLiteral("Share (sheet)"));
    // Same owner and title as the sheet, so the modality alone makes the difference.
    QDialog modal(&owner);
    modal.setWindowTitle(QStringLiteral("Share"));
    modal.setWindowModality(Qt::ApplicationModal);
    EXPECT_EQ(LayoutProbes::windowDescription(modal).text, QStringLiteral("Share")) << "modal for the program";
    AddChipButton chip;
    EXPECT_EQ(LayoutProbes::windowDescription(chip).text, QStringLiteral("AddChipButton")) << "no namespace";
}

TEST(LayoutProbes, TextFactsKeepTheFirstValueAndOrdersKeepTiesAsTheyCame)
{
    EXPECT_EQ(FactMaps::textFacts({{"a", "first"}, {"b", "only"}, {"a", "second"}}),
        (QJsonObject{{"a", "first"}, {"b", "only"}}));
    EXPECT_EQ(FactMaps::booleanFacts({{"a", true}, {"a", true}, {"b", false}}), (QJsonObject{{"a", true}, {"b", false}}));

    // Must be declared before its children, which are stack objects too and have to be destroyed
    // first.
    QWidget row;
    QWidget right(&row);
    QWidget left(&row);
    QWidget leftToo(&row);
    right.move(40, 0);
    left.move(4, 0);
    // Shares its x with left but not its y, which the order must ignore.
    leftToo.move(4, 9);
    EXPECT_EQ(FactMaps::byLeftEdge({&right, &left, &leftToo}), (QList<QWidget*>{&left, &leftToo, &right}));
    // With the tied views swapped in the input, the result swaps as well, so ties follow the input
    // and not y.
    EXPECT_EQ(FactMaps::byLeftEdge({&right, &leftToo, &left}), (QList<QWidget*>{&leftToo, &left, &right}));

    using Pair = std::pair<QString, QRectF>;
    // The middles are 105 for low, 15 for tall and short, and 1 for high. Sorting by top edge
    // would leave tall ahead of high, since both start at 0. The template argument is spelled out
    // because it cannot be deduced from a braced list.
    const std::vector<Pair> sorted = FactMaps::byVerticalMiddle<QString>({{"low", QRectF(0, 100, 10, 10)},
        {"tall", QRectF(0, 0, 10, 30)}, {"short", QRectF(0, 10, 10, 10)}, {"high", QRectF(0, 0, 10, 2)}});
    QStringList names;
    for (const Pair& pair : sorted) {
        names << pair.first;
    }
    EXPECT_EQ(names, (QStringList{"high", "tall", "short", "low"})) << "tall and short share a middle";
}

TEST(LayoutProbes, PasteboardURLsAreTheAddressesInItemOrder)
{
    EXPECT_TRUE(LayoutProbes::pasteboardURLs(nullptr).isEmpty());
    QMimeData items;
    items.setText(QStringLiteral("not an address"));
    EXPECT_TRUE(LayoutProbes::pasteboardURLs(&items).isEmpty());
    // The text set earlier stays in the same data beside the URLs and must not show up in the
    // result.
    items.setUrls({QUrl(QStringLiteral("tallyforge://task/t-2")), QUrl(QStringLiteral("https://example.org/a"))});
    EXPECT_EQ(LayoutProbes::pasteboardURLs(&items),
        (QStringList{"tallyforge://task/t-2", "https://example.org/a"}));
}

TEST(LayoutProbes, TheImageBackgroundFillsTheWholeSizeInThePaintersMode)
{
    QImage clear(6, 4, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    {
        // The inner block destroys the painter, which finishes its drawing before the pixels are
        // read.
        QPainter painter(&clear);
        LayoutProbes::fillImageBackground(painter, clear.size());
    }
    const QColor background = kit::DesktopColors::windowBackground();
    EXPECT_EQ(clear.pixelColor(0, 0).rgb(), background.rgb());
    // (5, 3) is the last pixel of a 6 by 4 image; with (0, 0) above, it shows that the fill
    // reaches both far corners.
    EXPECT_EQ(clear.pixelColor(5, 3).rgb(), background.rgb());

    QImage drawn(6, 4, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::red);
    {
        QPainter painter(&drawn);
        // This mode draws behind existing pixels. The red is opaque, so a fill that respects the
        // mode leaves it unchanged.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        LayoutProbes::fillImageBackground(painter, drawn.size());
    }
    EXPECT_EQ(drawn.pixelColor(2, 2), QColor(Qt::red)) << "drawn behind what is there";
}

TEST(LayoutProbes, TheLinkColourIsTheThemesAndNoColourIsNoLink)
{
    const Palette palette = Palette::make(Appearance::defaultAppearance(), false);
    QTextDocument text;
    QTextCursor cursor(&text);
    QTextCharFormat link;
    // Uses the palette's own link colour, so the test holds whatever that colour is, as long as it
    // is not the plain red used below.
    link.setForeground(themeColor(palette.colors.link));
    cursor.insertText(QStringLiteral("see "));
    cursor.insertText(QStringLiteral("here"), link);
    QTextCharFormat other;
    other.setForeground(QColor(Qt::red));
    cursor.insertText(QStringLiteral("!"), other);
    struct Case {
        int index;
        bool link;
    };
    // "see " takes the indices 0 to 3, "here" 4 to 7 and "!" 8. So 4 and 7 are the two ends of the
    // link, 0 has no colour, 8 has another one, and 99 and -1 lie outside the text.
    for (const Case& c : std::vector<Case>{{0, false}, {4, true}, {7, true}, {8, false}, {99, false}, {-1, false}}) {
        EXPECT_EQ(LayoutProbes::isInLinkColour(c.index, text, palette), c.link) << c.index;
    }
}

TEST(LayoutProbes, OnlyADetailWindowIsOne)
{
    QWidget detail;
    detail.setObjectName(QStringLiteral("DetailWindow"));
    QWidget main;
    // Carries the right object name but has a parent, so isWindow() is what rules it out.
    QWidget inside(&detail);
    inside.setObjectName(QStringLiteral("DetailWindow"));
    EXPECT_TRUE(LayoutProbes::isDetailWindow(&detail));
    EXPECT_FALSE(LayoutProbes::isDetailWindow(&main));
    EXPECT_FALSE(LayoutProbes::isDetailWindow(&inside)) << "not a window";
    EXPECT_FALSE(LayoutProbes::isDetailWindow(nullptr));
}
