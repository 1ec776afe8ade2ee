#include "crdt/Document.h"

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/ChangeCodec.h"
#include "crdt/Compression.h"
#include "crdt/Crc32.h"
#include "crdt/DocumentError.h"
#include "crdt/DocumentState.h"
#include "crdt/RandomActor.h"
#include "crdt/Sha256.h"
#include "crdt/Version1Decompression.h"

#include <algorithm>

// A saved document:
//   "TFDC", version (1 byte), CRC-32 of the rest (4 bytes, little endian),
//   0 and the content, or 1 and the content compressed (when that is smaller): by zstd
//   from version 2 on, by the LZ77 + Huffman codec of Version1Decompression in version 1;
// the content being
//   actors (count, 16 bytes each, in the order the changes first name them),
//   changes (count; each: author index, dependencies as distances back in this list, ops).
// Changes come in causal order with ties broken by hash, so equal histories save to equal
// bytes. A change's seq is its place among its author's changes, its first counter one more
// than the highest counter it depends on, and its hash is recomputed from its canonical
// encoding, so none of them is stored.

namespace tf::crdt {

namespace {

constexpr std::uint8_t kMagic[4] = {'T', 'F', 'D', 'C'};
constexpr std::uint8_t kVersion1 = 1;
constexpr std::uint8_t kVersion = 2;
constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kCompressed = 1;
constexpr std::size_t kMaxContent = std::size_t{64} << 20;

// Actors in the order the saved changes first name them: the same for equal histories, and
// the busiest early writers get the shortest indices.
std::vector<std::uint32_t> savedActors(const DocumentState& s, const std::vector<std::uint32_t>& order)
{
    std::vector<bool> used(s.actors.size(), false);
    std::vector<std::uint32_t> out;
    for (auto i : order) {
        const Change& c = s.graph.changes()[i];
        auto named = ChangeCodec::actorsOf(c.actor, s.opsOf(c));
        std::sort(named.begin() + 1, named.end(), [&](auto a, auto b) { return s.actors[a] < s.actors[b]; });
        for (auto a : named) {
            if (!used[a]) {
                used[a] = true;
                out.push_back(a);
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> checkedContent(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 9 || !std::equal(kMagic, kMagic + 4, bytes.begin())) {
        throw DocumentError("not a saved document");
    }
    const std::uint8_t version = bytes[4];
    if (version != kVersion && version != kVersion1) {
        throw DocumentError("unsupported document version");
    }
    ByteReader header(bytes.subspan(5, 4));
    const std::uint32_t crc = header.fixed32();
    const auto body = bytes.subspan(9);
    if (Crc32::checksum(body) != crc) {
        throw DocumentError("document checksum mismatch");
    }
    if (body.empty() || body[0] > kCompressed) {
        throw DocumentError("unknown document encoding");
    }
    if (body[0] == kCompressed) {
        return version == kVersion1 ? Version1Decompression::decompress(body.subspan(1), kMaxContent)
                                    : Compression::decompress(body.subspan(1), kMaxContent);
    }
    return {body.begin() + 1, body.end()};
}

void readActors(ByteReader& in, DocumentState& s)
{
    const std::size_t n = in.count(16);
    if (n >= OpId::kMaxActors) {
        throw DocumentError("too many actors");
    }
    for (std::size_t i = 0; i < n; ++i) {
        ActorId a{};
        const auto b = in.bytes(16);
        std::copy(b.begin(), b.end(), a.begin());
        if (s.actorIndex.contains(a)) {
            throw DocumentError("actor listed twice");
        }
        s.addActor(a);
    }
}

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

std::vector<std::uint8_t> Document::save()
{
    DocumentState& s = *state_;
    s.commit();
    const auto& changes = s.graph.changes();
    const auto order = s.graph.canonicalOrder(std::vector<bool>(changes.size(), true));
    std::vector<std::uint32_t> place(changes.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        place[order[i]] = i;
    }
    const auto actors = savedActors(s, order);
    std::vector<std::uint32_t> actorMap(s.actors.size(), 0);
    for (std::uint32_t i = 0; i < actors.size(); ++i) {
        actorMap[actors[i]] = i;
    }

    ByteWriter body;
    body.varint(actors.size());
    for (auto a : actors) {
        body.bytes(s.actors[a]);
    }
    body.varint(order.size());
    OpId lastObj;
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        const Change& c = changes[order[i]];
        body.varint(actorMap[c.actor]);
        std::vector<std::uint32_t> backs;
        for (auto d : c.deps) {
            backs.push_back(i - place[d]);
        }
        std::sort(backs.begin(), backs.end());
        body.varint(backs.size());
        for (auto b : backs) {
            body.varint(b);
        }
        ChangeCodec::writeOps(body, s.opsOf(c), c.startOp, ChangeCodec::ActorMap::table(actorMap), lastObj);
    }

    std::vector<std::uint8_t> stored{kPlain};
    if (body.buffer().size() > 256) {
        auto packed = Compression::compress(body.buffer());
        if (packed.size() < body.buffer().size()) {
            stored = {kCompressed};
            stored.insert(stored.end(), packed.begin(), packed.end());
        }
    }
    if (stored[0] == kPlain) {
        stored.insert(stored.end(), body.buffer().begin(), body.buffer().end());
    }
    ByteWriter out;
    out.bytes(kMagic);
    out.byte(kVersion);
    out.fixed32(Crc32::checksum(stored));
    out.bytes(stored);
    return out.take();
}

Document Document::load(std::span<const std::uint8_t> bytes)
{
    auto state = std::make_unique<DocumentState>();
    DocumentState& s = *state;
    const auto content = checkedContent(bytes);
    ByteReader in(content);
    readActors(in, s);

    const std::size_t nChanges = in.count(2);
    OpId lastObj;
    for (std::size_t i = 0; i < nChanges; ++i) {
        std::vector<Op> ops;
        Change c = readChange(in, s, lastObj, ops);
        // Each op is checked against the state the ops before it made, then applied: a
        // document that fails is thrown away, so nothing needs undoing.
        std::uint64_t counter = c.startOp;
        for (const auto& op : ops) {
            const OpId id{counter, c.actor};
            s.ops.check(op, id, nullptr);
            s.ops.apply(op, id);
            counter += op.width();
        }
        c.encoded = ChangeCodec::encode(c, ops, s.actors, s.depHashes(c));
        c.hash = Sha256::digest(c.encoded);
        if (s.graph.find(c.hash)) {
            throw DocumentError("change saved twice");
        }
        s.graph.add(std::move(c));
    }
    if (!in.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    ActorId self = RandomActor::generate();
    while (s.actorIndex.contains(self)) {
        self = RandomActor::generate();
    }
    s.self = s.addActor(self);
    return Document(std::move(state));
}

} // namespace tf::crdt
