/*
 * Checks the edit lists that PageText::edits produces and that applying them leads to the target
 * page. Tables of small pages fix the exact edits and their order for moves, joins and block
 * content. Randomly built pages then test the general rules, with the number of moves compared
 * against a separate quadratic calculation. A last table makes single changes in a long page and
 * expects edits for the changed place alone.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"
#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace tf;
using namespace tf::PageTest;

// The expected sets hold indexes: 2, 0, 1 gives 1 and 2, where the values 0 and 1 stand. Where
// several runs are equally long the table also fixes which one wins, as with 2, 1, 0, where the
// last index is kept. That choice decides which blocks stay put in a reordering.
TEST(PageTextDiff, LongestIncreasingSubsequence)
{
    using Set = std::set<qsizetype>;
    struct Case {
        std::vector<qsizetype> values;
        Set expected;
    } cases[] = {
        {{}, {}},
        {{5}, {0}},
        {{2, 0, 1}, {1, 2}},
        {{1, 2, 0}, {0, 1}},
        {{2, 1, 0}, {2}},
        {{0, 0, 0}, {2}},
        {{0, 1, 2, 3}, {0, 1, 2, 3}},
        {{3, 1, 2, 0, 4}, {1, 2, 4}},
        {{0, 8, 4, 12, 2, 10, 6, 14, 1, 9}, {0, 4, 6, 9}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::longestIncreasing(c.values), c.expected);
    }
}

// For C, B, A the current positions are 2, 1, 0, so just one block can stay, and it is A. C then
// moves to the start and B after C, in target order.
TEST(PageTextDiff, ReorderingMovesOnlyWhatLeftTheKeptSubsequence)
{
    const Blocks abc = {divider("A"), divider("B"), divider("C")};
    struct Case {
        Blocks to;
        Edits edits;
    } cases[] = {
        {{divider("C"), divider("A"), divider("B")}, {PageEdit::move("C", std::nullopt)}},
        {{divider("B"), divider("C"), divider("A")}, {PageEdit::move("A", "C")}},
        {{divider("C"), divider("B"), divider("A")}, {PageEdit::move("C", std::nullopt), PageEdit::move("B", "C")}},
        {abc, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::edits(abc, c.to), c.edits);
        // Replaying the expected list guards the table itself: a wrong entry fails here even if
        // the diff agreed with it.
        EXPECT_EQ(PageText::applying(c.edits, abc), c.to);
    }
}

// Removing a block can merge neighbouring texts, so some lists hold repairs as well. With "one", a
// divider and "two", dropping the divider folds the second text into the first; the second is
// inserted again and the first gets its old text back. If the first was bold, its mark is cleared
// and set once more, because its text was rewritten.
TEST(PageTextDiff, RemovalsInsertionsAndTheirJoins)
{
    // In the case of the repeated id, the first removal takes the divider A, which leaves the
    // texts A and B side by side to be joined. The second removal takes the joined A, and B has to
    // be inserted again although the target had kept it.
    struct Case {
        const char* what;
        Blocks from;
        Blocks to;
        Edits edits;
    } cases[] = {
        {"two empty pages", {}, {}, {}},
        {"empty to three blocks", {}, {text("a", "x"), divider("b"), child(Kind::file, "c", "F")},
            {PageEdit::insert(std::nullopt, text("a", "x")), PageEdit::insert("a", divider("b")),
                PageEdit::insert("b", child(Kind::file, "c", "F"))}},
        {"three blocks to empty, last first", {divider("d"), child(Kind::subtask, "s", "S"), child(Kind::link, "l", "L")},
            {}, {PageEdit::remove("l"), PageEdit::remove("s"), PageEdit::remove("d")}},
        {"three texts to empty: the join takes the second", {text("1", "a"), text("2", "b"), text("3", "c")}, {},
            {PageEdit::remove("3"), PageEdit::remove("1")}},
        {"later duplicates of the target are ignored", {divider("a")}, {divider("a"), text("a", "dup")}, {}},
        {"a kind change is a removal and an insertion", {text("x", "first"), text("k", "t")},
            {text("x", "first"), child(Kind::subtask, "k", "S")},
            {PageEdit::remove("k"), PageEdit::insert("x", child(Kind::subtask, "k", "S"))}},
        {"a removed divider joins, the join is undone",
            {text("t1", "one", {bold(0, 3)}), divider("d"), text("t2", "two")}, {text("t1", "one", {bold(0, 3)}), text("t2", "two")},
            {PageEdit::remove("d"), PageEdit::insert("t1", text("t2", "two")), PageEdit::setText("t1", "one"),
                PageEdit::mark("t1", Name::bold, 0, 3, false), PageEdit::mark("t1", Name::bold, 0, 3, true)}},
        {"a repeated id is removed once per copy, joins included", {divider("A"), text("A", "x"), text("B", "B")},
            {text("B", "B")}, {PageEdit::remove("A"), PageEdit::remove("A"), PageEdit::insert(std::nullopt, text("B", "B"))}},
        {"the same without marks", {text("t1", "one"), divider("d"), text("t2", "two")},
            {text("t1", "one"), text("t2", "two")},
            {PageEdit::remove("d"), PageEdit::insert("t1", text("t2", "two")), PageEdit::setText("t1", "one")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::edits(c.from, c.to), c.edits) << c.what;
    }
}

// Both pages hold one block with the same id and kind, so nothing is removed, inserted or moved
// and the lists show content edits alone. Their order is fixed too: text, then style, then marks
// by name, with a clearing over the full length before the ranges are set.
TEST(PageTextDiff, ContentOfKeptBlocks)
{
    PageBlock absentText = text("t", "");
    // Makes the text absent instead of empty. The two count as different, so the case that uses
    // this block expects a text edit to the empty string.
    absentText.text.reset();
    struct Case {
        const char* what;
        PageBlock from;
        PageBlock to;
        Edits edits;
    } cases[] = {
        {"one word", text("t", "hello world"), text("t", "hello there"), {PageEdit::setText("t", "hello there")}},
        {"no marks either side", text("t", "ab"), text("t", "abc"), {PageEdit::setText("t", "abc")}},
        {"a mark grows, others stay", text("t", "abcd", {bold(0, 2), italic(1, 3)}),
            text("t", "abcd", {bold(0, 3), italic(1, 3)}),
            {PageEdit::mark("t", Name::bold, 0, 4, false), PageEdit::mark("t", Name::bold, 0, 3, true)}},
        {"a text change redoes every name", text("t", "abc", {italic(0, 1)}), text("t", "abcd", {italic(0, 1), underline(2, 3)}),
            {PageEdit::setText("t", "abcd"), PageEdit::mark("t", Name::italic, 0, 4, false),
                PageEdit::mark("t", Name::italic, 0, 1, true), PageEdit::mark("t", Name::underline, 0, 4, false),
                PageEdit::mark("t", Name::underline, 2, 3, true)}},
        {"names in raw order", text("t", "xy", {underline(0, 1), italic(0, 1), code(0, 1), bold(0, 1)}), text("t", "xy"),
            {PageEdit::mark("t", Name::bold, 0, 2, false), PageEdit::mark("t", Name::code, 0, 2, false),
                PageEdit::mark("t", Name::italic, 0, 2, false), PageEdit::mark("t", Name::underline, 0, 2, false)}},
        {"emptied text", text("t", "abc", {bold(0, 3)}), text("t", ""), {PageEdit::setText("t", "")}},
        {"absent text to empty text", absentText, text("t", ""), {PageEdit::setText("t", "")}},
        {"canonically equal texts", text("t", u("caf\u00e9")), text("t", u("cafe\u0301")), {}},
        {"style", text("t", "x", {}, Style::quote), text("t", "x"), {PageEdit::setStyle("t", std::nullopt)}},
        {"style and text", text("t", "x"), text("t", "y", {}, Style::number),
            {PageEdit::setText("t", "y"), PageEdit::setStyle("t", Style::number)}},
        {"ref changed", child(Kind::link, "l", "L1"), child(Kind::link, "l", "L2"), {PageEdit::setRef("l", "L2")}},
        {"target without ref", child(Kind::link, "l", "L1"), PageBlock("l", Kind::link), {}},
        {"ref gained", PageBlock("n", Kind::note), child(Kind::note, "n", "N"), {PageEdit::setRef("n", "N")}},
        {"ref equal but for canonical form", child(Kind::file, "f", u("\u00e9")), child(Kind::file, "f", u("e\u0301")), {}},
        {"dividers never change", divider("d"), divider("d"), {}},
        // Offsets count scalars: L is 3 for the emoji, the accent and its letter.
        {"scalar length", text("t", u("😀e\u0301"), {bold(0, 1)}), text("t", u("😀e\u0301"), {bold(1, 3)}),
            {PageEdit::mark("t", Name::bold, 0, 3, false), PageEdit::mark("t", Name::bold, 1, 3, true)}},
    };
    for (const auto& c : cases) {
        const Edits edits = PageText::edits({c.from}, {c.to});
        EXPECT_EQ(edits, c.edits) << c.what;
        // A reference block without ref keeps the one it has.
        const bool reachesTarget = !PageBlock::isChild(c.to.kind) || c.to.ref;
        if (reachesTarget) {
            // The cases that differ just in canonical form have no edits, so this comparison
            // passes there because block equality accepts both spellings.
            EXPECT_EQ(PageText::applying(edits, {c.from}), Blocks{c.to}) << c.what;
        }
    }
}

namespace {

// Random canonical pages: unique ids, marks inside their texts, every
// reference block with a ref, texts with emoji and combining marks.
class RandomPages {
public:
    // The seed fixes the whole sequence of draws, so a failing seed reported by a test can be run
    // again.
    explicit RandomPages(unsigned seed) : random_(seed) {}

    Blocks page(const std::vector<QString>& pool)
    {
        std::vector<QString> ids = pool;
        std::shuffle(ids.begin(), ids.end(), random_);
        // Picking from one more than the pool's size allows both an empty page and a page with the
        // entire pool. Cutting a shuffled list keeps the ids unique.
        ids.resize(pick(ids.size() + 1));
        Blocks blocks;
        for (const QString& id : ids) {
            blocks.push_back(block(id));
        }
        return blocks;
    }

    // A close variant: some blocks changed, dropped, added or moved.
    Blocks variant(const Blocks& page, const std::vector<QString>& pool)
    {
        Blocks out;
        for (const PageBlock& b : page) {
            // Of ten outcomes one drops the block, two rebuild it under the same id and seven keep
            // it. A rebuilt block may come back with another kind, which the diff must treat as a
            // removal and an insertion.
            const auto roll = pick(10);
            if (roll == 0) {
                continue;
            }
            out.push_back(roll <= 2 ? block(b.id) : b);
        }
        // An id dropped by the loop above is free again and can return here at another place with
        // new content. Each free id has a chance of one in four.
        for (const QString& id : pool) {
            const bool taken = std::any_of(out.begin(), out.end(), [&](const PageBlock& b) { return b.id == id; });
            if (!taken && pick(4) == 0) {
                out.insert(out.begin() + static_cast<qsizetype>(pick(out.size() + 1)), block(id));
            }
        }
        // Does up to two swaps. Both picks may hit the same block, which changes nothing.
        for (std::size_t swaps = pick(3); swaps > 0 && out.size() > 1; --swaps) {
            std::swap(out[pick(out.size())], out[pick(out.size())]);
        }
        return out;
    }

private:
    // Gives a number from 0 to n - 1. The argument must be at least 1, since 0 would wrap round to
    // a huge upper bound; callers with a possibly empty range check it first or add one.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    QString someText()
    {
        // Some pieces make the scalar count differ from the string's size: the first emoji is one
        // scalar in two UTF-16 units, and the thumb with its skin tone is two scalars in four
        // units. Offsets counted in the wrong unit would show up in the marks.
        static const QString pieces[] = {"a", "b", " ", "\n", QString::fromUtf8("😀"), QString::fromUtf8("e\u0301"),
            QString::fromUtf8("\u00e9"), QString::fromUtf8("中"), QString::fromUtf8("👍🏽")};
        QString out;
        for (std::size_t n = pick(6); n > 0; --n) {
            out += pieces[pick(std::size(pieces))];
        }
        return out;
    }

    PageBlock block(const QString& id)
    {
        const auto kind = PageBlock::allKinds()[pick(6)];
        if (kind == Kind::divider) {
            return PageBlock::divider(id);
        }
        if (kind != Kind::text) {
            // With three possible refs, a rebuilt block of the same kind often gets its old ref
            // back, so the diff also meets rebuilt blocks that did not change.
            return PageBlock::child(kind, "ref-" + QString::number(pick(3)), id);
        }
        const QString t = someText();
        const auto length = static_cast<std::int64_t>(Text::scalarCount(t));
        std::vector<PageMark> marks;
        // An empty text gets no marks, because there is no start to pick from. Otherwise there are
        // up to three, and they may overlap or repeat a name.
        for (std::size_t n = length > 0 ? pick(4) : 0; n > 0; --n) {
            const auto s = static_cast<std::int64_t>(pick(static_cast<std::size_t>(length)));
            // The end lies past the start and within the text. With length 3 and start 2 the last
            // pick can only be 0, so the end is 3.
            const auto e = s + 1 + static_cast<std::int64_t>(pick(static_cast<std::size_t>(length - s)));
            marks.emplace_back(PageMark::allNames()[pick(4)], s, e);
        }
        std::optional<Style> style;
        if (pick(3) == 0) {
            style = PageBlock::allStyles()[pick(5)];
        }
        return PageBlock::textBlock(t, style, marks, id);
    }

    // Shared by all draws, so adding or reordering a pick changes the pages that the later draws
    // of a seed produce.
    std::mt19937 random_;
};

// The length of a longest strictly increasing subsequence, by the plain quadratic rule.
std::size_t increasingLength(const std::vector<qsizetype>& v)
{
    // The entry at i is the length of the longest run that ends at i, which is at least the value
    // itself. For 2, 0, 1 the entries become 1, 1, 2 and the result is 2; an empty list gives 0.
    std::vector<std::size_t> best(v.size(), 1);
    std::size_t longest = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (v[j] < v[i]) {
                best[i] = std::max(best[i], best[j] + 1);
            }
        }
        longest = std::max(longest, best[i]);
    }
    return longest;
}

// Ranks an edit by the step of the diff that emits it, so that a sorted list proves the steps did
// not mix. Text, style, ref and mark edits share the last rank, as they alternate from block to
// block.
int phase(const PageEdit& edit)
{
    if (std::holds_alternative<PageEdit::Remove>(edit.operation)) {
        return 0;
    }
    if (std::holds_alternative<PageEdit::Insert>(edit.operation)) {
        return 1;
    }
    if (std::holds_alternative<PageEdit::Move>(edit.operation)) {
        return 2;
    }
    return 3;
}

} // namespace

TEST(PageTextDiff, RandomPagesReachTheTargetWithTheFewestMoves)
{
    std::vector<QString> pool;
    for (int i = 0; i < 12; ++i) {
        pool.push_back("id-" + QString::number(i));
    }
    // An id with an accented letter takes the lookups by composed form beyond plain ASCII.
    pool.push_back(QString::fromUtf8("caf\u00e9"));
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        RandomPages random(seed);
        const Blocks a = random.page(pool);
        // Every third seed compares two unrelated pages, which brings many removals and
        // insertions. The others compare a page with a close variant, where moves and content
        // edits matter more.
        const Blocks b = seed % 3 == 0 ? random.page(pool) : random.variant(a, pool);
        const Edits edits = PageText::edits(a, b);
        ASSERT_EQ(PageText::applying(edits, a), b) << "seed " << seed;
        ASSERT_TRUE(std::is_sorted(edits.begin(), edits.end(),
            [](const PageEdit& x, const PageEdit& y) { return phase(x) < phase(y); }))
            << "seed " << seed;

        // Moves: n minus the longest increasing run of the positions the
        // blocks had once removals and insertions were applied.
        Edits placing;
        // The ranks were just shown to be sorted, so this copy is the front part of the list and
        // can be applied to the start page by itself.
        std::copy_if(edits.begin(), edits.end(), std::back_inserter(placing), [](const PageEdit& e) { return phase(e) < 2; });
        const Blocks placed = PageText::applying(placing, a);
        std::vector<qsizetype> positions;
        for (const PageBlock& target : b) {
            const auto at = std::find_if(placed.begin(), placed.end(), [&](const PageBlock& p) { return p.id == target.id; });
            // Once removals and insertions are done, each target block must be on the page; the
            // moves merely reorder what is there.
            ASSERT_NE(at, placed.end()) << "seed " << seed;
            positions.push_back(at - placed.begin());
        }
        const auto moves = std::count_if(edits.begin(), edits.end(), [](const PageEdit& e) { return phase(e) == 2; });
        // Blocks on a longest increasing run can stay and the others need one move each. For
        // positions 2, 0, 1 that is 3 - 2 = 1 move; more would mean the diff moved a block
        // needlessly.
        ASSERT_EQ(static_cast<std::size_t>(moves), b.size() - increasingLength(positions)) << "seed " << seed;
        ASSERT_TRUE(PageText::edits(b, b).empty()) << "seed " << seed;
    }
}

// A long page changed in one place gives the edits of that place alone,
// placed by its neighbours, also at the page's ends.
TEST(PageTextDiff, ALongPageChangedInOnePlaceGivesTheEditsOfThatPlace)
{
    Blocks page;
    // The ids run from t0 to t299, with the divider d in place of t150. The texts on either side
    // stand next to each other unjoined, so a needless removal would merge long runs and spoil the
    // expected list.
    for (int i = 0; i < 300; ++i)
        page.push_back(i == 150 ? divider("d") : text("t" + QString::number(i), "line " + QString::number(i)));
    // Copies the page for each case, so the changes do not build on one another.
    const auto with = [&](const std::function<void(Blocks&)>& change) {
        Blocks changed = page;
        change(changed);
        return changed;
    };
    // The ends are the delicate spots. For a line put first, the window is t0 against n, t0, so
    // the insert has no predecessor. For a line put last, it is t299 against t299, n, which
    // supplies the id to insert after.
    struct Case {
        const char* what;
        Blocks to;
        Edits edits;
    } cases[] = {
        {"a line typed into", with([](Blocks& b) { b[70] = text("t70", "line 70!"); }),
            {PageEdit::setText("t70", "line 70!")}},
        {"a line first", with([](Blocks& b) { b.insert(b.begin(), text("n", "new")); }),
            {PageEdit::insert(std::nullopt, text("n", "new"))}},
        {"a line last", with([](Blocks& b) { b.push_back(text("n", "new")); }),
            {PageEdit::insert("t299", text("n", "new"))}},
        {"a line split", with([](Blocks& b) {
            // The first half keeps the old id and the rest becomes a new block after it. The
            // insert is expected before the text edit, since placement precedes content.
            b[40] = text("t40", "li");
            b.insert(b.begin() + 41, text("n", "ne 40"));
        }), {PageEdit::insert("t40", text("n", "ne 40")), PageEdit::setText("t40", "li")}},
        {"a divider added", with([](Blocks& b) { b.insert(b.begin() + 100, divider("e")); }),
            {PageEdit::insert("t99", divider("e"))}},
        {"a line moved to the top", with([](Blocks& b) { std::rotate(b.begin(), b.begin() + 200, b.begin() + 201); }),
            {PageEdit::move("t200", std::nullopt)}},
        {"nothing", page, {}},
    };
    // For the unchanged page the window shrinks to the last block, and its diff is empty.
    for (const auto& c : cases) {
        const Edits edits = PageText::edits(page, c.to);
        EXPECT_EQ(edits, c.edits) << c.what;
        EXPECT_EQ(PageText::applying(edits, page), c.to) << c.what;
    }
}
