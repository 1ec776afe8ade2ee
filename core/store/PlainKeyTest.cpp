/*
 * Checks that comparing two PlainKeys gives the same sign as Text::comparePlain on the texts they
 * were made from. A table of chosen pairs covers the edges: empty texts, NULs, ties over the first
 * eight units, composed against decomposed accents, and surrogates against U+FFFD. A random run
 * then mixes such characters at lengths around eight units. Only signs are compared, since the
 * size of a result carries no meaning.
 */
#include "core/store/PlainKey.h"

#include "core/model/values/Text.h"

#include <gtest/gtest.h>

#include <random>

namespace tf {
namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Joins the halves around a QChar, because a C string holding the NUL itself would be read only up
// to it.
QString withNul(const char* before, const char* after)
{
    return QString::fromUtf8(before) + QChar(u'\0') + QString::fromUtf8(after);
}

// Keys must order exactly as the texts they were made from.
TEST(PlainKeyTest, OrdersAsThePlainComparisonOfTheTexts)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"", ""},
        {"", "a"},
        {"a", withNul("a", "")},
        {withNul("a", "b"), "a"},
        {"abcd", "abcde"},
        {"abcdefgh", "abcdefghi"},
        {"abcdefgh1", "abcdefgh2"},
        {"a00000000012", "a00000000011"},
        {"t-000001", "t-000010"},
        {QString::fromUtf8("caf\u00e9"), QString::fromUtf8("cafe\u0301")},
        {QString::fromUtf8("cafe\u0301x"), QString::fromUtf8("caf\u00e9")},
        {QString::fromUtf8("\U0001F600"), QString::fromUtf8("\uFFFD")},
        {QString::fromUtf8("ab\U0001F600"), QString::fromUtf8("ab\uFFFD")},
        {QString::fromUtf8("abcdefgh\U0001F600"), QString::fromUtf8("abcdefgh\uFFFD")},
        {QString::fromUtf8("\uFFFDz"), QString::fromUtf8("\uFFFD")},
    };
    for (const auto& [a, b] : cases) {
        EXPECT_EQ(sign(PlainKey(a).compare(PlainKey(b))), sign(Text::comparePlain(a, b))) << a.toStdString() << " | "
                                                                                        << b.toStdString();
        EXPECT_EQ(sign(PlainKey(b).compare(PlainKey(a))), sign(Text::comparePlain(b, a))) << b.toStdString() << " | "
                                                                                        << a.toStdString();
    }
}

TEST(PlainKeyTest, RandomTextsAroundTheFirstEightUnitsOrderAsTheirTexts)
{
    const std::vector<QString> pieces{QStringLiteral("a"), QStringLiteral("b"), QString(QChar(u'\0')),
        QString::fromUtf8("\u00e9"), QString::fromUtf8("e\u0301"), QString::fromUtf8("\uFFFD"),
        QString::fromUtf8("\U0001F600")};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(3);
    const auto text = [&] {
        QString t;
        // Zero to ten pieces, two of them two units long (e with U+0301, and the emoji), so a text
        // has 0 to 20 units before composing.
        const int length = static_cast<int>(random() % 11);
        for (int i = 0; i < length; ++i)
            t += pieces[random() % pieces.size()];
        return t;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString a = text();
        // Often a shared start, so the heads tie and the rest decides.
        const QString b = random() % 2 ? a.left(static_cast<qsizetype>(random() % 10)) + text() : text();
        ASSERT_EQ(sign(PlainKey(a).compare(PlainKey(b))), sign(Text::comparePlain(a, b)))
            << a.toStdString() << " | " << b.toStdString();
    }
}

} // namespace
} // namespace tf
