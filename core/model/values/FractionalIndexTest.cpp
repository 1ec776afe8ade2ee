/*
 * Pins down the exact keys, failure texts and text order that the FractionalIndex functions give.
 * Fixed tables cover single calls, repeated steps, failures and the helper functions. The last
 * tests feed results back in as new neighbours and check order and validity instead of exact text.
 * In the expected values digits run 0-9, A-Z, a-z, so V is 31 of 62, and a halfway point that
 * falls between two digits rounds up.
 */
#include "core/model/values/FractionalIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace tf {
namespace {

using Key = std::optional<QString>;
namespace FI = FractionalIndex;

// The head A promises 27 characters, so 26 zeros fill it. No integer lies below this one, and as a
// bare key it is refused; it needs a fraction behind it.
const QString smallest = QStringLiteral("A") + QString(26, u'0');
const QString largest = QStringLiteral("z") + QString(26, u'z');

std::string text(const Key& key)
{
    return key ? key->toStdString() : std::string("(absent)");
}

// The reason a call fails with, or "(no failure)".
QString reasonOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const FI::InvalidKey& e) {
        return e.reason();
    }
    return QStringLiteral("(no failure)");
}

TEST(FractionalIndexTest, WorkedExamples)
{
    enum class Op { Between, After, Before };
    struct Case {
        Op op;
        Key a;
        Key b;
        QString expected;
    };
    // Stepping after a key raises its integer and drops the fraction, so a0V gives a1. Stepping
    // before a0V only drops the fraction, but the smallest integer may not stand alone, so there
    // the fraction is halved, from V (31) to G (16). Between two keys a whole integer is
    // preferred: a0 / b00 gives a1, but after az the next integer is b00 itself, so the key
    // becomes azV.
    const Case cases[] = {
        {Op::Between, {}, {}, "a0"},
        {Op::After, {}, {}, "a0"},
        {Op::Before, {}, {}, "a0"},
        {Op::After, "a0", {}, "a1"},
        {Op::After, "az", {}, "b00"},
        {Op::After, "b00", {}, "b01"},
        {Op::After, "Zz", {}, "a0"},
        {Op::After, "a0V", {}, "a1"},
        {Op::After, largest, {}, largest + "V"},
        {Op::Before, "a0", {}, "Zz"},
        {Op::Before, "Zz", {}, "Zy"},
        {Op::Before, "a1", {}, "a0"},
        {Op::Before, "a0V", {}, "a0"},
        {Op::Before, "b00", {}, "az"},
        {Op::Before, smallest + "V", {}, smallest + "G"},
        {Op::Between, "a0", "a1", "a0V"},
        {Op::Between, "a0", "a0V", "a0G"},
        {Op::Between, "a0V", "a1", "a0l"},
        {Op::Between, "a0V", "a0W", "a0VV"},
        {Op::Between, "a0", "b00", "a1"},
        {Op::Between, "az", "b00", "azV"},
        {Op::Between, "a0", "a00V", "a00G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.a) + " / " + text(c.b));
        QString result;
        switch (c.op) {
        case Op::Between: result = FI::keyBetween(c.a, c.b); break;
        case Op::After: result = FI::keyAfter(c.a); break;
        case Op::Before: result = FI::keyBefore(c.a); break;
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_NO_THROW(FI::validate(result));
    }
}

TEST(FractionalIndexTest, RepeatedCallsWalkAsTheExamplesSay)
{
    struct Case {
        const char* name;
        std::function<QString(const QString&)> step;
        QString start;
        std::vector<QString> expected;
    };
    // Halving towards a0 takes the last digit through 31, 16, 8, 4, 2, 1. Towards a1 the upper end
    // counts as 62, giving 31, 47, 55, 59, 61; after z no digit is left, so the key gains one and
    // becomes a0zV.
    const Case cases[] = {
        {"keyAfter from absent", [](const QString& k) { return FI::keyAfter(k); }, "a0",
         {"a1", "a2", "a3", "a4"}},
        {"keyBefore from a0", [](const QString& k) { return FI::keyBefore(k); }, "a0",
         {"Zz", "Zy", "Zx", "Zw", "Zv"}},
        {"towards a0", [](const QString& k) { return FI::keyBetween(QString("a0"), k); }, "a1",
         {"a0V", "a0G", "a08", "a04", "a02", "a01"}},
        {"towards a1", [](const QString& k) { return FI::keyBetween(k, QString("a1")); }, "a0",
         {"a0V", "a0l", "a0t", "a0x", "a0z", "a0zV"}},
    };
    EXPECT_EQ(FI::keyAfter(std::nullopt), "a0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString key = c.start;
        std::vector<QString> walked;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            key = c.step(key);
            walked.push_back(key);
        }
        EXPECT_EQ(walked, c.expected);
    }
}

TEST(FractionalIndexTest, FailureReasons)
{
    struct Case {
        const char* name;
        std::function<void()> call;
        QString reason;
    };
    // The reason quotes the offending key, head or digit, but midpoint sees only fractions and
    // names no key for a trailing zero. A character made of two surrogates is quoted whole. In
    // keyBetween the first key is validated before the second and before their order is compared.
    const Case cases[] = {
        {"equal keys", [] { FI::keyBetween(QString("a1"), QString("a1")); }, "a1 is not before a1"},
        {"reversed keys", [] { FI::keyBetween(QString("a2"), QString("a1")); }, "a2 is not before a1"},
        {"too short", [] { FI::keyAfter(QString("a")); }, "invalid key a"},
        {"too short for b", [] { FI::keyBefore(QString("b0")); }, "invalid key b0"},
        {"trailing zero", [] { FI::keyAfter(QString("a10")); }, "trailing zero in a10"},
        {"empty", [] { FI::keyAfter(QString("")); }, "empty key"},
        {"bad head", [] { FI::keyAfter(QString("!0")); }, "invalid head !"},
        {"digit as head", [] { FI::keyAfter(QString("0a")); }, "invalid head 0"},
        {"non-ASCII head", [] { FI::keyAfter(QString::fromUtf8("\xc3\xa9" "0")); },
         QString::fromUtf8("invalid head \xc3\xa9")},
        {"bad digit", [] { FI::keyAfter(QString("a-")); }, "invalid digit -"},
        {"bad digit in fraction", [] { FI::keyAfter(QString("a0 1")); }, "invalid digit  "},
        {"emoji digit", [] { FI::keyAfter(QString::fromUtf8("a\xf0\x9f\x98\x80")); },
         QString::fromUtf8("invalid digit \xf0\x9f\x98\x80")},
        {"smallest integer", [] { FI::keyAfter(smallest); }, "invalid key " + smallest},
        {"smallest as upper bound", [] { FI::keyBefore(smallest); }, "invalid key " + smallest},
        {"first key checked first", [] { FI::keyBetween(QString("a"), QString("!")); }, "invalid key a"},
        {"second key checked too", [] { FI::keyBetween(QString("a0"), QString("a10")); },
         "trailing zero in a10"},
        {"midpoint not before", [] { FI::midpoint("V", QString("V")); }, "V is not before V"},
        {"midpoint empty upper", [] { FI::midpoint("", QString("")); }, " is not before "},
        {"midpoint trailing zero", [] { FI::midpoint("10", std::nullopt); }, "trailing zero"},
        {"midpoint upper trailing zero", [] { FI::midpoint("1", QString("20")); }, "trailing zero"},
        {"midpoint bad digit", [] { FI::midpoint("!", std::nullopt); }, "invalid digit !"},
        {"integerLength", [] { FI::integerLength(U'5'); }, "invalid head 5"},
        {"digitValue", [] { FI::digitValue(U'_'); }, "invalid digit _"},
        {"increment empty", [] { FI::incrementInteger(""); }, "empty key"},
        {"decrement bad digit", [] { FI::decrementInteger("a~"); }, "invalid digit ~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reasonOf(c.call), c.reason);
    }
    EXPECT_EQ(FI::InvalidKey("empty key"), FI::InvalidKey("empty key"));
    EXPECT_FALSE(FI::InvalidKey("empty key") == FI::InvalidKey("trailing zero"));
}

TEST(FractionalIndexTest, ValidKeys)
{
    // Only A with 26 zeros is barred on its own; a fraction or other digits make it valid. The
    // last zero of a0 and b00 belongs to the integer, so it is no trailing zero.
    for (const QString& key : {QString("a0"), QString("b00"), QString("Zz"), QString("a0V"), smallest + "1",
                               largest, largest + "zzV", QString("A") + QString(26, u'z')}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_NO_THROW(FI::validate(key));
    }
}

TEST(FractionalIndexTest, HeadLengthsAndDigitValues)
{
    // Lengths mirror around the middle: a to z grow from 2 to 27, and so do Z down to A. Longer
    // upper-case integers thus sort earlier and longer lower-case ones later, which keeps text
    // order equal to number order.
    EXPECT_EQ(FI::integerLength(U'a'), 2);
    EXPECT_EQ(FI::integerLength(U'z'), 27);
    EXPECT_EQ(FI::integerLength(U'Z'), 2);
    EXPECT_EQ(FI::integerLength(U'A'), 27);
    const QString alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The digits stand in rising character order, which lets plain text comparison agree with
    // comparison by digit value.
    for (int i = 0; i < alphabet.size(); ++i) {
        EXPECT_EQ(FI::digitValue(alphabet[i].unicode()), i);
    }
}

TEST(FractionalIndexTest, IntegerStepsAcrossHeadsAndEnds)
{
    struct Case {
        QString integer;
        std::optional<QString> next;
        std::optional<QString> previous;
    };
    // A carry stays inside the integer while it can (b0z to b10). When the digits are used up the
    // head moves on and the length with it: az to b00 gains a digit, Yzz to Z0 loses one. Past
    // either end the answer is absent, not a failure.
    const Case cases[] = {
        {"a0", "a1", "Zz"},
        {"az", "b00", "ay"},
        {"b00", "b01", "az"},
        {"b0z", "b10", "b0y"},
        {"Zz", "a0", "Zy"},
        {"Z0", "Z1", "Yzz"},
        {"Yzz", "Z0", "Yzy"},
        {largest, std::nullopt, "z" + QString(25, u'z') + "y"},
        {smallest, "A" + QString(25, u'0') + "1", std::nullopt},
        {"A" + QString(26, u'z'), "B" + QString(25, u'0'), "A" + QString(25, u'z') + "y"},
        {"y" + QString(25, u'z'), "z" + QString(26, u'0'), "y" + QString(24, u'z') + "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.integer.toStdString());
        EXPECT_EQ(FI::incrementInteger(c.integer), c.next);
        EXPECT_EQ(FI::decrementInteger(c.integer), c.previous);
    }
}

TEST(FractionalIndexTest, MidpointLiesStrictlyBetween)
{
    struct Case {
        QString a;
        std::optional<QString> b;
        QString expected;
    };
    // With no digit free between 0 and 1, the result keeps the 0 and halves the open range after
    // it: 0V. For V and Wz the single digit W already fits, while V and W leave no such room and
    // give VV.
    const Case cases[] = {
        {"", std::nullopt, "V"},
        {"", QString("V"), "G"},
        {"", QString("1"), "0V"},
        {"", QString("01"), "00V"},
        {"V", std::nullopt, "l"},
        {"z", std::nullopt, "zV"},
        {"V", QString("W"), "VV"},
        {"V", QString("Wz"), "W"},
        {"1", QString("2"), "1V"},
        {"0V", QString("1"), "0l"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + (c.b ? c.b->toStdString() : "(absent)"));
        const QString m = FI::midpoint(c.a, c.b);
        EXPECT_EQ(m, c.expected);
        EXPECT_LT(c.a, m);
        if (c.b) {
            EXPECT_LT(m, *c.b);
        }
    }
}

// A hostile peer may send a key with a huge fraction; stepping past it must
// neither overflow the stack nor take quadratic time.
TEST(FractionalIndexTest, LongFractionsAreHandled)
{
    const QString longKey = largest + QString(200000, u'z');
    const QString after = FI::keyAfter(longKey);
    EXPECT_EQ(after, longKey + "V");
    const QString zs(200000, u'z');
    // Only the digit after the long run changes: 1 and the open end 62 meet at 31.5, rounded up to
    // 32, which is W.
    EXPECT_EQ(FI::keyBetween("a0" + zs + "1", QString("a1")), "a0" + zs + "W");
    EXPECT_EQ(FI::keyBetween("a0" + zs + "1", "a0" + zs + "3"), "a0" + zs + "2");
    EXPECT_EQ(FI::keyBefore(smallest + QString(200000, u'0') + "1"), smallest + QString(200000, u'0') + "0V");
}

TEST(FractionalIndexTest, RandomInsertionsStayValidAndStrictlyOrdered)
{
    // Fixed seeds keep a failing run repeatable.
    for (const unsigned seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<QString> keys;
        for (int i = 0; i < 3000; ++i) {
            // The upper bound is inclusive, so keys.size() can be drawn and means appending after
            // the last key; 0 means inserting before the first.
            std::uniform_int_distribution<std::size_t> pick(0, keys.size());
            const std::size_t at = pick(random);
            const Key before = at == 0 ? Key() : Key(keys[at - 1]);
            const Key after = at == keys.size() ? Key() : Key(keys[at]);
            const QString key = FI::keyBetween(before, after);
            // These checks stop the test at once, because a bad key put into the list would spoil
            // the neighbours of later insertions.
            ASSERT_NO_THROW(FI::validate(key)) << key.toStdString();
            if (before) {
                ASSERT_LT(*before, key);
            }
            if (after) {
                ASSERT_LT(key, *after);
            }
            keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
        }
        for (std::size_t i = 1; i < keys.size(); ++i) {
            ASSERT_LT(keys[i - 1], keys[i]);
        }
    }
}

TEST(FractionalIndexTest, CrowdedEndsStayOrdered)
{
    // Always inserting at the same place grows keys instead of failing.
    QString low = "a0";
    QString high = "a1";
    // The new key replaces the low and the high end in turn, so the gap shrinks from both sides:
    // a0V becomes low, then a0l high, then a0d low.
    for (int i = 0; i < 500; ++i) {
        const QString mid = FI::keyBetween(low, high);
        ASSERT_LT(low, mid);
        ASSERT_LT(mid, high);
        ASSERT_NO_THROW(FI::validate(mid));
        (i % 2 == 0 ? low : high) = mid;
    }
    QString first = "a0";
    // Integers with head Z last for 62 steps, Zz down to Z0, so 200 steps also cross into the
    // longer Y integers.
    for (int i = 0; i < 200; ++i) {
        const QString before = FI::keyBefore(first);
        ASSERT_LT(before, first);
        first = before;
    }
}

} // namespace
} // namespace tf
