// Standard base64 as both sides read it: record bytes, page and note bodies,
// co-editing changes and the update key all take only this.

#include "core/model/values/StrictBase64.h"

#include <QString>

#include <gtest/gtest.h>

namespace tf {
namespace {

struct Case {
    const char16_t* text;
    std::optional<QByteArray> bytes;
};

const Case kCases[] = {
    {u"", QByteArray()},
    {u"YWJj", QByteArray("abc")},
    {u"YWI=", QByteArray("ab")},
    {u"YQ==", QByteArray("a")},
    {u"+/+/", QByteArray("\xfb\xff\xbf", 3)},
    // Without its padding, or with too much of it.
    {u"YWI", std::nullopt},
    {u"YQ", std::nullopt},
    {u"YQ===", std::nullopt},
    {u"====", std::nullopt},
    // Padding anywhere but at the end.
    {u"YQ==YWJj", std::nullopt},
    {u"Y=Jj", std::nullopt},
    // The URL alphabet, white space and line breaks.
    {u"-_-_", std::nullopt},
    {u"YWJj YWJj", std::nullopt},
    {u"YWJj\nYWJj", std::nullopt},
    {u" YWJj", std::nullopt},
    // Characters beyond ASCII, even those Latin-1 holds.
    {u"YWJ\u00e9", std::nullopt},
    {u"YWJ\u4e00", std::nullopt},
    {u"YW\U0001F600", std::nullopt},
};

TEST(StrictBase64, OnlyPaddedStandardAlphabet)
{
    for (const Case& c : kCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StrictBase64::decode(text), c.bytes);
    }
}

} // namespace
} // namespace tf
