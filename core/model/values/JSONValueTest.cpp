/*
 * Pins down what JSONValue writes, reads, refuses and compares as equal. Most tests walk a local
 * table of cases, and SCOPED_TRACE names the row so that a failure inside the loop can be told
 * apart from its neighbours. Writing and reading also check each other: written numbers are parsed
 * back, and parsed texts are serialized and parsed again. The tests share no state, so each can
 * run alone or in any order.
 */
#include "core/model/values/JSONValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace tf {
namespace {

TEST(JSONValueWrite, NumbersFollowTheIntegerRule)
{
    struct Case {
        double value;
        const char* text;
    };
    // The rows sit on both sides of the 10^15 bound: 999999999999999 is written as plain digits,
    // while 1e15 already takes the general form. From there on a whole number keeps a mark of
    // being a double, either an exponent or a trailing ".0" as in 1234567890123456.0. Negative
    // zero loses its sign in the text.
    const Case cases[] = {
        {1.0, "1"},
        {3.0, "3"},
        {-0.0, "0"},
        {-42.0, "-42"},
        {999999999999999.0, "999999999999999"},
        {-999999999999999.0, "-999999999999999"},
        {1e15, "1e+15"},
        {1234567890123456.0, "1234567890123456.0"},
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QByteArray written = JSONValue(c.value).serialize();
        EXPECT_EQ(written, QByteArray(c.text));
        // Exact comparison, not a tolerance: the text must carry enough digits to give back the
        // same double, so 0.3333333333333333 has to read as 1.0 / 3.0. Both zeros are expected as
        // 0.0, and == does not tell their signs apart.
        EXPECT_EQ(*JSONValue::parse(written).numberValue(), c.value == 0 ? 0.0 : c.value);
    }
}

TEST(JSONValueWrite, NonFiniteNumbersCannotBeWritten)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()};
    for (double d : bad) {
        // The bad number sits in an object in an array in an object, so the writer must notice it
        // at depth, not just at the top. serialize reports it by throwing, while description has
        // to catch that and return its placeholder.
        JSONValue nested = JSONValue::object({{"a", JSONValue::array({1, JSONValue::object({{"b", d}})})}});
        EXPECT_THROW(nested.serialize(), JSONError);
        EXPECT_EQ(nested.description(), QStringLiteral("?"));
    }
}

TEST(JSONValueWrite, CompactSortedAndEscaped)
{
    struct Case {
        JSONValue value;
        const char* text;
    };
    const Case cases[] = {
        {JSONValue(), "null"},
        {JSONValue(true), "true"},
        {JSONValue(false), "false"},
        {JSONValue::object({{"zeta", 1}, {"alpha", 2}, {"Mid", JSONValue::array({})}, {"b", JSONValue::object({})}}),
            R"({"Mid":[],"alpha":2,"b":{},"zeta":1})"},
        {JSONValue::array({1, "x", nullptr, JSONValue::array({true})}), R"([1,"x",null,[true]])"},
        {JSONValue("quote \" back \\ slash / nl \n tab \t cr \r bell \x07"),
            R"("quote \" back \\ slash / nl \n tab \t cr \r bell \u0007")"},
        {JSONValue(QString::fromUtf8("é ✓ 😀")), "\"é ✓ 😀\""},
        {JSONValue(QString(QChar(0xD800))), "\"\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.serialize(), QByteArray(c.text));
        EXPECT_EQ(c.value.description(), QString::fromUtf8(c.text));
    }
}

TEST(JSONValueRead, ReadsEveryKind)
{
    JSONValue v = JSONValue::parse(R"( {"n": 1, "f": 1.0, "e": -2.5e2, "s": "a\u00e9\ud83d\ude00", "t": true,
        "z": null, "a": [1, [2], {}], "big": 18446744073709551616} )");
    // Stops the test here on failure, because the lines below dereference the optional that a
    // lookup returns, which is undefined when it is empty.
    ASSERT_TRUE(v.isObject());
    EXPECT_EQ(v["n"]->kind(), JSONValue::Kind::Number);
    EXPECT_EQ(*v["n"]->numberValue(), 1.0);
    EXPECT_EQ(*v["f"]->numberValue(), 1.0);
    EXPECT_EQ(*v["e"]->numberValue(), -250.0);
    EXPECT_EQ(*v["s"]->stringValue(), QString::fromUtf8("aé😀"));
    EXPECT_EQ(*v["t"]->boolValue(), true);
    EXPECT_TRUE(v["z"]->isNull());
    EXPECT_EQ(v["a"]->arrayValue()->size(), 3u);
    EXPECT_EQ(*v["big"]->numberValue(), 18446744073709551616.0);
    // The source notation is not kept: 1.0 comes back as 1 and -2.5e2 as -250, while "big" lies
    // above the integer bound and gets ".0". The members come out in key order, not in the order
    // read.
    EXPECT_EQ(v.serialize(),
        QByteArray(R"({"a":[1,[2],{}],"big":18446744073709551616.0,"e":-250,"f":1,"n":1,"s":"aé😀","t":true,"z":null})"));
}

