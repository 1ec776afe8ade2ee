#include "app/automation/facts/probes/KeyOrder.h"

#include "app/automation/facts/probes/FactMaps.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace tf::testing {
namespace {

QString units(std::initializer_list<char16_t> list)
{
    QString out;
    for (const char16_t unit : list) {
        out += QChar(unit);
    }
    return out;
}

// "ab" and zero units up to `length`.
QString zeroPadded(qsizetype length)
{
    QString out = QStringLiteral("ab");
    out.resize(length, QChar(0));
    return out;
}

// Texts that share their first eight or sixteen units, are no longer than
// that, end in zero units, or sort differently by unit than by character.
QStringList awkwardTexts()
{
    return {QStringLiteral("milk read review ok"), QStringLiteral("milk read review no"),
        QStringLiteral("milk read review"), QStringLiteral("milk read revie"), QStringLiteral("milk read reviex"),
        QStringLiteral("0123456789abcdef"), QStringLiteral("0123456789abcdef0"), QStringLiteral("0123456789abcdeg"),
        QStringLiteral("0123456789abcde"), zeroPadded(15), zeroPadded(16), zeroPadded(17), zeroPadded(16) + u'x',
        zeroPadded(15) + u'x', QStringLiteral("milk read review"), QStringLiteral("milk read report"), QStringLiteral("milk rea"),
        QStringLiteral("milk re"), QStringLiteral("milk read"), QStringLiteral("milk rea"), QString(),
        units({u'a', u'b'}), units({u'a', u'b', 0}), units({u'a', u'b', 0, 0, 0, 0, 0, 0, 0}),
        units({u'a', u'b', 0, 0, 0, 0, 0, 0, u'x'}), units({u'a', u'b', 0, 0, 0, 0, 0, 0}), units({u'a', 0, u'b'}),
        units({0}), QString::fromUtf8("😀 grin"), units({0xE000, u'x'}), units({0xFFFF}), units({0xD800}),
        QString::fromUtf8("café"), QStringLiteral("cafe"), QStringLiteral("Cafe"), QStringLiteral("#home milk"),
        QStringLiteral("milk read review"), QStringLiteral("12345678"), QStringLiteral("123456789"),
        QStringLiteral("12345677z")};
}

// The order is the one QString's own comparison gives, equal texts in the
// order they came.
TEST(KeyOrderTest, TextsSortAsTheirUnitsDoEqualOnesInTheOrderGiven)
{
    const QStringList texts = awkwardTexts();
    std::vector<const QString*> given;
    for (const QString& text : texts) {
        given.push_back(&text);
    }
    std::vector<std::size_t> expected(given.size());
    std::iota(expected.begin(), expected.end(), std::size_t(0));
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
    EXPECT_EQ(app::KeyOrder::sorted(given), expected);

    std::vector<const QString*> reversed(given.rbegin(), given.rend());
    std::vector<std::size_t> fromEnd(reversed.size());
    std::iota(fromEnd.begin(), fromEnd.end(), std::size_t(0));
    std::stable_sort(
        fromEnd.begin(), fromEnd.end(), [&](std::size_t a, std::size_t b) { return *reversed[a] < *reversed[b]; });
    EXPECT_EQ(app::KeyOrder::sorted(reversed), fromEnd);
}

// A map of texts is the JSON object of the same pairs, the first text of a
// key kept, in the object's own order of keys.
TEST(KeyOrderTest, AMapOfTextsKeepsTheFirstOfEachKeyInTheObjectsOrder)
{
    app::FactMaps::TextMap pairs;
    QJsonObject expected;
    int n = 0;
    for (const QString& text : awkwardTexts()) {
        const QString value = QString::number(n++);
        pairs.emplace_back(text, value);
        if (!expected.contains(text)) {
            expected.insert(text, value);
        }
    }
    const app::FactMaps::TextMap map = app::FactMaps::firstByKey(pairs);
    EXPECT_EQ(app::FactMaps::textObject(map), expected);
    QStringList keys;
    for (const auto& [key, value] : map) {
        keys << key;
    }
    EXPECT_EQ(keys, expected.keys());
}

} // namespace
} // namespace tf::testing
