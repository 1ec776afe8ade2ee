/*
 * Exchanges changes between documents as checksummed blobs. An incoming blob is decoded, put in
 * causal order and checked as a whole before any op is applied, so a blob refused on the way
 * leaves the op set and graph without its changes. Actors are the exception: decoding adds them to
 * the table, and a failure takes them off again. A whole saved body is loaded as a document of its
 * own and merged, and merging sends the missing changes back through the same path as a compact
 * blob.
 */
#include "crdt/Document.h"

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/ChangeCodec.h"
#include "crdt/CompactChange.h"
#include "crdt/Crc32.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/DocumentState.h"
#include "crdt/Sha256.h"

#include <algorithm>
#include <map>
#include <optional>
#include <functional>
#include <unordered_map>

namespace tf::crdt {

namespace {

// One change of a blob on its way in: readBlob fills the hash and the decoded change, causalOrder
// the links, and checkAll the clock.
struct Incoming {
    ChangeHash hash{};
    ChangeCodec::Decoded decoded;
    std::vector<std::size_t> children; // batch indices that wait for this one
    // Counts links, not distinct parents: a change that depends on its author's previous one waits
    // for it twice and is listed twice among its children.
    std::size_t waiting = 0;
    // The highest op counter in this change or its dependencies.
    std::uint64_t clock = 0;
};

// The saved body a change blob of a whole history holds, checked against its checksum.
std::optional<std::span<const std::uint8_t>> savedBody(std::span<const std::uint8_t> bytes)
{
    // Nine bytes are the magic (4), the version (1) and the checksum (4). Any other blob gives
    // nullopt, not an error, so the caller can try to read it as single changes.
    if (bytes.size() < 9 || !std::equal(DocumentState::kBlobMagic, DocumentState::kBlobMagic + 4, bytes.begin())
        || bytes[4] != DocumentState::kBodyBlobVersion) {
        return std::nullopt;
    }
    ByteReader header(bytes.subspan(5, 4));
    if (Crc32::checksum(bytes.subspan(9)) != header.fixed32()) {
        throw DocumentError("change checksum mismatch");
    }
    return bytes.subspan(9);
}

// What a compact change names: a change of the document or one before it in the blob.
class Resolver {
public:
    explicit Resolver(const DocumentState& s) : s_(s) {}

    // Looks among the document's changes and the blob's earlier ones. Unless whole is set, hash
    // counts only as a prefix, compared by its HashOf value.
    CompactChange::Known operator()(const ChangeHash& hash, bool whole) const
    {
        std::optional<CompactChange::Known> found;
        const auto take = [&](const CompactChange::Known& k) {
            if (whole ? k.hash != hash : ChangeGraph::HashOf{}(k.hash) != ChangeGraph::HashOf{}(hash)) {
                return;
            }
            // Finding one change both in the document and in the blob is no conflict; two
            // different hashes behind one prefix are.
            if (found && found->hash != k.hash) {
                throw DocumentError("ambiguous dependency");
            }
            found = k;
        };
        for (auto i : s_.graph.findPrefix(hash)) {
            take({s_.graph.hash(i), s_.actors[s_.graph.actor(i)], s_.graph.seq(i), s_.graph.clock(i)});
        }
        const auto [from, to] = sent_.equal_range(ChangeGraph::HashOf{}(hash));
        for (auto it = from; it != to; ++it) {
            take(it->second);
        }
        if (!found) {
            throw DocumentError("missing dependency");
        }
        return *found;
    }