TEST(JSONValueRead, RefusesWhatIsNotStrictJSON)
{
    // Besides broken syntax, the rows cover numbers that overflow a double (1e400), a raw tab
    // inside a string, a repeated key and unpaired surrogate escapes. The last four are invalid
    // UTF-8: a byte that never occurs, a lead byte without its continuation, an encoded surrogate
    // and an overlong slash.
    const char* bad[] = {
        "",
        "   ",
        "{",
        "[1,2",
        "[1,]",
        "{\"a\":1,}",
        "{a:1}",
        "'x'",
        "01",
        "1.",
        ".5",
        "+1",
        "NaN",
        "Infinity",
        "1e400",
        "-1e400",
        "[1] [2]",
        "tru",
        "\"unterminated",
        "\"tab\there\"",
        "\"\\x41\"",
        "/* c */ 1",
        "{\"a\":1,\"a\":2}",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"\xff\"",
        "\"\xc3\"",
        "\"\xed\xa0\x80\"",
        "\"\xc0\xaf\"",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(JSONValue::parse(QByteArray(text)), JSONError);
        // tryParse is noexcept, so an exception that slipped out of it would end the whole test
        // program instead of failing this row.
        EXPECT_FALSE(JSONValue::tryParse(QByteArray(text)).has_value());
    }
}

TEST(JSONValueRead, NestingIsLimited)
{
    auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    // The limit itself is allowed: 512 levels parse and 513 do not. A million levels must end in
    // the same exception and not in an exhausted stack, so the depth has to be checked on the way
    // down.
    EXPECT_NO_THROW(JSONValue::parse(nested(JSONValue::defaultMaxDepth)));
    EXPECT_THROW(JSONValue::parse(nested(JSONValue::defaultMaxDepth + 1)), JSONError);
    EXPECT_THROW(JSONValue::parse(nested(1'000'000)), JSONError);
    // This text nests an object, an array and an object, three levels, so 3 is enough and 2 is
    // not. A bare number opens no level and passes with a limit of 0.
    EXPECT_NO_THROW(JSONValue::parse("{\"a\":[{}]}", 3));
    EXPECT_THROW(JSONValue::parse("{\"a\":[{}]}", 2), JSONError);
    EXPECT_NO_THROW(JSONValue::parse("7", 0));
}

