#include "crdt/Document.h"

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/ChangeCodec.h"
#include "crdt/ColumnReader.h"
#include "crdt/ColumnWriter.h"
#include "crdt/Compression.h"
#include "crdt/Crc32.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/DocumentState.h"
#include "crdt/HistoryCounts.h"
#include "crdt/KnownChars.h"
#include "crdt/LaterChanges.h"
#include "crdt/OpField.h"
#include "crdt/PlaceModel.h"
#include "crdt/RangeEncoder.h"
#include "crdt/RandomActor.h"
#include "crdt/Version1Decompression.h"

#include <algorithm>
#include <numeric>
#include <optional>

// A saved document: "TFDC", version (1 byte), CRC-32 (4 bytes, little endian), the rest.
//
// Version 7, written by a document saved before its history was read: version 6 with a
// third section (encoding byte, length, CRC-32, bytes) after the history, which is the
// history section of the body loaded, copied as it is: the changes made since (LaterChanges).
// Version 5 is the same beside a history of version 4.
//
// Version 6, written otherwise: the CRC-32 covers the state section; then the history
// section, which has a CRC-32 of its own. A section is an encoding byte (0 plain, 1 zstd,
// used when smaller), its stored length, (for the history, its CRC-32,) and its bytes:
// columns (ColumnWriter), each compressed on its own when long; a section is compressed
// whole only when its columns are too short for that (so it unpacks to little).
//   state:   a column of actors (count, 16 bytes each, in the order the changes first name
//            them), the highest op counter, the heads (count, 32 bytes each) and the op
//            set's state (the objects the root reaches), then a column of the characters of
//            its texts;
//   history: the number of changes, then their fields in columns (OpField): each change's
//            author index, dependencies as distances back in this list, and ops. Inserted
//            characters the state shows are left out: the state holds them. Where text
//            inserts and deletes go is a last column, range coded (PlaceModel).
// Loading checks both checksums, the history's number of changes and how its columns are
// stored, and reads the state, so it takes time with the text rather than the history; the
// history is read when first needed (DocumentState::readHistory).
//
// Version 4: version 6 without the column of places: the codes of text ops are among the
// other ids.
//
// Version 3: version 4, its state holding every object, reached from the root or not.
//
// Version 2: the same sections, each compressed whole when that makes it smaller, without
// columns: the characters of texts inline, the state's sequence runs written whole, the
// history one stream of whole changes with every character.
//
// Version 1: the CRC-32 covers the rest: an encoding byte (0 plain, 1 the LZ77 + Huffman
// codec of Version1Decompression), then actors and changes as above, replayed on load.
//
// Changes come in causal order with ties broken by hash, and the state lists everything by
// id, so equal histories save to equal bytes. A change's seq is its place among its author's
// changes, its first counter one more than the highest counter it depends on, and its hash
// is recomputed from its canonical encoding, so none of them is stored.

