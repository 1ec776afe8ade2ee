/*
 * Runs one table of colour texts through the plain parse and then through the cache, expecting the
 * same colours from both. The palette's text colour is set to a known value while the table runs,
 * so a fallback can be told from a parsed colour. The cache test then changes the palette and
 * plants a wrong colour, to show that a text already looked up is not parsed again.
 */
#include "app/shell/ThemeColor.h"

#include "testing/desktop/PaletteColor.h"

#include <gtest/gtest.h>

namespace tf::app {
namespace {

// A label colour no case gives by accident.
const QColor label(0x12, 0x34, 0x56);

struct Case {
    const char* text;
    QColor rgb; // alpha from `alpha`
    double alpha;
};

// In "#GG8000" the pair that is not hexadecimal counts as 0 and the other pairs still stand. The
// "hsla" row shows that the word is ignored and that only the first parentheses are read. Rows
// expecting label have the wrong count of numbers, too few digits or no parentheses.
const Case cases[] = {
    {"#FFFFFF", QColor(255, 255, 255), 1},
    {"#ff0000", QColor(255, 0, 0), 1},
    {"#00Ff7f", QColor(0, 255, 127), 1},
    {"#FF000080", QColor(255, 0, 0), 1},
    {"#GG8000", QColor(0, 128, 0), 1},
    {"#FFF", label, 1},
    {"rgba(0,0,0,0.35)", QColor(0, 0, 0), 0.35},
    {"rgba( 10 , 20 , 30 , 1 )", QColor(10, 20, 30), 1},
    {"rgba(\t10,20,30,0.5\t)", QColor(10, 20, 30), 0.5},
    {"rgba(10,x,20,30,0.5)", QColor(10, 20, 30), 0.5},
    {"rgba(10,,20,30,1)", QColor(10, 20, 30), 1},
    {"(1,2,3,0.5", QColor(1, 2, 3), 0.5},
    {"hsla(1,2,3,0.5) (9,9,9,9)", QColor(1, 2, 3), 0.5},
    {"rgba(1,2,3)", label, 1},
    {"rgba(1,2,3,4,0.5)", label, 1},
    {"rgba(1 2,3,4,0.5)", label, 1},
    {"blue", label, 1},
    {"", label, 1},
};

void expectColour(const QColor& got, const Case& c)
{
    EXPECT_EQ(got.red(), c.rgb.red()) << c.text;
    EXPECT_EQ(got.green(), c.rgb.green()) << c.text;
    EXPECT_EQ(got.blue(), c.rgb.blue()) << c.text;
    // Alpha is compared loosely because QColor stores it in 16 bits: 0.35 is kept as 22937 of
    // 65535, which reads back as about 0.349996.
    EXPECT_NEAR(got.alphaF(), c.alpha, 1e-4) << c.text;
}

TEST(ThemeColor, HexAndParenthesisedTextsElseTheLabelColour)
{
    testing::PaletteColor labelColor(QPalette::WindowText, label);
    for (const Case& c : cases) {
        expectColour(parseThemeColor(QString::fromUtf8(c.text)), c);
    }
}

TEST(ThemeColor, TheCacheGivesTheSameColoursAndMakesEachOnce)
{
    {
        // The cache outlives this test, so the fallback texts must be looked up first under this
        // palette; one cached earlier under another label colour would fail here.
        testing::PaletteColor labelColor(QPalette::WindowText, label);
        for (const Case& c : cases) {
            expectColour(themeColor(QString::fromUtf8(c.text)), c);
            EXPECT_TRUE(themeColorCache().contains(QString::fromUtf8(c.text))) << c.text;
        }
    }
    // Made once: a later label colour does not reach texts already made.
    testing::PaletteColor other(QPalette::WindowText, QColor(0x65, 0x43, 0x21));
    EXPECT_EQ(themeColor(QStringLiteral("blue")), label);
    EXPECT_EQ(parseThemeColor(QStringLiteral("blue")), QColor(0x65, 0x43, 0x21));
    // And a text in the cache is not parsed again.
    themeColorCache().insert(QStringLiteral("#010203"), Qt::magenta);
    // No case uses this text, which matters because the planted magenta stays in the cache for the
    // rest of the process.
    EXPECT_EQ(themeColor(QStringLiteral("#010203")), QColor(Qt::magenta));
}

} // namespace
} // namespace tf::app
