/*
 * Turns local edits into hashed changes and gives committed ones back as bytes. An op passes its
 * checks, goes into the op set, and then joins the pending change, either as part of the last run
 * or as a new last op. Committing encodes that change, hashes the bytes and hands its ops to the
 * graph. The graph keeps ops in its own form, from which the canonical bytes are written again for
 * hashing or sending. While a loaded history is unread, the graph holds the later changes alone,
 * so the first of them takes its dependencies from the saved heads.
 */
#include "crdt/DocumentState.h"

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/ChangeCodec.h"
#include "crdt/Crc32.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/Sha256.h"

#include <algorithm>

namespace tf::crdt {

namespace {

void need(bool ok, const char* what)
{
    if (!ok) {
        throw DocumentError(what);
    }
}

} // namespace

DocumentState::DocumentState()
{
    // The callback holds this state's address, which works because the state can be neither copied
    // nor assigned.
    graph.forgetOldHashes([this](std::uint32_t change) { return Sha256::digest(canonical(change)); });
}

// Gives the index already held for a known actor. A new actor takes the next index, so actors,
// actorIndex and identity grow together and identity[i] stays equal to i.
std::uint32_t DocumentState::addActor(const ActorId& actor)
{
    if (const auto it = actorIndex.find(actor); it != actorIndex.end()) {
        return it->second;
    }
    need(actors.size() < OpId::kMaxActors, "too many actors");
    const auto index = static_cast<std::uint32_t>(actors.size());
    actors.push_back(actor);
    actorIndex.emplace(actor, index);
    identity.push_back(index);
    return index;
}

// Undoes addActor from the back, so the indices that remain keep their meaning: with five actors
// and a count of 3, indices 4 and 3 go. No op still in use may name a removed index.
void DocumentState::removeActorsFrom(std::size_t count)
{
    while (actors.size() > count) {
        actorIndex.erase(actors.back());
        actors.pop_back();
        identity.pop_back();
    }
}

// The root becomes the null id. An actor without an index is an error, but whether the op set
// holds the object is not checked here.
OpId DocumentState::toOp(const ObjId& obj) const
{
    if (obj.isRoot()) {
        return {};
    }
    const auto it = actorIndex.find(obj.actor);
    if (it == actorIndex.end()) {
        throw DocumentError("no such object");
    }
    return {obj.counter, it->second};
}

OpId DocumentState::objectOp(const ObjId& obj)
{
    const OpId id = toOp(obj);
    if (unread && !ops.has(id)) {
        readHistory();
    }
    return id;
}

ObjId DocumentState::toObj(OpId id) const
{
    // The index is used unchecked, so the id must come from this document's own table.
    return id.isNull() ? ObjId{} : ObjId{id.counter, actors[id.actor]};
}

Value DocumentState::toValue(const OpSet::Held& held) const
{
    if (held.object) {
        return ObjectRef{toObj(held.id), *held.object};
    }
    return tf::crdt::toValue(held.value);
}

// Names the next op without using the id up: record moves nextCounter on. With nothing pending, a
// clock of 41 starts the change at 42.
OpId DocumentState::nextId()
{
    if (!pendingLast) {
        pending.startOp = maxClock() + 1;
        nextCounter = pending.startOp;
    }
    return {nextCounter, self};
}

// Joins op to the pending last op if the two read as one run; the caller makes sure there is one.
// False means nothing was altered and op must be stored by itself.
bool DocumentState::extendLast(const Op& op)
{
    Op& last = *pendingLast;
    // Typing goes on only from the run's last character: a run of 3 characters starting at 10 has
    // ids 10 to 12, so the new op must refer to 12.
    if (op.kind == OpKind::InsertText && last.kind == OpKind::InsertText && last.obj == op.obj
        && op.ref == OpId{pendingStart + last.chars.size() - 1, self}) {
        last.chars += op.chars;
        return true;
    }
    // The summed count is taken in 64 bits, since in 32 bits it could wrap and pass the test.
    if (op.kind == OpKind::DeleteElems && last.kind == OpKind::DeleteElems && last.obj == op.obj
        && op.ref.actor == last.ref.actor && !op.descending && std::uint64_t{last.count} + op.count <= UINT32_MAX) {
        // Backspace deletes ids counting down, forward delete counting up.
        if (last.count == 1 && op.count == 1 && op.ref.counter + 1 == last.ref.counter) {
            last.descending = true;
            ++last.count;
            return true;
        }
        // A forward run takes a further forward run whole: 20 to 22 goes on at 23. A descending
        // run takes single deletes only.
        if ((op.count == 1 || !last.descending) && op.ref == last.target(last.count)) {
            last.count += op.count;
            return true;
        }
    }
    return false;
}

void DocumentState::record(Op op)
{
    if (!pendingLast) {
        DocumentCaps::check(changeCount() + 1, DocumentCaps::kChanges, "changes");
    }
    // The checks from here on come before apply, so an op they refuse has not touched the op set.
    const OpId id = nextId();
    // This bounds the counter after the op: an op of width 3 at 10 uses 10 to 12, and 13 is what
    // gets tested.
    need(id.counter + op.width() <= OpId::kMaxCounter, "op counter out of range");
    ops.checkRoom(op, nullptr);
    // Before the history is read, the loaded state may hold less than its replay will.
    if (unread) {
        checkMade(op);
    }
    ops.apply(op, id);
    nextCounter += op.width();
    // The op set has the op by now; joining only changes how the pending change is written. The
    // ids still agree, because the run keeps its start and nextCounter has moved by the op's
    // width.
    if (pendingLast && extendLast(op)) {
        return;
    }
    if (pendingLast && pendingCount + 1 == DocumentCaps::kOpsPerChange) {
        // The change is full: this op starts the next one.
        commit();
        // Commit put startOp back to 1, and nextId will not set it again once pendingLast is
        // filled below.
        pending.startOp = id.counter;
    } else if (pendingLast) {
        // Ops are written one after another with pendingLastObj carried along, so commit has to
        // read them in the same order from a null object.
        ChangeCodec::writeOp(pendingOps, *pendingLast, pendingStart, ChangeCodec::ActorMap::table(identity),
                             pendingLastObj);
        ++pendingCount;
    }
    pendingStart = id.counter;
    pendingLast = std::move(op);
}

void DocumentState::checkMade(const Op& op)
{
    // The sum is made on a copy and stored at the end, so a refused op leaves the counts as they
    // were.
    HistoryCounts local = unread->local;
    local.add(op);
    HistoryCounts all = unread->saved;
    all.add(local);
    // The saved counts may be a mere bound. Going past the caps on a bound proves nothing, so the
    // history is counted before the op is refused.
    if (!all.fits() && !unread->saved.exact) {
        unread->saved = countHistory();
        all = unread->saved;
        all.add(local);
    }
    all.check();
    unread->local = local;
}

std::vector<ChangeHash> DocumentState::depHashes(const Change& change) const
{
    std::vector<ChangeHash> out;
    out.reserve(change.deps.size());
    for (auto d : change.deps) {
        out.push_back(graph.hash(d));
    }
    return out;
}

// Ids are not stored with the ops; they follow from the start counter and the widths. Reading must
// begin with the object that keep began writing with, which the graph gives as the seed.
std::vector<Op> DocumentState::opsOf(std::uint32_t change) const
{
    ByteReader in(graph.ops(change));
    OpId lastObj = graph.seedOf(change);
    return ChangeCodec::readOps(in, graph.startOp(change), identity, lastObj);
}

void DocumentState::keep(ChangeGraph& into, const Change& change, std::span<const Op> ops)
{
    keptScratch.buffer().clear();
    // The seed has to be asked for before the change is added. writeOps moves it on, and the graph
    // is given the object it ended at.
    OpId lastObj = into.seedFor(change);
    ChangeCodec::writeOps(keptScratch, ops, change.startOp, ChangeCodec::ActorMap::table(identity), lastObj);
    into.add(change, keptScratch.buffer(), lastObj);
}

std::vector<std::uint8_t> DocumentState::canonical(std::uint32_t change) const
{
    const Change c = graph.header(change);
    // While the history is unread the first change in the graph depends on the saved heads.
    const bool first = unread && change == 0;
    return ChangeCodec::encode(c, opsOf(change), actors, first ? unread->heads : depHashes(c));
}

Heads DocumentState::heads() const
{
    if (unread && unread->refused) {
        throw DocumentError("saved state disagrees with its history");
    }
    // Once a change is committed after loading, the graph's heads stand for the whole document,
    // since the first such change depends on all the saved heads.
    return unread && graph.size() == 0 ? unread->heads : graph.heads();
}

bool DocumentState::knownSinceLoading(const Heads& given) const
{
    if (!unread) {
        return true;
    }
    bool later = false;
    for (const auto& h : given) {
        const bool saved = std::binary_search(unread->heads.begin(), unread->heads.end(), h);
        later = later || graph.find(h).has_value();
        if (!saved && !graph.find(h)) {
            return false; // a change of the saved history, or none at all
        }
    }
    // A change made since loading has every saved change behind it.
    Heads sorted = given;
    std::sort(sorted.begin(), sorted.end());
    // With saved heads A and B, naming A alone is not enough, naming both is, and naming one later
    // change is too. Both ranges must be sorted for includes.
    return later || std::includes(sorted.begin(), sorted.end(), unread->heads.begin(), unread->heads.end());
}

void DocumentState::commit()
{
    if (!pendingLast) {
        return;
    }
    // Most changes are one keystroke, one op: that one is encoded where it is, and the buffers
    // below keep their room from change to change.
    std::vector<Op> ops;
    std::span<const Op> all(&*pendingLast, 1);
    if (pendingCount > 0) {
        ops.reserve(pendingCount + 1);
        ByteReader in(pendingOps.buffer());
        OpId lastObj;
        std::uint64_t base = pending.startOp;
        // Each op's first id comes from the widths before it: from a start of 10, ops of width 3
        // and 1 are read at 10 and 13, and the last one belongs at 14.
        for (std::size_t i = 0; i < pendingCount; ++i) {
            ops.push_back(ChangeCodec::readOp(in, base, identity, lastObj));
            base += ops.back().width();
        }
        ops.push_back(std::move(*pendingLast));
        // The span pointed at pendingLast, which has just been moved from, so it must now point at
        // the list.
        all = ops;
    }
    pending.actor = self;
    pending.seq = graph.lastSeq(self) + 1;
    // The first change since loading depends on the saved heads, which the graph does not hold
    // while the history is unread; reading it puts them in (readHistory).
    const bool first = unread && graph.size() == 0;
    pending.deps.clear();
    if (!first) {
        pending.deps.assign(graph.headIndices().begin(), graph.headIndices().end());
    }
    pending.width = Change::widthOf(all);
    depScratch.clear();
    for (auto d : pending.deps) {
        depScratch.push_back(graph.hash(d));
    }
    ChangeCodec::encode(encodedScratch, pending, all, actors, first ? unread->heads : depScratch);
    // The hash covers the encoding, so actor, seq, dependencies and width must all be set by now.
    pending.hash = Sha256::digest(encodedScratch.buffer());
    keep(graph, pending, all);
    pending.startOp = 1;
    pending.width = 0;
    pendingOps.buffer().clear();
    pendingCount = 0;
    pendingLastObj = {};
    // An empty pendingLast is what marks that no change is open.
    pendingLast.reset();
}

CompactChange::Sending DocumentState::sending(std::uint32_t change) const
{
    CompactChange::Sending out{graph.hash(change), false, std::nullopt};
    // While the history is unread the first change depends on saved heads the graph does
    // not hold, whose prefixes cannot be told unique here.
    if (unread && change == 0) {
        out.wholeDeps = true;
        return out;
    }
    const auto listed = graph.deps(change);
    std::vector<std::uint32_t> deps(listed.begin(), listed.end());
    // The place noted below counts in hash order, not in the order the graph lists dependencies.
    std::sort(deps.begin(), deps.end(), [&](auto a, auto b) { return graph.hash(a) < graph.hash(b); });
    for (std::size_t place = 0; place < deps.size(); ++place) {
        const std::uint32_t d = deps[place];
        // One prefix shared by two known changes is enough to have all of this change's
        // dependencies sent whole.
        out.wholeDeps = out.wholeDeps || graph.findPrefix(graph.hash(d)).size() > 1;
        if (graph.actor(d) == graph.actor(change) && graph.seq(d) + 1 == graph.seq(change)) {
            out.sameAuthor = place;
        }
    }
    return out;
}

std::vector<std::uint8_t> DocumentState::encodeChanges(std::span<const std::uint32_t> changes) const
{
    // The body is built first because the header before it carries its checksum.
    ByteWriter body;
    body.varint(changes.size());
    ByteWriter compact;
    for (auto i : changes) {
        compact.buffer().clear();
        CompactChange::write(compact, canonical(i), sending(i));
        body.varint(compact.buffer().size());
        body.bytes(compact.buffer());
    }
    ByteWriter out;
    out.bytes(kBlobMagic);
    out.byte(kCompactBlobVersion);
    out.fixed32(Crc32::checksum(body.buffer()));
    out.bytes(body.buffer());
    return out.take();
}

} // namespace tf::crdt
