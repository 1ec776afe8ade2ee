#include "crdt/DocumentState.h"

#include "crdt/ChangeCodec.h"
#include "crdt/ColumnReader.h"
#include "crdt/Compression.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/OpField.h"
#include "crdt/PlaceModel.h"
#include "crdt/RangeDecoder.h"
#include "crdt/Sha256.h"

#include <algorithm>
#include <optional>

namespace tf::crdt {

namespace {

constexpr std::size_t kMaxContent = DocumentCaps::kContent;

// A saved change's seq (its place among its author's) and first counter (one more than the
// highest it depends on), which are derived, not stored.
void place(Change& c, std::uint64_t clock, const DocumentState& s)
{
    c.seq = s.graph.lastSeq(c.actor) + 1;
    c.startOp = clock + 1;
    if (const auto prev = s.graph.find(c.actor, c.seq - 1); prev && c.startOp <= s.graph.clock(*prev)) {
        throw DocumentError("change does not follow its author's previous one");
    }
}

std::uint32_t readAuthor(ByteReader& author, const DocumentState& s)
{
    const std::uint64_t actor = author.varint();
    if (actor >= s.identity.size()) {
        throw DocumentError("unknown actor");
    }
    return static_cast<std::uint32_t>(actor);
}

// One saved change: author index, dependencies as distances back in the saved list (read
// from author and deps, the same stream or two columns), then its ops. Seq, first counter
// and hash are derived.
Change readChangeHeader(ByteReader& author, ByteReader& deps, const DocumentState& s)
{
    const auto index = static_cast<std::uint32_t>(s.graph.size());
    Change c;
    c.actor = readAuthor(author, s);
    const std::size_t nDeps = deps.count(1);
    std::uint64_t clock = 0;
    for (std::size_t i = 0; i < nDeps; ++i) {
        const std::uint64_t back = deps.varint();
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
    place(c, clock, s);
    return c;
}

// Up to format version 2 a history is compressed whole; from 3 on only when its columns are
// too short to be compressed one by one.
std::vector<std::uint8_t> contentOf(std::span<const std::uint8_t> stored, bool compressed, std::uint8_t version)
{
    return compressed ? Compression::decompress(stored, version > 2 ? DocumentCaps::kWholeSection : kMaxContent)
                      : std::vector<std::uint8_t>(stored.begin(), stored.end());
}

// The state a history of format version 5 is written against (LaterChanges): its characters
// and where its inserts go, read as the state of a body whose actors are the first of ours.
KnownChars baseKnown(std::span<const std::uint8_t> base, const std::vector<ActorId>& actors, Heads& heads)
{
    ByteReader section(base);
    ColumnReader state(section, DocumentState::kStateColumns, kMaxContent);
    ByteReader& in = state[0];
    const std::size_t n = in.count(16);
    if (!section.atEnd() || n > actors.size()) {
        throw DocumentError("saved state disagrees with its history");
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = in.bytes(16);
        if (!std::equal(b.begin(), b.end(), actors[i].begin())) {
            throw DocumentError("saved state disagrees with its history");
        }
    }
    in.varint(); // its clock, which the replay checks at the end
    heads = DocumentState::readHeads(in);
    OpSet saved(actors);
    saved.readState(in, state[1], n, 4);
    return KnownChars::of(saved, false);
}

} // namespace

Heads DocumentState::readHeads(ByteReader& in)
{
    Heads heads(in.count(32));
    for (auto& h : heads) {
        const auto b = in.bytes(32);
        std::copy(b.begin(), b.end(), h.begin());
    }
    if (!std::is_sorted(heads.begin(), heads.end()) || std::adjacent_find(heads.begin(), heads.end()) != heads.end()) {
        throw DocumentError("heads out of order");
    }
    return heads;
}

void DocumentState::replayChange(Change c, const std::vector<Op>& ops, OpSet& into)
{
    c.width = Change::widthOf(ops);
    // Each op is checked against the state the ops before it made, then applied: a
    // document that fails is thrown away, so nothing needs undoing.
    std::uint64_t counter = c.startOp;
    for (const auto& op : ops) {
        const OpId id{counter, c.actor};
        into.check(op, id, nullptr);
        into.apply(op, id);
        counter += op.width();
    }
    c.hash = Sha256::digest(ChangeCodec::encode(c, ops, actors, depHashes(c)));
    if (graph.find(c.hash)) {
        throw DocumentError("change saved twice");
    }
    keep(graph, c, ops);
}

void DocumentState::replayLater(const LaterChanges& later, const Heads& base, OpSet& into)
{
    ColumnReader columns(later.fields);
    const KnownChars none{};
    ChangeCodec::ColumnContext context{none, {}, 0};
    for (std::size_t i = 0; i < later.changes; ++i) {
        Change c;
        c.actor = readAuthor(columns[static_cast<std::size_t>(OpField::Author)], *this);
        // A chain: the first depends on the heads of the history, every other on the one before.
        if (i == 0) {
            for (const auto& h : base) {
                const auto dep = graph.find(h);
                if (!dep) {
                    throw DocumentError("saved state disagrees with its history");
                }
                c.deps.push_back(*dep);
            }
        } else {
            c.deps.push_back(static_cast<std::uint32_t>(graph.size() - 1));
        }
        std::uint64_t clock = 0;
        for (auto d : c.deps) {
            clock = std::max(clock, graph.clock(d));
        }
        place(c, clock, *this);
        const auto ops = ChangeCodec::readOps(columns, c.startOp, c.actor, identity, context);
        replayChange(std::move(c), ops, into);
    }
    // Its header's context is what more changes are written against.
    if (!columns.atEnd() || context.lastObj != later.lastObj || context.cursor != later.cursor) {
        throw DocumentError("saved state disagrees with its history");
    }
}

void DocumentState::replayChanges(ByteReader& in, OpSet& into, const KnownChars* known, bool placed)
{
    // In columns the count is checked against the authors' column, one author a change:
    // the columns after it may be compressed, so the bytes left say nothing about it.
    std::optional<ColumnReader> columns;
    std::size_t nChanges = 0;
    if (known != nullptr) {
        const std::uint64_t n = in.varint();
        columns.emplace(in, placed ? kPlacedFieldCount : kOpFieldCount, kMaxContent,
                        ChangeCodec::columnPrefixes(*known));
        if (n > (*columns)[static_cast<std::size_t>(OpField::Author)].remaining()) {
            throw DocumentError("count exceeds the data");
        }
        nChanges = static_cast<std::size_t>(n);
    } else {
        nChanges = in.count(2);
    }
    DocumentCaps::check(nChanges, DocumentCaps::kChanges, "changes");
    OpId lastObj;
    std::optional<ChangeCodec::ColumnContext> context;
    std::optional<PlaceModel> places;
    std::optional<RangeDecoder> placesIn;
    if (known != nullptr) {
        context.emplace(ChangeCodec::ColumnContext{*known, {}, 0});
    }
    if (known != nullptr && placed) {
        places.emplace();
        placesIn.emplace((*columns)[static_cast<std::size_t>(OpField::Places)]);
        context->places = &*places;
        context->placesIn = &*placesIn;
    }
    std::vector<Op> ops;
    for (std::size_t i = 0; i < nChanges; ++i) {
        Change c;
        if (columns) {
            auto& cols = *columns;
            c = readChangeHeader(cols[static_cast<std::size_t>(OpField::Author)],
                                 cols[static_cast<std::size_t>(OpField::Deps)], *this);
            ops = ChangeCodec::readOps(cols, c.startOp, c.actor, identity, *context);
        } else {
            c = readChangeHeader(in, in, *this);
            ops = ChangeCodec::readOps(in, c.startOp, identity, lastObj);
        }
        replayChange(std::move(c), ops, into);
    }
    if (columns && !columns->atEnd()) {
        throw DocumentError("trailing bytes in document");
    }
}

HistoryCounts DocumentState::countHistory() const
{
    HistoryCounts counts;
    const auto content = contentOf(unreadStored(), unread->compressed, unread->version);
    ByteReader in(content);
    const std::uint64_t n = in.varint();
    counts.addHistory(in, static_cast<std::size_t>(n), historyColumns(unread->version));
    if (!unread->later.empty()) {
        LaterChanges::check(unread->later, counts);
    }
    return counts;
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
        // Committed since loading, put behind the saved history below.
        // Their hashes are written from this document's graph, which is about to change.
        graph.keepAllHashes();
        const ChangeGraph local = std::move(graph);
        graph = ChangeGraph{};
        std::optional<KnownChars> known;
        std::optional<LaterChanges> later;
        Heads base;
        if (!unread->later.empty()) {
            later = LaterChanges::read(unread->later, unread->state);
            known = baseKnown(later->base, actors, base);
        } else if (unread->version >= 3 && !pendingLast && local.size() == 0) {
            known = KnownChars::of(ops, false); // nothing edited since loading: the state as saved
        } else if (unread->version >= 3) {
            ByteReader section(unread->state);
            ColumnReader state(section, kStateColumns, kMaxContent);
            state[0].bytes(unread->opsAt);
            OpSet saved(actors);
            saved.readState(state[0], state[1], actors.size(), unread->version);
            known = KnownChars::of(saved, false);
        }
        const auto content = contentOf(unreadStored(), unread->compressed, unread->version);
        ByteReader in(content);
        OpSet replayed(actors);
        replayed.replaying();
        replayChanges(in, replayed, known ? &*known : nullptr, placed(unread->version));
        if (!in.atEnd()) {
            throw DocumentError("trailing bytes in document");
        }
        if (later) {
            replayLater(*later, base, replayed);
        }
        if (graph.heads() != unread->heads || graph.maxClock() != unread->maxClock) {
            throw DocumentError("saved state disagrees with its history");
        }
        // The edits made since loading, committed and not, on top of the replayed history.
        for (std::uint32_t i = 0; i < local.size(); ++i) {
            Change later = local.header(i);
            later.hash = local.hash(i);
            ByteReader kept(local.ops(i));
            OpId lastObj = local.seedOf(i);
            const auto localOps = ChangeCodec::readOps(kept, later.startOp, identity, lastObj);
            std::uint64_t counter = later.startOp;
            for (const auto& op : localOps) {
                replayed.check(op, {counter, self}, nullptr);
                replayed.apply(op, {counter, self});
                counter += op.width();
            }
            // The first depends on the saved heads, the others on the ones before them.
            later.deps.clear();
            for (const auto& h : i == 0 ? unread->heads : Heads{local.hash(i - 1)}) {
                later.deps.push_back(*graph.find(h));
            }
            keep(graph, later, localOps);
        }
        ByteReader edits(pendingOps.buffer());
        OpId lastObj;
        std::uint64_t counter = pending.startOp;
        for (std::size_t i = 0; i <= pendingCount && pendingLast; ++i) {
            const Op op = i < pendingCount ? ChangeCodec::readOp(edits, counter, identity, lastObj) : *pendingLast;
            replayed.check(op, {counter, self}, nullptr);
            replayed.apply(op, {counter, self});
            counter += op.width();
        }
        if (!replayed.readsLike(ops)) {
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
