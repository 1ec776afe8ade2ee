/*
 * Runs random edits both on a PageDocument and through PageText::applying on a plain block list,
 * and expects the same pages. A seeded generator supplies the start pages and edits that name
 * blocks of the current page. One test applies edits one at a time and compares after each; the
 * other passes fifteen in a single call, where the document keeps its block order from edit to
 * edit. Failure messages carry the seed.
 */
#include "core/pages/PageDocument.h"

#include "core/model/values/Text.h"
#include "testing/pages/PageTestSupport.h"
#include "core/pages/PageText.h"

#include <gtest/gtest.h>

#include <random>

using namespace tf;
using namespace tf::PageTest;

namespace {

// Random pages and edits; edits name present, missing and fresh ids.
class RandomPages {
public:
    // A seed gives the same pages and edits again on the same build. Adding or removing a draw
    // changes those that follow it.
    explicit RandomPages(unsigned seed) : rng_(seed) {}

    Blocks page()
    {
        Blocks blocks;
        const int count = pick(0, 7);
        for (int i = 0; i < count; ++i) {
            blocks.push_back(block(freshID()));
        }
        return blocks;
    }

    PageEdit edit(const Blocks& page)
    {
        // Ten equal chances: two for a new text, one for each other edit.
        switch (pick(0, 9)) {
        case 0:
        case 1:
            return PageEdit::setText(someID(page), someText());
        case 2: {
            const QString t = someText();
            // The range is measured on a fresh text, not on the block's own, and can start below 0
            // or end past the text. Reversed and empty ranges occur too and exercise the clamping.
            // Two draws of three set the mark, the third clears it.
            const auto len = Text::scalarCount(t);
            return PageEdit::mark(someID(page), someName(), pick(-2, int(len) + 2), pick(-2, int(len) + 3), pick(0, 2) > 0);
        }
        case 3:
            return PageEdit::setStyle(someID(page), pick(0, 1) ? std::optional<Style>(someStyle()) : std::nullopt);
        case 4:
            // One insert in five takes its id from someID, to try ids that are already on the
            // page.
            return PageEdit::insert(maybeID(page), block(pick(0, 4) ? freshID() : someID(page)));
        case 5: {
            Blocks added;
            for (int i = pick(0, 3); i > 0; --i) {
                added.push_back(block(pick(0, 3) ? freshID() : someID(page)));
            }
            return PageEdit::append(added);
        }
        case 6:
            return PageEdit::split(someID(page), someText(), block(freshID()), someText(), freshID());
        case 7:
            return PageEdit::remove(someID(page));
        case 8:
            return PageEdit::move(someID(page), maybeID(page));
        default:
            return PageEdit::setRef(someID(page), someText());
        }
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // The counter does not go back, so the id of a removed block is not handed out again.
    QString freshID() { return QStringLiteral("b%1").arg(next_++); }

    QString someID(const Blocks& page)
    {
        if (page.empty() || pick(0, 9) == 0) {
            return QStringLiteral("missing");
        }
        return page[static_cast<size_t>(pick(0, int(page.size()) - 1))].id;
    }

    std::optional<QString> maybeID(const Blocks& page)
    {
        // One in five names no block; the others may still name a missing one.
        return pick(0, 4) == 0 ? std::nullopt : std::optional<QString>(someID(page));
    }

    QString someText()
    {
        // Space and newline can make a whole text blank. The emoji is one scalar but two UTF-16
        // units, so offsets counted in QString units would give different marks.
        static const QStringList pieces = {"a", "b", " ", "\n", u("\u00e9"), u("\U0001F600"), "cd"};
        QString t;
        for (int i = pick(0, 6); i > 0; --i) {
            t += pieces[pick(0, int(pieces.size()) - 1)];
        }
        return t;
    }

    // The draws here and in someStyle rely on at least four names and five styles; further ones
    // would not be drawn.
    Name someName() { return PageMark::allNames()[static_cast<size_t>(pick(0, 3))]; }
    Style someStyle() { return PageBlock::allStyles()[static_cast<size_t>(pick(0, 4))]; }

    PageBlock block(const QString& id)
    {
        // Of nine draws, one gives a divider, two a child and six a text block.
        const int kind = pick(0, 8);
        if (kind == 0) {
            return divider(id);
        }
        if (kind <= 2) {
            return child(PageBlock::allKinds()[static_cast<size_t>(pick(2, 5))], id, someText());
        }
        const QString t = someText();
        const int len = int(Text::scalarCount(t));
        Marks marks;
        for (int i = pick(0, 2); i > 0 && len > 0; --i) {
            // Marks are non-empty and lie inside the text: with length 3, start 2 leaves just end
            // 3. An empty text gets none, as there would be no valid start.
            const int start = pick(0, len - 1);
            marks.push_back(PageMark(someName(), start, pick(start + 1, len)));
        }
        return text(id, t, marks, pick(0, 2) ? std::nullopt : std::optional<Style>(someStyle()));
    }

    std::mt19937 rng_;
    int next_ = 0;
};

// A text change leaves the marks of its block to the engine's text update.
std::optional<QString> textChanged(const PageEdit& edit)
{
    // Remove can rewrite a text as well, when neighbours join, but is not listed here, so the
    // marks it shifts are compared.
    if (const auto* e = std::get_if<PageEdit::SetText>(&edit.operation)) {
        return e->block;
    }
    if (const auto* e = std::get_if<PageEdit::Split>(&edit.operation)) {
        return e->block;
    }
    return std::nullopt;
}

Blocks withoutMarksOf(Blocks blocks, const QString& id)
{
    for (PageBlock& b : blocks) {
        if (b.id == id) {
            b.marks.reset();
        }
    }
    return blocks;
}

void expectMarksInsideTexts(const Blocks& blocks)
{
    for (const PageBlock& b : blocks) {
        // A block without text counts as length 0, so any mark on it fails.
        const auto len = Text::scalarCount(b.text.value_or(QString()));
        for (const PageMark& m : b.allMarks()) {
            EXPECT_TRUE(0 <= m.start && m.start < m.end && m.end <= len) << b.toJSON().description().toStdString();
        }
    }
}

} // namespace

// The expected page is worked out from the document's own state before each edit, so a mismatch
// belongs to the edit named in the message and not to an earlier one.
TEST(PageDocumentRandom, EditsDoWhatTheBlockListRulesDo)
{
    for (unsigned seed = 1; seed <= 100; ++seed) {
        RandomPages random(seed);
        const Blocks start = random.page();
        PageDocument doc(start);
        ASSERT_EQ(doc.blocks(), start) << "seed " << seed;
        for (int step = 0; step < 25; ++step) {
            const Blocks before = doc.blocks();
            const PageEdit edit = random.edit(before);
            doc.apply(edit);
            Blocks expected = PageText::applying({edit}, before);
            Blocks actual = doc.blocks();
            if (const auto changed = textChanged(edit)) {
                expected = withoutMarksOf(expected, *changed);
                actual = withoutMarksOf(actual, *changed);
            }
            ASSERT_EQ(actual, expected) << "seed " << seed << " step " << step << ": "
                                        << edit.toJSON().description().toStdString();
            // Covers the marks left out of the comparison above, at least in that they must lie
            // within their text.
            expectMarksInsideTexts(doc.blocks());
        }
        EXPECT_EQ(PageDocument::fromBytes(doc.save()).blocks(), doc.blocks()) << "seed " << seed;
    }
}

// Edits that change no text: the whole list, marks included, equals the list rules' result.
TEST(PageDocumentRandom, EditListsWithoutTextChangesMatchExactly)
{
    for (unsigned seed = 1000; seed < 1100; ++seed) {
        RandomPages random(seed);
        const Blocks start = random.page();
        PageDocument doc(start);
        std::vector<PageEdit> edits;
        Blocks mirror = start;
        while (edits.size() < 15) {
            // Drawn from the mirror, so its ids fit the page as it stands after the earlier edits.
            // A skipped text change does not count towards the fifteen.
            PageEdit edit = random.edit(mirror);
            if (textChanged(edit)) {
                continue;
            }
            mirror = PageText::applying({edit}, mirror);
            edits.push_back(std::move(edit));
        }
        doc.apply(edits);
        EXPECT_EQ(doc.blocks(), PageText::applying(edits, start)) << "seed " << seed;
    }
}
