/*
 * Translates a change between its canonical encoding and the shorter form sent to a peer. write
 * leaves out startOp, and author and seq where a dependency implies them; read gets each
 * dependency from resolve and puts those values back. The rebuilt encoding must match the first
 * byte for byte, or its hash differs. read returns the sent check bytes without comparing them.
 */
#include "crdt/CompactChange.h"

#include "crdt/ByteReader.h"
#include "crdt/DocumentError.h"

#include <algorithm>

namespace tf::crdt::CompactChange {

namespace {

// A canonical encoding taken apart: its actor table, seq, dependencies and ops.
struct Canonical {
    // The spans view the encoding given to parts, so they hold only as long as it does.
    std::vector<std::span<const std::uint8_t>> actors;
    std::uint64_t seq = 0;
    std::vector<std::span<const std::uint8_t>> deps;
    std::span<const std::uint8_t> ops;
};

Canonical parts(std::span<const std::uint8_t> canonical)
{
    ByteReader in(canonical);
    Canonical c;
    const std::size_t actors = in.count(16);
    for (std::size_t i = 0; i < actors; ++i) {
        c.actors.push_back(in.bytes(16));
    }
    c.seq = in.varint();
    in.varint(); // startOp, which the dependencies tell
    const std::size_t deps = in.count(32);
    for (std::size_t i = 0; i < deps; ++i) {
        c.deps.push_back(in.bytes(32));
    }
    c.ops = in.rest();
    return c;
}

} // namespace

void write(ByteWriter& out, std::span<const std::uint8_t> canonical, const Sending& sending)
{
    const Canonical c = parts(canonical);
    // The place gets the six bits above the two flags, hence at most 63; beyond that author and
    // seq are written out. Place 3 with whole dependencies gives 1 | 2 | 12 = 15, and read takes
    // back 15 >> 2 = 3.
    const bool same = sending.sameAuthor && *sending.sameAuthor <= kMaxSameAuthorPlace;
    out.byte(static_cast<std::uint8_t>((sending.wholeDeps ? kWholeDeps : 0) | (same ? kSameAuthor : 0)
                                       | (same ? *sending.sameAuthor << 2 : 0)));
    out.varint(c.deps.size());
    for (const auto& d : c.deps) {
        out.bytes(sending.wholeDeps ? d : d.first(kPrefix));
    }
    if (!same) {
        out.bytes(c.actors.front());
        out.varint(c.seq);
    }
    out.varint(c.actors.size() - 1);
    for (std::size_t i = 1; i < c.actors.size(); ++i) {
        out.bytes(c.actors[i]);
    }
    out.bytes(std::span(sending.hash).first(kPrefix));
    out.bytes(c.ops);
}

Received read(std::span<const std::uint8_t> bytes, const Resolve& resolve)
{
    ByteReader in(bytes);
    const std::uint8_t flags = in.byte();
    const bool whole = (flags & kWholeDeps) != 0;
    const bool same = (flags & kSameAuthor) != 0;
    const std::size_t place = flags >> 2;
    // Without kSameAuthor the place bits have no use and must be zero.
    if (!same && place != 0) {
        throw DocumentError("invalid change header");
    }
    const std::size_t nDeps = in.count(whole ? 32 : kPrefix);
    std::vector<Known> deps;
    // Stays 0 without dependencies, which makes startOp 1; dependencies at clocks 12 and 9 make it
    // 13.
    std::uint64_t clock = 0;
    for (std::size_t i = 0; i < nDeps; ++i) {
        ChangeHash h{};
        const auto b = in.bytes(whole ? 32 : kPrefix);
        std::copy(b.begin(), b.end(), h.begin());
        deps.push_back(resolve(h, whole));
        clock = std::max(clock, deps.back().clock);
    }
    ActorId author{};
    std::uint64_t seq = 0;
    if (same) {
        if (place >= deps.size()) {
            throw DocumentError("invalid change header");
        }
        author = deps[place].author;
        seq = deps[place].seq + 1;
    } else {
        const auto b = in.bytes(16);
        std::copy(b.begin(), b.end(), author.begin());
        seq = in.varint();
    }
    const std::size_t others = in.count(16);
    ByteWriter out;
    out.varint(others + 1);
    out.bytes(author);
    out.bytes(in.bytes(16 * others));
    out.varint(seq);
    out.varint(clock + 1);
    out.varint(deps.size());
    // These are the whole hashes resolve gave, even where only prefixes were sent, and in the
    // order sent.
    for (const auto& d : deps) {
        out.bytes(d.hash);
    }
    Received r;
    // The check bytes stand between the other actors and the ops, so they have to be taken before
    // rest().
    const auto check = in.bytes(kPrefix);
    std::copy(check.begin(), check.end(), r.check.begin());
    out.bytes(in.rest());
    r.canonical = out.take();
    return r;
}

} // namespace tf::crdt::CompactChange
