/*
 * Exercises the placement of a to-do whose star changes and of a new one at the top, mostly
 * through tables of small lists. Expected keys are given as bounds, since it is the order among
 * neighbours that matters and not the exact text of a key. Where bounds would accept too much, as
 * with an empty list or colliding neighbours, the result is compared with what FractionalIndex
 * itself returns.
 */
#include "core/store/StarPlacement.h"

#include "core/model/values/FractionalIndex.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tf {
namespace {

using StarPlacement::Item;

Item item(const char* id, const char* position, bool starred)
{
    return Item{QString::fromLatin1(id), QString::fromLatin1(position), starred};
}

// Where the new key must fall: strictly between the two, an absent side open.
struct Bounds {
    std::optional<QString> lower;
    std::optional<QString> upper;
};

// A side without a value is not checked, so default Bounds accept any key.
void expectWithin(const QString& key, const Bounds& b)
{
    if (b.lower) {
        EXPECT_LT(*b.lower, key);
    }
    if (b.upper) {
        EXPECT_LT(key, *b.upper);
    }
}

TEST(StarPlacement, StarChange)
{
    // `starred` is the new state, while the to-do's entry in `open` still carries the old one.
    // `bounds` counts only where `moves` is true.
    struct Case {
        const char* name;
        const char* id;
        bool starred;
        std::vector<Item> open;
        bool moves;
        Bounds bounds;
    };
    // In the case that moves below the other starred, t stands at 0 and the run without it is s1
    // alone, so the key must fall between s1's a2 and a's a3. The one already below has its star
    // on but stands at 2, past a leading run of length 1, and so keeps its key.
    const std::vector<Case> cases{
        {"star the first open to-do", "a", true, {item("a", "a1", false), item("b", "a2", false)}, false, {}},
        {"star the only open to-do", "a", true, {item("a", "a1", false)}, false, {}},
        {"star with nothing open", "x", true, {}, true, {}},
        {"star goes above every open to-do", "c", true,
            {item("a", "a1", true), item("b", "a2", false), item("c", "a3", false)}, true,
            {std::nullopt, QStringLiteral("a1")}},
        {"unstar the only starred", "t", false, {item("t", "a1", true), item("a", "a2", false)}, false, {}},
        {"unstar already just below the others", "t", false,
            {item("s1", "a1", true), item("t", "a2", true), item("a", "a3", false)}, false, {}},
        {"unstar moves below the other starred", "t", false,
            {item("t", "a1", true), item("s1", "a2", true), item("a", "a3", false)}, true,
            {QStringLiteral("a2"), QStringLiteral("a3")}},
        {"unstar with nothing after the starred", "t", false, {item("t", "a1", true), item("s1", "a2", true)}, true,
            {QStringLiteral("a2"), std::nullopt}},
        {"unstar one already below the starred", "t", false,
            {item("s1", "a1", true), item("a", "a2", false), item("t", "a3", true)}, false, {}},
        {"unstar one that is not open", "z", false, {item("s1", "a1", true)}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> key = StarPlacement::position(QString::fromLatin1(c.id), c.starred, c.open);
        // An assertion rather than an expectation: a mismatch ends the test here, and the
        // remaining cases are not run.
        ASSERT_EQ(key.has_value(), c.moves);
        if (key) {
            expectWithin(*key, c.bounds);
        }
    }
}

// The table above gives this case no bounds, so the exact key is pinned here.
TEST(StarPlacement, StarWithNothingOpenGivesAFirstKey)
{
    EXPECT_EQ(StarPlacement::position(QStringLiteral("x"), true, {}),
        FractionalIndex::keyBetween(std::nullopt, std::nullopt));
}

TEST(StarPlacement, NewAtTop)
{
    struct Case {
        const char* name;
        bool starred;
        std::vector<Item> open;
        std::optional<QString> first;
        Bounds bounds;
    };
    // `first` can be smaller than every open position. With a at a5 and `first` at a2, the key has
    // to come before a2; one merely before a5 could land below the completed to-do at a2.
    const std::vector<Case> cases{
        {"unstarred below two starred", false,
            {item("s1", "a1", true), item("s2", "a2", true), item("c", "a3", false)}, QStringLiteral("a1"),
            {QStringLiteral("a2"), QStringLiteral("a3")}},
        {"unstarred below the starred with nothing after", false, {item("s1", "a1", true), item("s2", "a2", true)},
            QStringLiteral("a1"), {QStringLiteral("a2"), std::nullopt}},
        {"unstarred without starred goes first", false, {item("a", "a5", false)}, QStringLiteral("a2"),
            {std::nullopt, QStringLiteral("a2")}},
        {"starred goes above a completed first", true, {item("s1", "a3", true)}, QStringLiteral("a1"),
            {std::nullopt, QStringLiteral("a1")}},
        {"empty list", false, {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectWithin(StarPlacement::newAtTop(c.starred, c.open, c.first), c.bounds);
    }
}

// Neither pair is in ascending order, a2 with itself nor a5 with a1, so the upper key is dropped
// and the result follows the lower one alone.
TEST(StarPlacement, CollidingNeighboursGiveAKeyAfterTheLower)
{
    const QString key = StarPlacement::positionBetween(QStringLiteral("a2"), QStringLiteral("a2"));
    EXPECT_LT(QStringLiteral("a2"), key);
    EXPECT_EQ(key, FractionalIndex::keyAfter(QStringLiteral("a2")));
    EXPECT_EQ(StarPlacement::positionBetween(QStringLiteral("a5"), QStringLiteral("a1")),
        FractionalIndex::keyAfter(QStringLiteral("a5")));
}

TEST(StarPlacement, MalformedKeysThrow)
{
    const std::vector<Item> open{item("t", "a1", true), item("s1", "", true), item("a", "a3", false)};
    // With t taken out, s1 ends the starred run, so its key is the lower neighbour handed to
    // FractionalIndex.
    EXPECT_THROW(StarPlacement::position(QStringLiteral("t"), false, open), FractionalIndex::InvalidKey);
    // A starred to-do goes straight before `first`, so the exception comes from that key even with
    // no open to-dos.
    EXPECT_THROW(StarPlacement::newAtTop(true, {}, QStringLiteral("")), FractionalIndex::InvalidKey);
}

} // namespace
} // namespace tf
