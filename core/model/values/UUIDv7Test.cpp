/*
 * Checks the text form, the sequence steps and the reading of times in UUIDv7. Most tests give a
 * generator of their own a scripted byte source, so that each step is a known number. The process
 * generator and the real random source are covered by checking order and gaps instead of exact
 * values.
 */
#include "core/model/values/UUIDv7.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace tf {
namespace {

QDateTime atMillis(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// Every random byte is `value`, so each draw of the sequence step is known:
// 0xAB gives 939 for a new millisecond (0xABAB & 0x7FF) and 2987 after the
// clock went back (0xABAB & 0xFFF).
struct FixedBytes {
    // May be changed between ids: the source reads it anew at each draw.
    std::uint8_t value = 0xAB;
    SecureRandom::ByteSource source()
    {
        // The function holds a pointer to this object, so the object must outlive the generator
        // that uses it.
        return [this](std::span<std::uint8_t> out) { std::fill(out.begin(), out.end(), value); };
    }
};

// Characters 15 to 17 are the three digits after the version digit at 14, which hold the 12-bit
// step.
int sequenceOf(const QString& id)
{
    bool ok = false;
    const int value = id.mid(15, 3).toInt(&ok, 16);
    EXPECT_TRUE(ok) << id.toStdString();
    return value;
}

void expectWellFormed(const QString& id)
{
    SCOPED_TRACE(id.toStdString());
    // A wrong length ends this helper at once, before the fixed places below are indexed.
    ASSERT_EQ(id.size(), 36);
    for (int i = 0; i < id.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace) {
            EXPECT_EQ(id[i], u'-');
        } else {
            EXPECT_TRUE(QStringLiteral("0123456789abcdef").contains(id[i])) << i;
        }
    }
    EXPECT_EQ(id[14], u'7');
    // The variant sets the top two bits of this digit to 10, which leaves 8, 9, a and b.
    EXPECT_TRUE(QStringLiteral("89ab").contains(id[19]));
}

TEST(UUIDv7Test, TextFormAndTimeRoundTrip)
{
    struct Case {
        const char* name;
        QDateTime now;
        QString timeDigits; // the first 12 hex digits
        qint64 readBackMs;
    };
    // Only the low 48 bits fit into an id, so this time reads back as 5.
    const qint64 beyond48Bits = (qint64{1} << 48) + 5;
    const Case cases[] = {
        {"ordinary", atMillis(1717171717123), "018fcf690403", 1717171717123},
        {"epoch", atMillis(0), "000000000000", 0},
        {"before 1970", atMillis(-86400000), "000000000000", 0},
        {"invalid date", QDateTime(), "000000000000", 0},
        {"bits above 48 dropped", atMillis(beyond48Bits), "000000000005", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedBytes random;
        // With all random bits set, any of them that reached the time digits would show.
        random.value = 0xFF;
        UUIDv7::Generator generator(random.source());
        const QString id = generator.generate(c.now);
        expectWellFormed(id);
        // `remove` changes the string in place, so it works on a copy and `id` stays whole for the
        // checks below.
        EXPECT_EQ(QString(id).remove(u'-').left(12), c.timeDigits);
        EXPECT_EQ(UUIDv7::dateOf(id), atMillis(c.readBackMs));
        EXPECT_EQ(UUIDv7::dateOf(QString(id).remove(u'-')), atMillis(c.readBackMs));
    }
}

TEST(UUIDv7Test, RandomBitsFollowTheSourceExceptVersionAndVariant)
{
    FixedBytes random;
    random.value = 0x00;
    // With zero bytes the step is 0 too, and the only digits left besides the time are the version
    // 7 and the variant 8.
    EXPECT_EQ(UUIDv7::Generator(random.source()).generate(atMillis(1)),
              "00000000-0001-7000-8000-000000000000");
    random.value = 0xFF;
    // A new millisecond draws its start below 2048: 0x7ff.
    EXPECT_EQ(UUIDv7::Generator(random.source()).generate(atMillis(1)),
              "00000000-0001-77ff-bfff-ffffffffffff");
}

TEST(UUIDv7Test, SequenceStepFollowsTheClock)
{
    struct Step {
        const char* name;
        qint64 ms;
        int sequence;
        std::uint64_t lastMillisAfter;
        int lastSequenceAfter;
    };
    // The rows share one generator and build on each other, so their order matters. The fourth
    // gives 941 only because the clock going back in the third left 1000 and 940 in place.
    const Step steps[] = {
        {"new millisecond starts below 2048", 1000, 939, 1000, 939},
        {"same millisecond counts up", 1000, 940, 1000, 940},
        {"clock back: random below 4096, state kept", 999, 2987, 1000, 940},
        {"back on time: continues the count", 1000, 941, 1000, 941},
        {"next millisecond starts afresh", 1001, 939, 1001, 939},
    };
    FixedBytes random;
    UUIDv7::Generator generator(random.source());
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const QString id = generator.generate(atMillis(s.ms));
        EXPECT_EQ(sequenceOf(id), s.sequence);
        // An id made after the clock went back still carries its own time, 999, and not the later
        // one in the state.
        EXPECT_EQ(UUIDv7::dateOf(id), atMillis(s.ms));
        EXPECT_EQ(generator.lastMillis(), s.lastMillisAfter);
        EXPECT_EQ(generator.lastSequence(), s.lastSequenceAfter);
    }
}

TEST(UUIDv7Test, IdsOfOneMillisecondSortInOrderUntilTheCounterRunsOut)
{
    FixedBytes random;
    random.value = 0xFF; // starts at 2047
    UUIDv7::Generator generator(random.source());
    const QDateTime now = atMillis(1700000000000);
    QString previous = generator.generate(now);
    EXPECT_EQ(sequenceOf(previous), 2047);
    // From 2047 the counter has 2048 steps left, up to 4095, and each must give a greater text.
    for (int expected = 2048; expected <= 4095; ++expected) {
        const QString id = generator.generate(now);
        ASSERT_EQ(sequenceOf(id), expected);
        ASSERT_GT(id, previous);
        previous = id;
    }
    random.value = 0xAB;
    // Step 4095 has no successor, so a new start is drawn in the same millisecond. It is 939, and
    // as the time digits are equal, this id sorts before the previous one.
    const QString afterOverflow = generator.generate(now);
    EXPECT_EQ(sequenceOf(afterOverflow), 939);
    EXPECT_LT(afterOverflow, previous);
    EXPECT_EQ(generator.lastMillis(), 1700000000000u);
    EXPECT_EQ(generator.lastSequence(), 939);
}

TEST(UUIDv7Test, FirstIdBefore1970CountsAsTheStartingMillisecond)
{
    FixedBytes random;
    UUIDv7::Generator generator(random.source());
    const QString id = generator.generate(atMillis(-5000));
    // A date before 1970 counts as millisecond 0, and a new generator already stands at 0 with
    // step 0. So this is taken for the same millisecond, and the step counts up to 1 without a
    // draw.
    EXPECT_TRUE(id.startsWith("00000000-0000-7001-")) << id.toStdString();
    EXPECT_EQ(generator.lastMillis(), 0u);
    EXPECT_EQ(generator.lastSequence(), 1);
}

TEST(UUIDv7Test, FailingRandomSourceFailsTheIdAndKeepsTheState)
{
    FixedBytes good;
    bool fail = false;
    // The source looks at `fail` by reference, so it can be made to throw after the first id has
    // set the state.
    UUIDv7::Generator generator([&](std::span<std::uint8_t> out) {
        if (fail) {
            throw RandomSourceError(QStringLiteral("no entropy"));
        }
        good.source()(out);
    });
    generator.generate(atMillis(1000));
    fail = true;
    // The throw comes while the random bytes are filled, before the step is taken, so 2000 never
    // reaches the state.
    EXPECT_THROW(generator.generate(atMillis(2000)), RandomSourceError);
    EXPECT_EQ(generator.lastMillis(), 1000u);
    EXPECT_EQ(generator.lastSequence(), 939);
}

TEST(UUIDv7Test, ProcessGeneratorIdsOfOneMillisecondAreStrictlyIncreasing)
{
    // The process generator may have served other tests already. A time one day ahead lies past
    // what they took from the real clock; an earlier one would draw random steps that need not
    // increase.
    const QDateTime now = QDateTime::currentDateTimeUtc().addDays(1);
    QString previous = UUIDv7::generate(now);
    expectWellFormed(previous);
    // Fewer than 2048 steps: the counter cannot run out.
    for (int i = 0; i < 1000; ++i) {
        const QString id = UUIDv7::generate(now);
        ASSERT_GT(id, previous);
        previous = id;
    }
}

TEST(UUIDv7Test, ConcurrentCallersGetDistinctConsecutiveSequences)
{
    UUIDv7::Generator generator;
    const QDateTime now = atMillis(1800000000000);
    constexpr int threads = 4;
    // Four threads with 400 ids each make 1600, fewer than the 2048 steps left in the worst case,
    // so the counter cannot start again.
    constexpr int perThread = 400;
    std::vector<std::vector<QString>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // Each thread appends to its own list, and the outer vector has its full size
                // beforehand, so the lists need no lock.
                made[static_cast<std::size_t>(t)].push_back(generator.generate(now));
            }
        });
    }
    for (auto& w : workers) {
        // All threads must have ended before their lists are read.
        w.join();
    }
    std::vector<int> sequences;
    for (const auto& ids : made) {
        // One thread makes its ids one after another, so its own list must be in order even when
        // others take steps in between.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        for (const auto& id : ids) {
            sequences.push_back(sequenceOf(id));
        }
    }
    std::sort(sequences.begin(), sequences.end());
    ASSERT_EQ(sequences.size(), std::size_t{threads * perThread});
    EXPECT_LT(sequences.front(), 2048);
    for (std::size_t i = 1; i < sequences.size(); ++i) {
        // Equal neighbours would mean a step given out twice, and a gap would mean one lost.
        ASSERT_EQ(sequences[i], sequences[i - 1] + 1);
    }
}