    // Called after a change is decoded and its hash checked, so a change can name only those
    // before it in the blob.
    void add(const CompactChange::Known& k) { sent_.emplace(ChangeGraph::HashOf{}(k.hash), k); }

private:
    const DocumentState& s_;
    std::unordered_multimap<std::size_t, CompactChange::Known> sent_;
};

// Decodes a blob and proves each change's bytes, but not yet that its dependencies are there when
// the blob is not compact. New authors go into the actor table at once, so a caller that gives up
// must remove them.
std::vector<Incoming> readBlob(std::span<const std::uint8_t> bytes, DocumentState& s)
{
    if (bytes.size() < 9 || !std::equal(DocumentState::kBlobMagic, DocumentState::kBlobMagic + 4, bytes.begin())) {
        throw DocumentError("not a change blob");
    }
    const bool compact = bytes[4] == DocumentState::kCompactBlobVersion;
    if (bytes[4] != DocumentState::kBlobVersion && !compact) {
        throw DocumentError("unsupported change version");
    }
    ByteReader header(bytes.subspan(5, 4));
    const std::uint32_t crc = header.fixed32();
    const auto body = bytes.subspan(9);
    if (Crc32::checksum(body) != crc) {
        throw DocumentError("change checksum mismatch");
    }
    ByteReader in(body);
    const std::size_t n = in.count(1);
    std::vector<Incoming> out;
    out.reserve(n);
    const auto actorIndex = [&](const ActorId& a) { return s.addActor(a); };
    Resolver resolve(s);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t len = in.count(1);
        const auto sent = in.bytes(len);
        std::optional<CompactChange::Received> received;
        if (compact) {
            // Passed by reference so that the table of changes read so far is not copied for each
            // one.
            received = CompactChange::read(sent, std::cref(resolve));
        }
        const std::span<const std::uint8_t> raw = received ? std::span<const std::uint8_t>(received->canonical) : sent;
        Incoming inc;
        inc.decoded = ChangeCodec::decode(raw, actorIndex);
        // The document keeps ops, not these bytes, and writes the encoding again when it needs the
        // hash or sends the change. Bytes that encode differently would then give another hash, so
        // they are refused.
        auto again = ChangeCodec::encode(inc.decoded.change, inc.decoded.ops, s.actors, inc.decoded.depHashes);
        if (!std::equal(again.begin(), again.end(), raw.begin(), raw.end())) {
            throw DocumentError("change not in canonical form");
        }
        inc.hash = Sha256::digest(raw);
        if (received) {
            // The compact form was rebuilt from what this side knows, so the sender's check bytes
            // must match the start of the resulting hash.
            if (!std::equal(received->check.begin(), received->check.end(), inc.hash.begin())) {
                throw DocumentError("change does not match its hash");
            }
            const Change& c = inc.decoded.change;
            // The clock is the change's last op id: a start of 10 and a width of 3 give 12.
            resolve.add({inc.hash, s.actors[c.actor], c.seq, c.startOp - 1 + c.width});
        }
        out.push_back(std::move(inc));
    }
    if (!in.atEnd()) {
        throw DocumentError("trailing bytes in change blob");
    }
    return out;
}

// Drops what the document has (and repeats), then orders the rest so that every change
// follows its dependencies and its author's previous change. Throws when one is missing.
std::vector<std::size_t> causalOrder(std::vector<Incoming>& batch, const DocumentState& s)
{
    std::unordered_map<ChangeHash, std::size_t, ChangeGraph::HashOf> byHash;
    std::map<std::pair<std::uint32_t, std::uint64_t>, std::size_t> bySeq;
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const Change& c = batch[i].decoded.change;
        if (s.graph.find(batch[i].hash) || byHash.contains(batch[i].hash)) {
            continue;
        }
        // The hashes differ here, since equal ones were skipped above. An actor's seq may name one
        // change only.
        if (s.graph.find(c.actor, c.seq) || bySeq.contains({c.actor, c.seq})) {
            throw DocumentError("two different changes with one actor and seq");
        }
        byHash.emplace(batch[i].hash, i);
        bySeq.emplace(std::pair{c.actor, c.seq}, i);
        fresh.push_back(i);
    }
    // Links a change to a parent in the batch. No parent means that neither the document nor the
    // batch has it.
    const auto waitFor = [&](std::size_t child, std::optional<std::size_t> parent) {
        if (!parent) {
            throw DocumentError("missing dependency");
        }
        batch[*parent].children.push_back(child);
        ++batch[child].waiting;
    };
    for (auto i : fresh) {
        const Change& c = batch[i].decoded.change;
        for (const auto& dep : batch[i].decoded.depHashes) {
            // Dependencies the document already holds need no waiting.
            if (!s.graph.find(dep)) {
                const auto it = byHash.find(dep);
                waitFor(i, it == byHash.end() ? std::nullopt : std::optional(it->second));
            }
        }
        // The previous change must be there even if this one does not list it as a dependency.
        if (c.seq > 1 && !s.graph.find(c.actor, c.seq - 1)) {
            const auto it = bySeq.find({c.actor, c.seq - 1});
            waitFor(i, it == bySeq.end() ? std::nullopt : std::optional(it->second));
        }
    }
    std::vector<std::size_t> order;
    for (auto i : fresh) {
        if (batch[i].waiting == 0) {
            order.push_back(i);
        }
    }
    // The list grows while it is walked, hence the index. If B and C wait for A, and D for both, A
    // frees B and C, and D follows when the second of them is done.
    for (std::size_t k = 0; k < order.size(); ++k) {
        for (auto child : batch[order[k]].children) {
            if (--batch[child].waiting == 0) {
                order.push_back(child);
            }
        }
    }
    // Changes in a cycle, and those behind one, never get down to zero and so are left out of the
    // order.
    if (order.size() != fresh.size()) {
        throw DocumentError("changes depend on each other in a cycle");
    }
    return order;
}