// The parsed form's memory is bounded: a text of many empty values takes
// many times its size, a long text about twice its bytes.
TEST(JSONValueRead, ParsedMemoryIsLimited)
{
    struct Case {
        const char* what;
        QByteArray text;
        qint64 maxBytes;
        bool parses;
    };
    // Held as UTF-16, the 100,000 characters take 200,000 bytes. A limit of 201,000 leaves 1,000
    // for overhead, and 150,000 is too small although the text itself would fit.
    const QByteArray longText = "\"" + QByteArray(100'000, 'x') + "\"";
    const Case cases[] = {
        {"a long text within twice and a bit", longText, 201'000, true},
        {"a long text past it", longText, 150'000, false},
        {"empty objects in an array", "[" + QByteArray("{},").repeated(10'000) + "{}]", 1'000'000, false},
        {"the same, fewer", "[" + QByteArray("{},").repeated(1'000) + "{}]", 1'000'000, true},
        {"members of one object", "{" + [] {
             // The keys k0, k1 and so on must differ, since a repeated key would be refused as
             // malformed before the memory limit could be tested.
             QByteArray members;
             for (int i = 0; i < 20'000; ++i)
                 members += "\"k" + QByteArray::number(i) + "\":0,";
             return members;
         }() + "\"end\":0}", 1'000'000, false},
        {"nothing to hold", "7", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.parses)
            EXPECT_NO_THROW(JSONValue::parse(c.text, JSONValue::defaultMaxDepth, c.maxBytes));
        else
            EXPECT_THROW(JSONValue::parse(c.text, JSONValue::defaultMaxDepth, c.maxBytes), JSONTooLarge);
        // Without a limit every one of them parses.
        EXPECT_NO_THROW(JSONValue::parse(c.text));
    }
    // Broken text stays a plain error, whatever the limit.
    try {
        // The handler for JSONTooLarge has to stand before the one for its base JSONError, which
        // would otherwise take both. EXPECT_THROW with JSONError would not do here either, as it
        // accepts derived types.
        JSONValue::parse("[{},", JSONValue::defaultMaxDepth, 1'000'000);
        ADD_FAILURE() << "parsed broken text";
    } catch (const JSONTooLarge&) {
        ADD_FAILURE() << "broken text reported as too large";
    } catch (const JSONError&) {
    }
}

TEST(JSONValueAccess, AccessorsGiveNoneForOtherKinds)
{
    // One member holds null so that a key present with null can be told from a missing key: the
    // first gives a value of kind Null, the second no value.
    JSONValue obj = JSONValue::object({{"k", nullptr}, {"n", 7.9}});
    EXPECT_FALSE(JSONValue::array({1})["k"].has_value());
    EXPECT_FALSE(obj["missing"].has_value());
    ASSERT_TRUE(obj["k"].has_value());
    EXPECT_TRUE(obj["k"]->isNull());
    EXPECT_EQ(obj.find("missing"), nullptr);

    struct Case {
        double value;
        std::optional<std::int64_t> expected;
    };
    // -2^63 is exactly the smallest int64 and fits, while 2^63 is one past the largest and does
    // not. Casting a double outside the range, or a NaN, is undefined in C++, so intValue has to
    // test the range before it converts.
    const Case ints[] = {
        {7.9, 7},
        {2.9, 2},
        {-2.9, -2},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
        {9223372036854775808.0, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case& c : ints)
        EXPECT_EQ(JSONValue(c.value).intValue(), c.expected) << c.value;

    // Accessors do not convert between kinds: the text "7" is no number, and 1 is no boolean.
    EXPECT_FALSE(JSONValue("7").intValue().has_value());
    EXPECT_FALSE(JSONValue(1).boolValue().has_value());
    EXPECT_FALSE(JSONValue("true").boolValue().has_value());
    EXPECT_FALSE(JSONValue(1).stringValue().has_value());
    EXPECT_EQ(JSONValue(1).arrayValue(), nullptr);
    EXPECT_EQ(JSONValue(1).objectValue(), nullptr);
}

TEST(JSONValueEquality, EqualityAndHashAgree)
{
    // The same word with é as one code point and as e plus a combining accent. The assertion shows
    // that QString's own comparison tells them apart, so equality in the rows below must come from
    // JSONValue.
    const QString precomposed = QString::fromUtf8("caf\u00e9");
    const QString decomposed = QString::fromUtf8("cafe\u0301");
    ASSERT_NE(precomposed, decomposed);

    struct Case {
        const char* name;
        JSONValue a;
        JSONValue b;
        bool equal;
    };
    const Case cases[] = {
        {"1 and 1.0 in an object", JSONValue::object({{"k", 1}}), JSONValue::parse("{\"k\":1.0}"), true},
        {"0 and -0", JSONValue(0.0), JSONValue(-0.0), true},
        {"canonical equivalence", JSONValue(precomposed), JSONValue(decomposed), true},
        {"equivalent text nested", JSONValue::array({JSONValue::object({{"t", precomposed}})}),
            JSONValue::array({JSONValue::object({{"t", decomposed}})}), true},
        {"object member order", JSONValue::parse("{\"a\":1,\"b\":2}"), JSONValue::parse("{\"b\":2,\"a\":1}"), true},
        {"null and null", JSONValue(), JSONValue(nullptr), true},
        {"array order", JSONValue::array({1, 2}), JSONValue::array({2, 1}), false},
        {"array length", JSONValue::array({1}), JSONValue::array({1, 1}), false},
        {"string vs number", JSONValue("1"), JSONValue(1), false},
        {"bool vs number", JSONValue(true), JSONValue(1), false},
        {"null vs false", JSONValue(), JSONValue(false), false},
        {"different keys", JSONValue::object({{"a", 1}}), JSONValue::object({{"b", 1}}), false},
        {"extra key", JSONValue::object({{"a", 1}}), JSONValue::object({{"a", 1}, {"b", 1}}), false},
        {"different text", JSONValue("a"), JSONValue("A"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Equality must hold in both directions; for objects this catches a comparison that walks
        // the members of just one side, as in the "extra key" row.
        EXPECT_EQ(c.b == c.a, c.equal);
        // Unequal values may share a hash, so the hashes are compared just for equal pairs.
        if (c.equal) {
            EXPECT_EQ(c.a.hash(), c.b.hash());
        }
    }

    // Not-a-number equals nothing, not even itself, also inside a shared copy.
    JSONValue nan(std::numeric_limits<double>::quiet_NaN());
    const JSONValue nanValues[] = {nan, JSONValue::array({nan}), JSONValue::object({{"k", nan}})};
    for (const JSONValue& v : nanValues) {
        // Copying an array or object copies a shared_ptr, so both sides hold the same container. A
        // shortcut that took equal pointers for equal contents would call them equal and fail
        // here.
        const JSONValue copy = v;
        EXPECT_NE(v, copy) << static_cast<int>(v.kind());
    }

    // A lookup needs hash and equality to agree: the decomposed text must land in the bucket of
    // the precomposed one and then match it.
    std::unordered_set<JSONValue, JSONValueHash> set{JSONValue(precomposed), JSONValue(1), JSONValue(true)};
    EXPECT_EQ(set.count(JSONValue(decomposed)), 1u);
    EXPECT_EQ(set.count(JSONValue(1.0)), 1u);
    EXPECT_EQ(set.count(JSONValue("1")), 0u);
}

TEST(JSONValueLiterals, EachLiteralGivesItsCase)
{
    struct Case {
        const char* name;
        JSONValue value;
        JSONValue::Kind kind;
        const char* text;
    };
    // These rows guard the choice of constructor. Without one of its own, 'x' would promote to int
    // and become the number 120, and "x" would turn into a boolean, because a pointer converts to
    // bool before any user-defined conversion is tried.
    const Case cases[] = {
        {"integer", JSONValue(7), JSONValue::Kind::Number, "7"},
        {"boolean", JSONValue(false), JSONValue::Kind::Bool, "false"},
        {"text", JSONValue("x"), JSONValue::Kind::String, "\"x\""},
        {"single character", JSONValue('x'), JSONValue::Kind::String, "\"x\""},
        {"single QChar", JSONValue(QChar(0xE9)), JSONValue::Kind::String, "\"\xC3\xA9\""},
        {"list", JSONValue::array({'a', 1}), JSONValue::Kind::Array, "[\"a\",1]"},
        {"null", JSONValue(nullptr), JSONValue::Kind::Null, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_EQ(c.value.serialize(), QByteArray(c.text));
    }
}

TEST(JSONValueRead, RoundTripKeepsTheValue)
{
    const char* texts[] = {
        R"({"a":[1,2.5,-3e-7,"x\u0000y"],"b":{"c":null,"d":false},"e":"\u2028"})",
        R"([[],{},"",0,-1,123456789012345])",
    };
    for (const char* text : texts) {
        JSONValue v = JSONValue::parse(text);
        EXPECT_EQ(JSONValue::parse(v.serialize()), v) << text;
    }
}

} // namespace
} // namespace tf