namespace tf::crdt {

namespace {

constexpr std::uint8_t kVersion1 = 1;
constexpr std::uint8_t kVersion2 = 2;
constexpr std::uint8_t kVersion4 = 4;
constexpr std::uint8_t kVersion5 = 5;
constexpr std::uint8_t kVersion6 = 6;
constexpr std::uint8_t kVersion = 7;
constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kCompressed = 1;
constexpr std::size_t kMaxContent = DocumentCaps::kContent;

// Actors in the order the saved changes first name them: the same for equal histories, and
// the busiest early writers get the shortest indices.
std::vector<std::uint32_t> savedActors(const DocumentState& s, const std::vector<std::uint32_t>& order)
{
    std::vector<bool> used(s.actors.size(), false);
    std::vector<std::uint32_t> out;
    for (auto i : order) {
        auto named = ChangeCodec::actorsOf(s.graph.actor(i), s.opsOf(i));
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

// A section's content, and whether its columns were compressed one by one already.
struct Content {
    std::vector<std::uint8_t> bytes;
    bool packed = false;
};

// Compressed whole when its columns are too short to be compressed one by one (a small
// page) and that makes it smaller.
void writeSection(ByteWriter& out, const Content& section, bool withChecksum)
{
    const auto& content = section.bytes;
    std::vector<std::uint8_t> packed;
    if (!section.packed && content.size() > 256) {
        packed = Compression::compress(content);
    }
    const bool compressed = !packed.empty() && packed.size() < content.size();
    const auto& stored = compressed ? packed : content;
    out.byte(compressed ? kCompressed : kPlain);
    out.varint(stored.size());
    if (withChecksum) {
        out.fixed32(Crc32::checksum(stored));
    }
    out.bytes(stored);
}

struct Section {
    bool compressed = false;
    std::uint32_t checksum = 0;
    std::span<const std::uint8_t> stored;
};

Section readSection(ByteReader& in, bool withChecksum)
{
    Section s;
    const std::uint8_t encoding = in.byte();
    if (encoding > kCompressed) {
        throw DocumentError("unknown document encoding");
    }
    s.compressed = encoding == kCompressed;
    const std::size_t size = in.count(1);
    if (withChecksum) {
        s.checksum = in.fixed32();
    }
    s.stored = in.bytes(size);
    return s;
}

// From format version 3 on a section is compressed whole only when its columns are too short
// to be compressed one by one, so what it unpacks to is small.
std::vector<std::uint8_t> contentOf(const Section& s, std::uint8_t version)
{
    return s.compressed ? Compression::decompress(s.stored, version > kVersion2 ? DocumentCaps::kWholeSection : kMaxContent)
                        : std::vector<std::uint8_t>(s.stored.begin(), s.stored.end());
}

// The number of changes a history in columns states, checked against the caps and against its
// authors' column (one author a change), with how each column is stored and what it claims to
// unpack to, and the counts of its ops (HistoryCounts): all of it unpacking only the columns
// of op counts, kinds and predecessor counts, and those only when their sizes do not bound
// every count within the caps.
std::size_t historyChanges(const Section& history, std::uint8_t version, HistoryCounts& counts)
{
    std::vector<std::uint8_t> unpacked;
    if (history.compressed) {
        unpacked = contentOf(history, kVersion4);
    }
    ByteReader in(history.compressed ? std::span<const std::uint8_t>(unpacked) : history.stored);
    const std::uint64_t n = in.varint();
    ByteReader columns = in;
    const std::size_t columnCount = DocumentState::historyColumns(version);
    const auto sizes = ColumnReader::sizes(in, columnCount, kMaxContent);
    if (!in.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    if (n > sizes[static_cast<std::size_t>(OpField::Author)]) {
        throw DocumentError("count exceeds the data");
    }
    DocumentCaps::check(n, DocumentCaps::kChanges, "changes");
    if (!counts.bound(columns, sizes, static_cast<std::size_t>(n))) {
        counts.addHistory(columns, static_cast<std::size_t>(n), columnCount);
    }
    return static_cast<std::size_t>(n);
}

void checkHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 9 || !std::equal(DocumentState::kSavedMagic, DocumentState::kSavedMagic + 4, bytes.begin())) {
        throw DocumentError("not a saved document");
    }
    if (bytes[4] < kVersion1 || bytes[4] > kVersion) {
        throw DocumentError("unsupported document version");
    }
}

void checkSum(std::span<const std::uint8_t> covered, std::uint32_t crc)
{
    if (Crc32::checksum(covered) != crc) {
        throw DocumentError("document checksum mismatch");
    }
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

// Version 1: actors and changes, replayed.
void loadVersion1(std::span<const std::uint8_t> body, std::uint32_t crc, DocumentState& s)
{
    checkSum(body, crc);
    if (body.empty() || body[0] > kCompressed) {
        throw DocumentError("unknown document encoding");
    }
    const auto content = body[0] == kCompressed
                             ? Version1Decompression::decompress(body.subspan(1), kMaxContent)
                             : std::vector<std::uint8_t>(body.begin() + 1, body.end());
    ByteReader in(content);
    readActors(in, s);
    s.replayChanges(in, s.ops, nullptr);
    if (!in.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
}

// Versions 2 and on: the state, read now, and the history, kept to be read when needed.
void loadState(std::span<const std::uint8_t> bytes, std::uint32_t crc, std::uint8_t version, DocumentState& s)
{
    const auto body = bytes.subspan(9);
    ByteReader sections(body);
    const Section state = readSection(sections, false);
    checkSum(body.first(body.size() - sections.remaining()), crc);
    const std::size_t historyAt = bytes.size() - sections.remaining();
    const Section history = readSection(sections, true);
    const std::size_t historyEnd = bytes.size() - sections.remaining();
    std::optional<Section> later;
    if (DocumentState::withLater(version)) {
        later = readSection(sections, true);
    }
    if (!sections.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    checkSum(history.stored, history.checksum);
    if (later) {
        checkSum(later->stored, later->checksum);
    }
    auto content = contentOf(state, version);
    ByteReader section(content);
    // Up to version 2 the characters of texts are inline; from 3 on in a column of their own.
    std::optional<ColumnReader> columns;
    if (version > kVersion2) {
        columns.emplace(section, DocumentState::kStateColumns, kMaxContent);
        if (!section.atEnd()) {
            throw DocumentError("trailing bytes in document");
        }
    }
    ByteReader& in = columns ? (*columns)[0] : section;
    ByteReader& text = columns ? (*columns)[1] : section;
    const std::size_t size = in.remaining();
    readActors(in, s);
    DocumentState::UnreadHistory unread;
    unread.maxClock = in.varint();
    if (unread.maxClock > OpId::kMaxCounter) {
        throw DocumentError("op counter out of range");
    }
    unread.heads = DocumentState::readHeads(in);
    unread.opsAt = size - in.remaining();
    s.ops.readState(in, text, s.actors.size(), version);
    if (!in.atEnd() || !text.atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
    unread.version = version;
    if (version > kVersion2) {
        unread.state = std::move(content); // read whole: kept for the history's reader
        unread.changes = historyChanges(history, version, unread.saved);
    }
    if (later) {
        unread.later = contentOf(*later, version);
        HistoryCounts since;
        unread.changes += LaterChanges::check(unread.later, since);
        DocumentCaps::check(unread.changes, DocumentCaps::kChanges, "changes");
        unread.saved.add(since);
    }
    unread.compressed = history.compressed;
    unread.sectionAt = historyAt;
    unread.sectionSize = historyEnd - historyAt;
    unread.storedAt = static_cast<std::size_t>(history.stored.data() - bytes.data());
    unread.storedSize = history.stored.size();
    s.loadedBody.assign(bytes.begin(), bytes.end());
    if (version >= kVersion4) {
        s.loadedHeads = unread.heads;
    }
    s.unread = std::move(unread);
    // A history only bound, with changes beside it that the bound leaves no room for, counted.
    if (!s.unread->saved.fits() && !s.unread->saved.exact) {
        s.unread->saved = s.countHistory();
    }
    s.unread->saved.check();
}

// The state section's content: actors, clock, heads and the op set's state, then the
// characters of texts.
Content stateContent(const DocumentState& s, const std::vector<std::uint32_t>& actors,
                     std::span<const std::uint32_t> actorMap)
{
    ColumnWriter columns(DocumentState::kStateColumns);
    ByteWriter& state = columns[0];
    state.varint(actors.size());
    for (auto a : actors) {
        state.bytes(s.actors[a]);
    }
    state.varint(s.maxClock());
    const Heads heads = s.heads();
    state.varint(heads.size());
    for (const auto& h : heads) {
        state.bytes(h);
    }
    s.ops.writeState(state, columns[1], actorMap);
    ByteWriter out;
    const bool packed = columns.writeTo(out, true);
    return {out.take(), packed};
}

// The history section's content: the changes in the given order, field by field, against
// what the state shows.
Content historyContent(const DocumentState& s, const std::vector<std::uint32_t>& order,
                       std::span<const std::uint32_t> actorMap)
{
    std::vector<std::uint32_t> place(s.graph.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        place[order[i]] = i;
    }
    const KnownChars known = KnownChars::of(s.ops, true);
    ColumnWriter columns(kPlacedFieldCount);
    ByteWriter& authors = columns[static_cast<std::size_t>(OpField::Author)];
    ByteWriter& deps = columns[static_cast<std::size_t>(OpField::Deps)];
    PlaceModel places;
    RangeEncoder placesOut;
    ChangeCodec::ColumnContext context{known, {}, 0, &places, &placesOut};
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        const std::uint32_t c = order[i];
        authors.varint(actorMap[s.graph.actor(c)]);
        std::vector<std::uint32_t> backs;
        for (auto d : s.graph.deps(c)) {
            backs.push_back(i - place[d]);
        }
        std::sort(backs.begin(), backs.end());
        deps.varint(backs.size());
        for (auto b : backs) {
            deps.varint(b);
        }
        ChangeCodec::writeOps(columns, s.opsOf(c), s.graph.startOp(c), s.graph.actor(c),
                              ChangeCodec::ActorMap::table(actorMap), context);
    }
    columns[static_cast<std::size_t>(OpField::Places)].bytes(placesOut.finish());
    ByteWriter out;
    out.varint(order.size());
    const bool packed = columns.writeTo(out, true, ChangeCodec::columnPrefixes(known));
    return {out.take(), packed};
}

// A saved document of the given version around its sections, the first stateSize bytes of
// them the state section, which the header's checksum covers.
std::vector<std::uint8_t> framed(std::uint8_t version, ByteWriter& sections, std::size_t stateSize)
{
    ByteWriter out;
    out.bytes(DocumentState::kSavedMagic);
    out.byte(version);
    out.fixed32(Crc32::checksum(std::span(sections.buffer()).first(stateSize)));
    out.bytes(sections.buffer());
    return out.take();
}

// The changes committed since loading, after those saved beside the history before.
void appendLater(const DocumentState& s, LaterChanges& later)
{
    ColumnWriter columns(kOpFieldCount);
    for (std::size_t i = 0; i < kOpFieldCount; ++i) {
        columns[i].bytes(later.fields[i]);
    }
    const KnownChars none{};
    ChangeCodec::ColumnContext context{none, later.lastObj, later.cursor};
    for (std::uint32_t i = 0; i < s.graph.size(); ++i) {
        const std::uint32_t author = s.graph.actor(i);
        columns[static_cast<std::size_t>(OpField::Author)].varint(author);
        ChangeCodec::writeOps(columns, s.opsOf(i), s.graph.startOp(i), author, ChangeCodec::ActorMap::table(s.identity),
                              context);
    }
    later.changes += s.graph.size();
    later.lastObj = context.lastObj;
    later.cursor = context.cursor;
    for (std::size_t i = 0; i < kOpFieldCount; ++i) {
        later.fields[i] = columns[i].take();
    }
}

// A document whose saved history is unread, saved with that history as it was loaded and the
// changes made since beside it (version 5): what changed, not the history, is read and written.
// The actors keep their numbers, which that history is written with.
std::vector<std::uint8_t> saveBeside(const DocumentState& s)
{
    s.ops.checkCaps();
    DocumentCaps::check(s.changeCount(), DocumentCaps::kChanges, "changes");
    std::vector<std::uint32_t> actors(s.actors.size());
    std::iota(actors.begin(), actors.end(), 0);
    const Content state = stateContent(s, actors, s.identity);
    const DocumentState::UnreadHistory& unread = *s.unread;
    LaterChanges later;
    if (unread.later.empty()) {
        later.base = unread.state;
    } else {
        later = LaterChanges::read(unread.later, unread.state);
    }
    appendLater(s, later);

    ByteWriter body;
    writeSection(body, state, false);
    const std::size_t stateSize = body.buffer().size();
    body.bytes(s.unreadSection());
    writeSection(body, {later.write(state.bytes), true}, true);
    return framed(DocumentState::placed(unread.version) ? kVersion : kVersion5, body, stateSize);
}

} // namespace

std::vector<std::uint8_t> Document::save()
{
    DocumentState& s = *state_;
    s.commit();
    if (s.unchangedSinceLoading()) {
        return s.loadedBody;
    }
    if (s.unread && s.unread->version >= kVersion4) {
        return saveBeside(s);
    }
    s.readHistory();
    s.ops.checkCaps();
    DocumentCaps::check(s.graph.size(), DocumentCaps::kChanges, "changes");
    std::vector<std::uint32_t> all(s.graph.size());
    std::iota(all.begin(), all.end(), 0);
    const auto order = s.graph.canonicalOrder(std::move(all));
    const auto actors = savedActors(s, order);
    std::vector<std::uint32_t> actorMap(s.actors.size(), 0);
    for (std::uint32_t i = 0; i < actors.size(); ++i) {
        actorMap[actors[i]] = i;
    }

    ByteWriter body;
    writeSection(body, stateContent(s, actors, actorMap), false);
    const std::size_t stateSize = body.buffer().size();
    writeSection(body, historyContent(s, order, actorMap), true);
    return framed(kVersion6, body, stateSize);
}

Document Document::load(std::span<const std::uint8_t> bytes)
{
    auto state = std::make_unique<DocumentState>();
    DocumentState& s = *state;
    checkHeader(bytes);
    ByteReader header(bytes.subspan(5, 4));
    const std::uint32_t crc = header.fixed32();
    if (bytes[4] == kVersion1) {
        loadVersion1(bytes.subspan(9), crc, s);
    } else {
        loadState(bytes, crc, bytes[4], s);
    }
    ActorId self = RandomActor::generate();
    while (s.actorIndex.contains(self)) {
        self = RandomActor::generate();
    }
    s.self = s.addActor(self);
    return Document(std::move(state));
}

} // namespace tf::crdt