// Checks every change against the document plus the changes before it; nothing is applied.
void checkAll(std::vector<Incoming>& batch, const std::vector<std::size_t>& order, const DocumentState& s)
{
    std::unordered_map<ChangeHash, std::size_t, ChangeGraph::HashOf> byHash;
    std::map<std::pair<std::uint32_t, std::uint64_t>, std::size_t> bySeq;
    // One Pending runs through the whole batch, because ops are checked while none of the earlier
    // ones are in the op set.
    OpSet::Pending pending;
    const auto clockOf = [&](const ChangeHash& h) {
        if (const auto known = s.graph.find(h)) {
            return s.graph.clock(*known);
        }
        // The lookup cannot miss: order puts dependencies first, and each change is entered at the
        // end of its round.
        return batch[byHash.at(h)].clock;
    };
    for (auto i : order) {
        Incoming& inc = batch[i];
        const Change& c = inc.decoded.change;
        std::uint64_t depClock = 0;
        for (const auto& dep : inc.decoded.depHashes) {
            depClock = std::max(depClock, clockOf(dep));
        }
        // Dependencies with clocks 7 and 12 demand a start of 13, and a change without
        // dependencies starts at 1.
        if (c.startOp != depClock + 1) {
            throw DocumentError("change does not count on from its dependencies");
        }
        if (c.seq > 1) {
            const auto known = s.graph.find(c.actor, c.seq - 1);
            const std::uint64_t prevClock = known ? s.graph.clock(*known) : batch[bySeq.at({c.actor, c.seq - 1})].clock;
            // The start was checked against listed dependencies alone. Without this test, a change
            // that leaves out its author's previous one could use the same op ids again.
            if (c.startOp <= prevClock) {
                throw DocumentError("change does not follow its author's previous one");
            }
        }
        std::uint64_t counter = c.startOp;
        for (const auto& op : inc.decoded.ops) {
            s.ops.check(op, OpId{counter, c.actor}, &pending);
            counter += op.width();
        }
        // The counter stands one past the last op. For a change without ops this gives the
        // dependencies' clock.
        inc.clock = std::max(depClock, counter - 1);
        byHash.emplace(inc.hash, i);
        bySeq.emplace(std::pair{c.actor, c.seq}, i);
    }
}

} // namespace

