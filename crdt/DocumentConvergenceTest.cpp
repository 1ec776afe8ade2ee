/*
 * Simulates four copies of one document that edit at random and exchange changes late, out of
 * order and sometimes twice, then expects all of them to read, hash and save alike. Network owns
 * the replicas: edit changes one, send puts its bytes into the others' inboxes, and deliver takes
 * one message out. run mixes the three, then sends everything and drains the inboxes before the
 * test compares. A separate test covers two copies that each create the same root key.
 */
#include "crdt/Document.h"

#include "testing/crdt/DocumentDump.h"
#include "crdt/DocumentError.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace tf::crdt {
namespace {

// whole tells how the bytes are to be taken in: a full save is loaded and merged, the rest goes to
// applyChanges.
struct Message {
    bool whole = false;
    std::vector<std::uint8_t> bytes;
};

// sent holds the heads as of the last incremental send, so the next one carries only what came
// after.
struct Replica {
    Document doc;
    Heads sent;
    std::deque<Message> inbox;
};

class Network {
public:
    explicit Network(unsigned seed) : rng_(seed)
    {
        // All replicas load one saved base, so text_ and map_ name the same objects in each of
        // them.
        auto base = Document::create();
        text_ = base.putObject(base.root(), "text", ObjType::Text);
        map_ = base.putObject(base.root(), "map", ObjType::Map);
        base.splice(text_, 0, 0, U"seed text");
        const auto bytes = base.save();
        for (int i = 0; i < 4; ++i) {
            replicas_.push_back({Document::load(bytes), {}, {}});
            replicas_.back().sent = replicas_.back().doc.heads();
        }
    }

    void edit(Replica& r)
    {
        Document& d = r.doc;
        const std::string key(1, static_cast<char>('a' + pick(5)));
        const std::size_t len = d.length(text_);
        switch (pick(7)) {
        case 0:
            d.put(map_, key, std::string("v") + std::to_string(pick(100)));
            break;
        case 1:
            d.deleteKey(map_, key);
            break;
        case 2:
        case 3: {
            const std::size_t pos = pick(len + 1);
            // A deletion happens about one time in three and never passes the end. With length 9
            // and pos 7, min(4, 2) is 2, so 1 or 2 characters go.
            const std::size_t del = pos < len && pick(3) == 0 ? 1 + pick(std::min<std::size_t>(4, len - pos)) : 0;
            std::u32string ins;
            for (std::size_t k = pick(4); k > 0; --k) {
                // Some characters lie above U+FFFF, where counting UTF-16 units instead of scalar
                // values would shift positions.
                ins += pick(6) == 0 ? char32_t(0x1F300 + pick(50)) : char32_t('a' + pick(26));
            }
            d.splice(text_, pos, std::min(del, len - pos), ins);
            break;
        }
        case 4:
            if (len > 0) {
                const std::size_t start = pick(len);
                // The end stays within the text: with length 9 and start 7 it is 8 or 9, so the
                // range is never empty.
                const std::size_t end = start + 1 + pick(std::min<std::size_t>(6, len - start));
                // A null value takes part in the history like any other but is left out of the
                // marks read back.
                d.mark(text_, start, end, pick(2) ? "bold" : "italic", pick(3) ? Scalar(true) : Scalar(nullptr));
            }
            break;
        case 5: {
            // Reusing the key replaces an earlier nested map, so replicas may also compete over
            // whole objects.
            const ObjId nested = d.putObject(map_, "nested" + key, ObjType::Map);
            d.put(nested, "x", pick(2) == 0);
            break;
        }
        case 6:
            d.put(d.root(), "title", std::string("t") + std::to_string(pick(10)));
            break;
        }
    }

    void send(std::size_t from)
    {
        Replica& r = replicas_[from];
        Message m;
        if (pick(4) == 0) {
            // A full save leaves sent as it was, so a later incremental send repeats those changes
            // and receivers must skip them.
            m = {true, r.doc.save()};
        } else {
            // The changes are taken before sent moves forward; the other way round there would be
            // nothing to send.
            m = {false, r.doc.changesSince(r.sent)};
            r.sent = r.doc.heads();
            if (m.bytes.empty()) {
                return;
            }
        }
        for (std::size_t to = 0; to < replicas_.size(); ++to) {
            if (to != from) {
                replicas_[to].inbox.push_back(m);
                // About one message in five arrives twice, to show that applying a change again
                // does no harm.
                if (pick(5) == 0) {
                    replicas_[to].inbox.push_back(m);
                }
            }
        }
    }

