#include "crdt/DocumentState.h"

#include "crdt/ChangeCodec.h"
#include "crdt/Compression.h"
#include "crdt/Crc32.h"
#include "crdt/DocumentError.h"
#include "crdt/Sha256.h"

#include <algorithm>

namespace tf::crdt {

namespace {

constexpr std::size_t kMaxContent = std::size_t{64} << 20;

// One saved change: author index, dependencies as distances back in the saved list, ops.
// Seq, first counter and hash are derived.
Change readChange(ByteReader& in, const DocumentState& s, OpId& lastObj, std::vector<Op>& ops)
{
    const auto index = static_cast<std::uint32_t>(s.graph.changes().size());
    Change c;
    const std::uint64_t actor = in.varint();
    if (actor >= s.identity.size()) {
        throw DocumentError("unknown actor");
    }
    c.actor = static_cast<std::uint32_t>(actor);
    const std::size_t nDeps = in.count(1);
    std::uint64_t clock = 0;
    for (std::size_t i = 0; i < nDeps; ++i) {
        const std::uint64_t back = in.varint();
        if (back == 0 || back > index) {
            throw DocumentError("dependency out of range");
        }
        const auto dep = static_cast<std::uint32_t>(index - back);
        if (!c.deps.empty() && dep >= c.deps.back()) {
            throw DocumentError("dependencies out of order");
        }
        c.deps.push_back(dep);
        clock = std::max(clock, s.graph.clock(dep));
    }
    c.seq = s.graph.lastSeq(c.actor) + 1;
    c.startOp = clock + 1;
    if (const auto prev = s.graph.find(c.actor, c.seq - 1); prev && c.startOp <= s.graph.clock(*prev)) {
        throw DocumentError("change does not follow its author's previous one");
    }
    ops = ChangeCodec::readOps(in, c.startOp, s.identity, lastObj);
    c.width = Change::widthOf(ops);
    return c;
}

} // namespace

void DocumentState::replayChanges(ByteReader& in, OpSet& into)
{
    const std::size_t nChanges = in.count(2);
    OpId lastObj;
    std::vector<Op> ops;
    for (std::size_t i = 0; i < nChanges; ++i) {
        Change c = readChange(in, *this, lastObj, ops);
        // Each op is checked against the state the ops before it made, then applied: a
        // document that fails is thrown away, so nothing needs undoing.
        std::uint64_t counter = c.startOp;
        for (const auto& op : ops) {
            const OpId id{counter, c.actor};
            into.check(op, id, nullptr);
            into.apply(op, id);
            counter += op.width();
        }
        c.encoded = ChangeCodec::encode(c, ops, actors, depHashes(c));
        c.hash = Sha256::digest(c.encoded);
        if (graph.find(c.hash)) {
            throw DocumentError("change saved twice");
        }
        graph.add(std::move(c));
    }
}

void DocumentState::readHistory()
{
    if (!unread) {
        return;
    }
    if (unread->refused) {
        throw DocumentError("saved state disagrees with its history");
    }
    try {
        if (Crc32::checksum(unread->stored) != unread->checksum) {
            throw DocumentError("document checksum mismatch");
        }
        const auto content = unread->compressed ? Compression::decompress(unread->stored, kMaxContent)
                                                : unread->stored;
        ByteReader in(content);
        OpSet replayed(actors);
        replayChanges(in, replayed);
        if (!in.atEnd()) {
            throw DocumentError("trailing bytes in document");
        }
        // The edits made since loading, on top of the replayed history.
        ByteReader edits(pendingOps.buffer());
        OpId lastObj;
        std::uint64_t counter = pending.startOp;
        for (std::size_t i = 0; i <= pendingCount && pendingLast; ++i) {
            const Op op = i < pendingCount ? ChangeCodec::readOp(edits, counter, identity, lastObj) : *pendingLast;
            replayed.check(op, {counter, self}, nullptr);
            replayed.apply(op, {counter, self});
            counter += op.width();
        }
        if (graph.heads() != unread->heads || graph.maxClock() != unread->maxClock || !replayed.readsLike(ops)) {
            throw DocumentError("saved state disagrees with its history");
        }
        ops.replaceWith(std::move(replayed));
        unread.reset();
    } catch (const DocumentError&) {
        // Refused for good: the history stays unread and every later call fails the same way.
        graph = ChangeGraph{};
        unread->refused = true;
        throw;
    }
}

} // namespace tf::crdt