TEST(UUIDv7Test, DateOfReadsTheFirstTwelveHexDigits)
{
    struct Case {
        const char* name;
        QString text;
        std::optional<qint64> ms;
    };
    // The sign and prefix rows hold texts that a general number parser may accept, but here each
    // of the twelve must be a digit. The last row splits its literal because a hex escape would
    // otherwise take in the zeros after it.
    const Case cases[] = {
        {"canonical id", "018fcf69-0403-7abc-8def-0123456789ab", 1717171717123},
        {"without hyphens", "018fcf6904037abc8def0123456789ab", 1717171717123},
        {"upper case", "018FCF69-0403-7ABC-8DEF-0123456789AB", 1717171717123},
        {"version and variant play no part", "018fcf69-0403-0000-0000", 1717171717123},
        {"exactly twelve digits", "000000000001", 1},
        {"hyphens anywhere", "-0-0-0-0-0-0-0-0-0-0-0-f", 15},
        {"largest time", "ffffffffffff", 0xFFFFFFFFFFFF},
        {"too short", "abc", std::nullopt},
        {"eleven digits after hyphens go", "0000-0000-000", std::nullopt},
        {"empty", "", std::nullopt},
        {"non-hex among the first twelve", "018fcc7e-688g-7abc-8def-0123456789ab", std::nullopt},
        {"sign", "+18fcc7e68837", std::nullopt},
        {"prefix", "0x8fcc7e68837", std::nullopt},
        {"full-width digit", QString::fromUtf8("\xef\xbc\x91") + "00000000000", std::nullopt},
        {"non-hex after the twelfth is fine", "000000000002zz", 2},
        {"non-ASCII after the twelfth too", QString::fromUtf8("0000-0000000-3\xc3\xa9"), 3},
        {"non-ASCII among the first twelve", QString::fromUtf8("00000\xc3\xa9" "000000"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto date = UUIDv7::dateOf(c.text);
        if (c.ms) {
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(*date, atMillis(*c.ms));
            // Two QDateTime values are equal when they mean the same moment, so the time zone
            // needs a check of its own.
            EXPECT_EQ(date->timeSpec(), Qt::UTC);
        } else {
            EXPECT_FALSE(date.has_value());
        }
        // The stored UTF-8 bytes read the same.
        EXPECT_EQ(UUIDv7::millisecondsOf(c.text.toUtf8()), c.ms);
    }
}

} // namespace
} // namespace tf