    // Delivers one message in random order; one whose dependencies are not there yet waits.
    bool deliver(Replica& r)
    {
        if (r.inbox.empty()) {
            return false;
        }
        const std::size_t i = pick(r.inbox.size());
        Message m = r.inbox[i];
        r.inbox.erase(r.inbox.begin() + static_cast<std::ptrdiff_t>(i));
        if (m.whole) {
            auto other = Document::load(m.bytes);
            r.doc.merge(other);
            return true;
        }
        // Calling heads also commits pending edits, so the comparison after a failed apply is not
        // upset by a commit made in between.
        const Heads before = r.doc.heads();
        try {
            r.doc.applyChanges(m.bytes);
            return true;
        } catch (const DocumentError&) {
            EXPECT_EQ(r.doc.heads(), before);
            // The message goes back to the inbox and is tried again once others have brought what
            // it depends on.
            r.inbox.push_back(std::move(m));
            return false;
        }
    }

    void run(int rounds)
    {
        for (int round = 0; round < rounds; ++round) {
            const std::size_t who = pick(replicas_.size());
            for (std::size_t k = 1 + pick(5); k > 0; --k) {
                edit(replicas_[who]);
            }
            if (pick(2) == 0) {
                send(who);
            }
            for (std::size_t k = pick(4); k > 0; --k) {
                deliver(replicas_[pick(replicas_.size())]);
            }
        }
        // Every replica sends once more, so edits that no earlier send carried also reach the
        // others.
        for (std::size_t i = 0; i < replicas_.size(); ++i) {
            send(i);
        }
        // The loop stops after a pass that found each inbox empty. The bound keeps an
        // undeliverable message from looping forever; it stays in its inbox, where the test's
        // assertion finds it.
        for (int guard = 0; guard < 100000; ++guard) {
            bool pending = false;
            for (auto& r : replicas_) {
                pending = pending || !r.inbox.empty();
                deliver(r);
            }
            if (!pending) {
                break;
            }
        }
    }

    std::vector<Replica>& replicas() { return replicas_; }

private:
    // Gives 0 to n - 1, and 0 for n = 0, where the remainder would divide by zero.
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : rng_() % n; }

    // The seed fixes these choices but not the replicas' actors, which are random, so two runs
    // with one seed can still settle concurrent edits differently.
    std::mt19937 rng_;
    std::vector<Replica> replicas_;
    ObjId text_;
    ObjId map_;
};

TEST(DocumentConvergenceTest, ReplicasReadTheSameWhateverTheOrderOfExchange)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Network net(seed);
        net.run(80);
        auto& rs = net.replicas();
        const std::string expected = DocumentDump::of(rs[0].doc);
        const Heads heads = rs[0].doc.heads();
        // Replica 0 is the yardstick for the others and for a fresh load of its own bytes.
        const auto saved = rs[0].doc.save();
        for (std::size_t i = 1; i < rs.size(); ++i) {
            ASSERT_TRUE(rs[i].inbox.empty()) << "seed " << seed;
            EXPECT_EQ(DocumentDump::of(rs[i].doc), expected) << "seed " << seed << " replica " << i;
            EXPECT_EQ(rs[i].doc.heads(), heads) << "seed " << seed << " replica " << i;
            // Equal histories save to equal bytes.
            EXPECT_EQ(rs[i].doc.save(), saved) << "seed " << seed << " replica " << i;
        }
        auto loaded = Document::load(saved);
        EXPECT_EQ(DocumentDump::of(loaded), expected) << "seed " << seed;
        EXPECT_EQ(loaded.heads(), heads) << "seed " << seed;
        EXPECT_TRUE(loaded.changesSince(heads).empty());
    }
}

TEST(DocumentConvergenceTest, ConcurrentRootObjectsKeepOnlyOneSide)
{
    // Two copies that each create the root "text" object: the merge keeps one object, and
    // what was typed into the other is no longer read. Callers create root objects once.
    auto a = Document::create();
    auto b = Document::create();
    a.splice(a.putObject(a.root(), "text", ObjType::Text), 0, 0, U"from a");
    b.splice(b.putObject(b.root(), "text", ObjType::Text), 0, 0, U"from b");
    a.merge(b);
    // a already holds both sides here, so this brings b to the same history.
    b.merge(a);
    const auto ta = std::get<ObjectRef>(*a.get(a.root(), "text")).id;
    const auto tb = std::get<ObjectRef>(*b.get(b.root(), "text")).id;
    EXPECT_EQ(ta, tb);
    EXPECT_EQ(a.text(ta), b.text(tb));
    // Either side may win, as the actors are random; what matters is that both copies agree.
    EXPECT_TRUE(a.text(ta) == U"from a" || a.text(ta) == U"from b");
}

} // namespace
} // namespace tf::crdt
