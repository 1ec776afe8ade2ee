/*
 * Feeds texts through escapeText and line, parses the bytes with an independent reader and
 * compares the unescaped value with the expected one, then counts CRLFs directly to pin the exact
 * fold boundary.
 */
#include "server/handlers/ICalendar.h"
#include "testing/server/ICalendarReader.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// Each value survives escaping and folding exactly, read back by a reader
// that refuses long lines, cut UTF-8 and stray separators.
TEST(ICalendar, TextRoundTripsThroughEscapingAndFolding)
{
    const QString e = QStringLiteral("\u00e9");
    const QString emoji = QStringLiteral("\U0001F600");
    struct Case {
        // Differs from text only where escaping loses something: "\r\n" and "\r" come back as one
        // "\n", and control characters other than the tab vanish.
        const char* what;
        QString text;
        QString readBack;
    };
    // "SUMMARY:" takes 8 octets, so 67 more fill a line. Emoji force an early fold: 8 + 16 * 4 =
    // 72, and the next would end at 76. With 66 x's the first escape's backslash is octet 75.
    const std::vector<Case> cases = {
        {"plain", QStringLiteral("Milk"), QStringLiteral("Milk")},
        {"every special character", QStringLiteral("a\\b;c,d\ne\r\nf\rg"), QStringLiteral("a\\b;c,d\ne\nf\ng")},
        {"control characters left out, tab kept", QStringLiteral("a\x01\tb\x7f"), QStringLiteral("a\tb")},
        {"exactly one line", QString(75 - 8, QLatin1Char('x')), QString(75 - 8, QLatin1Char('x'))},
        {"one octet past a line", QString(75 - 7, QLatin1Char('x')), QString(75 - 7, QLatin1Char('x'))},
        {"two-byte characters across the fold", QLatin1Char('x') + e.repeated(100), QLatin1Char('x') + e.repeated(100)},
        {"four-byte characters across folds", emoji.repeated(255), emoji.repeated(255)},
        {"escapes across the fold", QString(66, QLatin1Char('x')) + QStringLiteral(";;,,\\\\\n\n").repeated(20),
            QString(66, QLatin1Char('x')) + QStringLiteral(";;,,\\\\\n\n").repeated(20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray stream = ICalendar::line("SUMMARY", ICalendar::escapeText(c.text));
        const ICalendarRead read = readICalendar(stream);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        ASSERT_EQ(read.lines.size(), 1u);
        EXPECT_EQ(read.lines[0].name, QStringLiteral("SUMMARY"));
        EXPECT_EQ(unescapeText(read.lines[0].value), std::optional<QString>(c.readBack));
    }
    // The reader joins folded lines, so only the raw bytes show whether a fold happened: 8 + 67 =
    // 75 needs none, 8 + 68 = 76 needs one.
    EXPECT_EQ(ICalendar::line("SUMMARY", QString(67, QLatin1Char('x'))).count("\r\n"), 1);
    EXPECT_EQ(ICalendar::line("SUMMARY", QString(68, QLatin1Char('x'))).count("\r\n"), 2);
}

} // namespace
} // namespace tf::server
