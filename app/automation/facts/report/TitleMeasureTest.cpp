/*
 * Checks that the quick upper bound never changes the answer about whether a title fits. The first
 * test runs plain and other titles through several fonts and compares fits with the laid-out width
 * at rooms chosen around both limits. The second takes fonts that must give no bound at all, where
 * the answer has to come from laying the title out. Both print the font in use when a check fails.
 */
#include "app/automation/facts/report/TitleMeasure.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace tf::testing {
namespace {

// An empty family leaves the choice of typeface to Qt, so those cases run with whatever font the
// machine resolves.
QFont sized(const QString& family, int pixels, int weight = QFont::Normal, bool italic = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

// Kerned pairs, ligatures, accents, spaces and marks, and titles near a
// hundred characters.
const QStringList plainTitles = {QStringLiteral("Milk"), QStringLiteral("AVAVAV WAWA To Ty Yo LT"),
    QStringLiteral("office affluent ffi ffl fj"), QString::fromUtf8("café crème brûlée Ÿ ǅ ʻokina ß"),
    QStringLiteral("report draft #work"), QString(), QStringLiteral(" "), QStringLiteral("T.T,T;r.y,f)f]"),
    QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"), QStringLiteral("WWWWWWWWWWWWWWWWWWWW"),
    QStringLiteral("Plan the whole spring garden with #seeds, #tools and a long list of chores for the weekend"),
    QString::fromUtf8("«Quoted» ¿Qué? ¡Sí! ½ ¼ ± × ÷ ¶ © ®")};

// Outside the plain range: no bound, the title is laid out.
const QStringList otherTitles = {QString::fromUtf8("😀 grin"), QString::fromUtf8("e\u0301 accent apart"),
    QStringLiteral("soft\u00ADhyphen"), QString::fromUtf8("Ελληνικά"), QString::fromUtf8("日本語のタイトル"),
    QString::fromUtf8("— “curly” ‘single’"),
    QStringLiteral("end\u009C cut")};

// The bound is never below the laid-out width, so that a title it lets
// through fits, and the answer is the one laying the title out gives, at
// every room around either.
TEST(TitleMeasureTest, TheBoundIsNeverBelowTheLaidOutWidthAndTheAnswerIsTheLaidOutOne)
{
    // Sizes from 9 to 40 pixels matter because the allowance beside each character grows with the
    // line height. None of these fonts sets spacing or capitals, so here only the title decides
    // whether there is a bound.
    const std::vector<QFont> fonts = {QFont(), sized(QString(), 15), sized(QString(), 9),
        sized(QStringLiteral("Serif"), 30, QFont::Bold), sized(QStringLiteral("Monospace"), 13, QFont::Normal, true),
        sized(QStringLiteral("Sans"), 40, QFont::Light)};
    constexpr double slack = 4;
    for (const QFont& font : fonts) {
        SCOPED_TRACE(font.toString().toStdString());
        const app::TitleMeasure measure(font);
        for (const QString& title : plainTitles + otherTitles) {
            SCOPED_TRACE(title.toStdString());
            const double width = measure.laidOut(title);
            const std::optional<double> bound = measure.bound(title);
            // Both directions are checked: a plain title must get a bound, the empty one included
            // with a bound of 0, and a title with a single character outside the range must get
            // none.
            EXPECT_EQ(bound.has_value(), plainTitles.contains(title));
            if (bound) {
                EXPECT_GE(*bound, width);
            }
            // Without a bound the last three rooms gather around the laid-out width instead.
            const double most = bound.value_or(width);
            // With a width of 50, a bound of 70 and the slack of 4, the limits are 54 and 74. A
            // room of 54 is too small for the bound but enough for the title, so only laying it
            // out gives the right yes; 74 is met by the bound alone. A 64th is an exact binary
            // fraction, so the step just below a limit is a real one.
            for (const double room : {0.0, width + slack - 1.0 / 64, width + slack, std::ceil(width) + slack,
                     most + slack - 1.0 / 64, most + slack, most + slack + 100}) {
                EXPECT_EQ(measure.fits(title, slack, room), width + slack <= room) << "room " << room;
            }
        }
    }
}

// The title is plain Latin, so the missing bound can only come from the font. With no slack, the
// title must fit a room of exactly its own width and fail one a 64th narrower.
TEST(TitleMeasureTest, AFontThatSpacesItsLettersOrWordsOrChangesTheirCaseHasNoBound)
{
    QFont letters = sized(QString(), 15);
    letters.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    QFont words = sized(QString(), 15);
    words.setWordSpacing(4);
    QFont capitals = sized(QString(), 15);
    capitals.setCapitalization(QFont::AllUppercase);
    for (const QFont& font : {letters, words, capitals}) {
        SCOPED_TRACE(font.toString().toStdString());
        const app::TitleMeasure measure(font);
        EXPECT_EQ(measure.bound(QStringLiteral("milk and eggs")), std::nullopt);
        const double width = measure.laidOut(QStringLiteral("milk and eggs"));
        EXPECT_TRUE(measure.fits(QStringLiteral("milk and eggs"), 0, width));
        EXPECT_FALSE(measure.fits(QStringLiteral("milk and eggs"), 0, width - 1.0 / 64));
    }
}

} // namespace
} // namespace tf::testing