// Gives what a peer with these heads lacks, or an empty vector if that is nothing. Edits still
// pending are committed first and so are included.
std::vector<std::uint8_t> Document::changesSince(const Heads& heads)
{
    DocumentState& s = *state_;
    s.commit();
    // A copy unchanged since loading tells a peer without history everything as the body it
    // was loaded from, which the peer reads as it would the history (applyChanges).
    if (heads.empty() && s.unchangedSinceLoading()) {
        if (s.loadedHeads->empty()) {
            return {};
        }
        ByteWriter out;
        out.bytes(DocumentState::kBlobMagic);
        out.byte(DocumentState::kBodyBlobVersion);
        out.fixed32(Crc32::checksum(s.loadedBody));
        out.bytes(s.loadedBody);
        return out.take();
    }
    // If the heads can be placed without the saved history, it stays unread and the graph holds
    // just the changes made since loading.
    if (!s.knownSinceLoading(heads)) {
        s.readHistory();
    }
    s.heads(); // refused histories stay refused
    std::vector<std::uint32_t> from;
    for (const auto& h : heads) {
        const auto i = s.graph.find(h);
        if (i) {
            from.push_back(*i);
        } else if (!s.unread) {
            throw DocumentError("unknown head");
        }
    }
    const auto order = s.graph.missingFrom(from);
    if (order.empty()) {
        return {};
    }
    return s.encodeChanges(order);
}

void Document::applyChanges(std::span<const std::uint8_t> bytes)
{
    if (const auto body = savedBody(bytes)) {
        // The merge comes back here with a compact blob, which savedBody passes over, so this
        // happens once.
        auto saved = Document::load(*body);
        merge(saved);
        return;
    }
    DocumentState& s = *state_;
    s.commit();
    // Incoming changes may build on any earlier one, so the graph has to hold the full history
    // before they are looked up.
    s.readHistory();
    if (bytes.empty()) {
        return;
    }
    // Taken before reading, so that a failure can cut the table back to exactly this size.
    const std::size_t knownActors = s.actors.size();
    std::vector<Incoming> batch;
    std::vector<std::size_t> order;
    try {
        batch = readBlob(bytes, s);
        order = causalOrder(batch, s);
        // Counts the changes left after dropping known and repeated ones, so sending a blob again
        // does not run into the cap.
        DocumentCaps::check(s.graph.size() + order.size(), DocumentCaps::kChanges, "changes");
        checkAll(batch, order, s);
    } catch (...) {
        s.removeActorsFrom(knownActors);
        throw;
    }
    // From here on the document changes, in the order checkAll went through. Moving the change out
    // leaves its ops and dependency hashes in the batch.
    for (auto i : order) {
        Change c = std::move(batch[i].decoded.change);
        c.hash = batch[i].hash;
        for (const auto& dep : batch[i].decoded.depHashes) {
            // The index exists by now: the dependency was in the graph before, or an earlier round
            // of this loop put it there.
            c.deps.push_back(*s.graph.find(dep));
        }
        std::uint64_t counter = c.startOp;
        for (const auto& op : batch[i].decoded.ops) {
            s.ops.apply(op, OpId{counter, c.actor});
            counter += op.width();
        }
        // Comes after the dependencies are filled in, and before the next change, which may look
        // this one up.
        s.keep(s.graph, c, batch[i].decoded.ops);
    }
}

// Brings over what the other document has and this one lacks. The other gains no changes from
// here, but its pending edits are committed and its history is read.
void Document::merge(Document& other)
{
    if (&other == this) {
        return;
    }
    state_->commit();
    state_->readHistory();
    DocumentState& o = *other.state_;
    o.commit();
    o.readHistory();
    // In causal order: a compact change names what it depends on by what came before it.
    const auto missing = o.graph.canonicalOrder(o.graph.unknownTo(state_->graph));
    if (!missing.empty()) {
        applyChanges(o.encodeChanges(missing));
    }
}

} // namespace tf::crdt
