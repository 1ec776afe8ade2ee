#include "crdt/Document.h"

#include <gtest/gtest.h>

#include <random>

namespace tf::crdt {
namespace {

std::u32string letters(std::mt19937& rng, std::size_t n)
{
    std::u32string out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(static_cast<char32_t>('a' + rng() % 26));
    }
    return out;
}

// Long pastes land inside long pastes and range deletes cross many runs and chunks; the
// text, a reloaded copy (which reads the saved state) and a copy fed the changes (which
// replays them) all follow a plain string, and a mark keeps to the characters it covered.
TEST(SequenceTest, LongPastesAndRangeDeletesFollowAPlainStringModel)
{
    struct Case {
        const char* what;
        std::size_t maxPaste;
        std::size_t maxDelete;
    };
    const Case cases[] = {
        {"typing and backspace", 2, 2},
        {"pastes larger than a chunk", 9000, 50},
        {"deletes larger than a chunk", 300, 6000},
    };
    for (const auto& c : cases) {
        std::mt19937 rng(17);
        auto doc = Document::create();
        const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
        doc.splice(text, 0, 0, U"0123456789");
        doc.mark(text, 3, 7, "bold", true);
        std::u32string model = U"0123456789";
        for (int i = 0; i < 300; ++i) {
            const std::size_t pos = rng() % (model.size() + 1);
            const std::size_t del = rng() % 2 ? std::min<std::size_t>(rng() % (c.maxDelete + 1), model.size() - pos) : 0;
            const std::u32string ins = letters(rng, rng() % (c.maxPaste + 1));
            doc.splice(text, pos, del, ins);
            model.replace(pos, del, ins);
            if (i % 100 == 99) {
                doc = Document::load(doc.save());
            }
        }
        ASSERT_EQ(doc.text(text), model) << c.what;
        // What is left of "3456" still carries the mark and the other digits do not;
        // letters typed inside the mark took it.
        std::vector<bool> bold(model.size(), false);
        for (const auto& m : doc.marks(text)) {
            std::fill(bold.begin() + static_cast<std::ptrdiff_t>(m.start), bold.begin() + static_cast<std::ptrdiff_t>(m.end), true);
        }
        for (std::size_t k = 0; k < model.size(); ++k) {
            if (model[k] >= U'0' && model[k] <= U'9') {
                EXPECT_EQ(bold[k], model[k] >= U'3' && model[k] <= U'6') << c.what << " at " << k;
            }
        }
        EXPECT_EQ(Document::load(doc.save()).text(text), model) << c.what;
        auto copy = Document::create();
        copy.applyChanges(doc.changesSince({}));
        EXPECT_EQ(copy.text(text), model) << c.what;
        EXPECT_EQ(copy.marks(text), doc.marks(text)) << c.what;
    }
}

// Two copies paste and delete inside the same long runs at once; both end equal.
TEST(SequenceTest, ConcurrentEditsInsideLongRunsConverge)
{
    std::mt19937 rng(23);
    auto a = Document::create();
    const ObjId text = a.putObject(a.root(), "text", ObjType::Text);
    a.splice(text, 0, 0, letters(rng, 20000));
    auto b = Document::load(a.save());
    for (int round = 0; round < 20; ++round) {
        for (Document* d : {&a, &b}) {
            const std::size_t len = d->length(text);
            const std::size_t pos = rng() % (len + 1);
            d->splice(text, pos, std::min<std::size_t>(rng() % 3000, len - pos), letters(rng, rng() % 5000));
        }
        if (round % 4 == 3) {
            a.merge(b);
            b.merge(a);
            ASSERT_EQ(a.text(text), b.text(text)) << round;
        }
    }
    a.merge(b);
    b.merge(a);
    EXPECT_EQ(a.text(text), b.text(text));
    EXPECT_EQ(Document::load(a.save()).text(text), a.text(text));
}

} // namespace
} // namespace tf::crdt
