/*
 * Runs redactSecrets over a table of input and expected text, and checks that a value which looks
 * like a token disappears while everything around it stays as it was. Most rows probe one edge of
 * a rule: the length limit, the characters that count, or what ends a value.
 */
#include "app/automation/RedactSecrets.h"

#include <gtest/gtest.h>

namespace tf::app {
namespace {

TEST(RedactSecrets, TokensAndAddressSecretsAreReplacedAndTheRestKept)
{
    // Four runs of ten, 40 characters in all, covering lower case, digits, upper case, underscore
    // and hyphen.
    const QString token40 = QStringLiteral("abcdefghij0123456789ABCDEFGHIJ_-_-_-_-_-");
    struct Case {
        QString text;
        QString redacted;
    };
    // The second and third rows differ by one character: 19 are kept, 20 are replaced. After the
    // flag exactly one space is expected, and a backtick ends the value, so "abc`def" loses only
    // "abc".
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("abcdefghij012345678"), QStringLiteral("abcdefghij012345678")},
        {QStringLiteral("abcdefghij0123456789"), QStringLiteral("<token>")},
        {token40, QStringLiteral("<token>")},
        // A line break is outside the token class: not a whole token.
        {token40 + QLatin1Char('\n'), token40 + QLatin1Char('\n')},
        {QStringLiteral("abcdefghij 0123456789abcdefghij"), QStringLiteral("abcdefghij 0123456789abcdefghij")},
        {QStringLiteral("tf mcp --token s3cr3t.value --verbose"), QStringLiteral("tf mcp --token <token> --verbose")},
        {QStringLiteral("--token a --token b"), QStringLiteral("--token <token> --token <token>")},
        {QStringLiteral("--token  two-spaces"), QStringLiteral("--token  two-spaces")},
        {QStringLiteral("--token `quoted`"), QStringLiteral("--token `quoted`")},
        {QStringLiteral("--token abc`def"), QStringLiteral("--token <token>`def")},
        {QStringLiteral("https://h.example/mcp/Ab_9-z/tools/list"),
            QStringLiteral("https://h.example/mcp/<secret>/tools/list")},
        {QStringLiteral("/mcp/"), QStringLiteral("/mcp/")},
        {QStringLiteral("run --token t0k and open https://h/mcp/xyz"),
            QStringLiteral("run --token <token> and open https://h/mcp/<secret>")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(redactSecrets(c.text), c.redacted) << c.text.toStdString();
    }
}

} // namespace
} // namespace tf::app
