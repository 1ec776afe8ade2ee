/*
 * Saves the state without its history, reads it back, and compares two states by what they show.
 * Writing starts from the objects the root reaches, puts everything in an order that does not
 * depend on arrival, and sends characters to a stream of their own. Reading mirrors it step for
 * step, so a change to the order of one side needs the same change in the other. One Counts runs
 * through the objects of a state, which holds the caps against the whole document. Reading expects
 * an op set with nothing but its root, and links between objects are tested once the last one is
 * in.
 */
#include "crdt/OpSet.h"

#include "crdt/ChangeCodec.h"
#include "crdt/ColumnReader.h"
#include "crdt/ColumnWriter.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/Payloads.h"
#include "crdt/Sequence.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <tuple>

// A saved state: the number of objects besides the root, then each object (the root first,
// the others by id) as its id (none for the root), its type and its content:
//   map:  entries by key, each the values the key holds (id, then 0 and a scalar or the
//         type of the object the id made);
//   list, text: runs (first counter as a distance from where the previous run ended,
//         actor, length, visible; each field a column of its own), then the characters or the values of the visible
//         elements in order; a text then its marks (id, first and last element, name,
//         value). Hidden elements are kept only where a mark ends on one.

namespace tf::crdt {

namespace {

// From this format version on, the runs of a sequence are written field by field, a
// column each (before, each run whole).
constexpr std::uint8_t kColumnRuns = 3;
// Writer and reader pick columns by these indices, and states already saved keep the order they
// were written in.
constexpr std::size_t kRunStart = 0, kRunActor = 1, kRunLength = 2, kRunShown = 3, kRunColumns = 4;

void writeId(ByteWriter& out, OpId id, std::span<const std::uint32_t> actorMap)
{
    out.varint(id.counter);
    // The map must have an entry for every actor index that occurs in what is written; the lookup
    // tests no bound.
    out.varint(actorMap[id.actor]);
}

OpId readId(ByteReader& in, std::size_t actorCount)
{
    const OpId id{in.varint(), static_cast<std::uint32_t>(0)};
    const std::uint64_t actor = in.varint();
    // Counter 0 is refused because it means no id. The upper bounds keep an id packable by key(),
    // 43 bits of counter above 20 of actor, and the actor is compared at full width before it is
    // narrowed.
    if (id.counter == 0 || id.counter > OpId::kMaxCounter || actor >= actorCount) {
        throw DocumentError("invalid id in saved state");
    }
    return {id.counter, static_cast<std::uint32_t>(actor)};
}

void writeHeld(ByteWriter& out, const OpSet::Held& held, bool withId, std::span<const std::uint32_t> actorMap)
{
    // The id is left out for list elements, whose ids follow from the runs written before them.
    if (withId) {
        writeId(out, held.id, actorMap);
    }
    if (held.object) {
        out.byte(static_cast<std::uint8_t>(*held.object));
    } else {
        out.byte(0);
        ChangeCodec::writeScalar(out, held.value);
    }
}

OpSet::Held readHeld(ByteReader& in, OpId id)
{
    // An object's value stays null, as applying an op leaves it, so that sameHeld finds a read
    // value equal to an applied one.
    OpSet::Held held{id, std::nullopt, nullptr};
    const std::uint8_t tag = in.byte();
    if (tag == 0) {
        // The bound is the highest ObjType; a new kind must raise it, or its values are refused on
        // reading.
        held.value = ChangeCodec::readScalar(in);
    } else if (tag <= 3) {
        held.object = static_cast<ObjType>(tag);
    } else {
        throw DocumentError("invalid value in saved state");
    }
    return held;
}

// How many of the bytes, from the first, are below 128: taken eight at a time.
std::size_t oneByteStretch(std::span<const std::uint8_t> bytes)
{
    std::size_t k = 0;
    for (std::uint64_t word; k + 8 <= bytes.size(); k += 8) {
        std::memcpy(&word, bytes.data() + k, 8);
        // The mask picks the top bit of each of the eight bytes, so byte order does not matter.
        // With the first large byte at index 10, the word at 0 passes, the word at 8 stops here,
        // and the loop below walks on to 10.
        if ((word & 0x8080808080808080ull) != 0) {
            break;
        }
    }
    while (k < bytes.size() && bytes[k] < 0x80) {
        ++k;
    }
    return k;
}

// The characters of a text, n varints, appended to into: those of one byte (below 128, most
// text) are copied a stretch at a time, as they are.
void readChars(ByteReader& in, std::uint64_t n, Payloads& into)
{
    while (n > 0) {
        const auto rest = in.rest();
        // Bounded by n as well as by the data, because the characters of the next text follow
        // directly in the same stream.
        const std::size_t stretch = oneByteStretch(rest.first(std::min<std::size_t>(n, rest.size())));
        into.append(in.bytes(stretch));
        n -= stretch;
        // Characters still due mean the stretch met a byte of 128 or more, the start of a longer
        // varint, or the end of the data. One character is read whole before the next stretch is
        // tried.
        if (n > 0) {
            const std::uint64_t c = in.varint();
            // Only Unicode scalar values are taken: nothing above 0x10FFFF and no surrogates.
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                throw DocumentError("invalid character");
            }
            into.append(static_cast<std::uint32_t>(c));
            --n;
        }
    }
}

bool sameHeld(const OpSet::Held& a, const OpSet::Held& b)
{
    return a.id == b.id && a.object == b.object && a.value == b.value;
}

// The visible runs of a sequence, neighbours joined across hidden elements.
std::vector<std::pair<OpId, std::uint64_t>> visibleRuns(const Sequence& seq)
{
    std::vector<std::pair<OpId, std::uint64_t>> out;
    seq.forEachRun([&](OpId first, std::uint64_t count, bool visible) {
        if (!visible) {
            return;
        }
        // Visible ids 1 to 3 and 4 to 6 of one actor, parted by another actor's hidden element,
        // become one run of 6. Were id 4 itself hidden, id 5 would start a new run. The result
        // thus does not depend on where a sequence cuts its runs.
        if (!out.empty() && out.back().first.actor == first.actor
            && out.back().first.counter + out.back().second == first.counter) {
            out.back().second += count;
        } else {
            out.emplace_back(first, count);
        }
    });
    return out;
}

} // namespace


void OpSet::writeState(ByteWriter& out, ByteWriter& text, std::span<const std::uint32_t> actorMap) const
{
    // By id as written, so that equal states give equal bytes whatever order ops came in.
    const auto written = [&](OpId id) { return std::pair(id.counter, actorMap[id.actor]); };
    // Objects the root no longer reaches, such as one whose key was deleted, are not saved.
    std::vector<std::uint64_t> keys = reachable();
    keys.erase(keys.begin()); // the root, written first
    std::sort(keys.begin(), keys.end(),
              [&](std::uint64_t a, std::uint64_t b) { return written(OpId::fromKey(a)) < written(OpId::fromKey(b)); });
    DocumentCaps::check(keys.size() + 1, DocumentCaps::kObjects, "objects");
    // The count leaves the root out, and the root's content follows without id or type; the reader
    // adds it back for the cap.
    out.varint(keys.size());
    Counts count;
    writeObject(out, text, objects_.at(0), actorMap, count);
    for (auto key : keys) {
        const Object& obj = objects_.at(key);
        writeId(out, OpId::fromKey(key), actorMap);
        out.byte(static_cast<std::uint8_t>(obj.type));
        writeObject(out, text, obj, actorMap, count);
    }
}

void OpSet::writeObject(ByteWriter& out, ByteWriter& text, const Object& obj,
                        std::span<const std::uint32_t> actorMap, Counts& count) const
{
    const auto byId = [&](const auto& a, const auto& b) {
        return std::pair(a.id.counter, actorMap[a.id.actor]) < std::pair(b.id.counter, actorMap[b.id.actor]);
    };
    if (obj.type == ObjType::Map) {
        out.varint(obj.entries.size());
        for (const auto& [key, values] : obj.entries) {
            count.addValues(values.size());
            out.string(key);
            out.varint(values.size());
            // Sorted as a copy, because held values stand in order of arrival and this method may
            // not change the state.
            auto held = values;
            std::sort(held.begin(), held.end(), byId);
            for (const auto& h : held) {
                writeHeld(out, h, true, actorMap);
            }
        }
        return;
    }
    // Ordered by actor and then counter, so the ends that fall into a run of one actor lie next to
    // each other and one lower_bound finds the first.
    std::set<std::pair<std::uint32_t, std::uint64_t>> markEnds;
    for (const auto& m : obj.marks) {
        for (auto key : {m.start, m.end}) {
            const OpId id = OpId::fromKey(key);
            markEnds.emplace(id.actor, id.counter);
        }
    }
    // Runs that meet once the hidden elements between them are left out are written as one.
    std::vector<std::tuple<OpId, std::uint64_t, bool>> runs;
    const auto add = [&](OpId first, std::uint64_t count, bool visible) {
        if (!runs.empty()) {
            auto& [lastFirst, lastCount, lastVisible] = runs.back();
            // A run is joined only to the one before it, and only with the same actor, visibility
            // and unbroken counters: 10 with length 5 takes in a run starting at 15.
            if (lastVisible == visible && lastFirst.actor == first.actor && lastFirst.counter + lastCount == first.counter) {
                lastCount += count;
                return;
            }
        }
        runs.emplace_back(first, count, visible);
    };
    obj.seq->forEachRun([&](OpId first, std::uint64_t count, bool visible) {
        if (visible) {
            add(first, count, true);
            return;
        }
        // Of a hidden run, only the elements where marks start or end are kept. Hidden ids 5 to 20
        // with a mark ending on 9 leave a single hidden run of length 1 at 9.
        for (auto it = markEnds.lower_bound({first.actor, first.counter});
             it != markEnds.end() && it->first == first.actor && it->second < first.counter + count; ++it) {
            add(OpId{it->second, first.actor}, 1, false);
        }
    });
    // Counted after joining, so the cap applies to the runs as written, which may be fewer than
    // the sequence holds.
    count.addRuns(runs.size());
    count.addMarks(obj.marks.size());
    count.addShown(obj.seq->length());
    count.addValues(obj.values.size());
    out.varint(runs.size());
    ColumnWriter columns(kRunColumns);
    std::uint64_t end = 0;
    for (const auto& [first, count, visible] : runs) {
        // Measured from the end of the run before and signed, since text inserted later can carry
        // higher ids than what follows it. After a run ending at 15, a start at 15 gives 0 and a
        // start at 3 gives -12.
        const auto delta = static_cast<std::int64_t>(first.counter - end);
        columns[kRunStart].signedVarint(delta);
        columns[kRunActor].varint(actorMap[first.actor]);
        columns[kRunLength].varint(count);
        columns[kRunShown].byte(visible ? 1 : 0);
        end = first.counter + count;
    }
    columns.writeTo(out, false);
    obj.seq->forEachVisible([&](std::uint32_t payload) {
        // A text's payload is the character itself. A list's is an index that means nothing
        // outside this op set, so the value goes out in its place and the reader numbers the
        // values anew.
        if (obj.type == ObjType::Text) {
            text.varint(payload);
        } else {
            writeHeld(out, obj.values[payload], false, actorMap);
        }
    });
    if (obj.type == ObjType::Text) {
        auto marks = obj.marks;
        // Marks too are kept in order of arrival and are sorted by written id, to give equal bytes
        // for equal states.
        std::sort(marks.begin(), marks.end(), byId);
        out.varint(marks.size());
        for (const auto& m : marks) {
            writeId(out, m.id, actorMap);
            writeId(out, OpId::fromKey(m.start), actorMap);
            writeId(out, OpId::fromKey(m.end), actorMap);
            out.string(m.name);
            ChangeCodec::writeScalar(out, m.value);
        }
    }
}

void OpSet::readState(ByteReader& in, ByteReader& text, std::size_t actorCount, std::uint8_t version)
{
    // An object takes at least 4 bytes: two for its id, one for its type and one or more for its
    // content.
    const std::size_t n = in.count(4);
    DocumentCaps::check(std::uint64_t{n} + 1, DocumentCaps::kObjects, "objects");
    Counts count;
    readObject(in, text, objects_.at(0), actorCount, version, count);
    for (std::size_t i = 0; i < n; ++i) {
        const OpId id = readId(in, actorCount);
        const ObjType type = ChangeCodec::readType(in);
        // A second object under one id would get a new sequence from create and be read on top of
        // the first one's contents.
        if (objects_.contains(id.key())) {
            throw DocumentError("object saved twice");
        }
        // Must come before the content is read: readObject goes by the object's type and fills the
        // sequence made here.
        create(id, type);
        readObject(in, text, objects_.at(id.key()), actorCount, version, count);
    }
    // Every value that names an object names one of its type.
    for (const auto& [key, obj] : objects_) {
        // Tested after the loop because a value may name an object saved further on, as the root's
        // values do. The type must agree too, since readers choose by the type the value states.
        const auto fits = [&](const Held& h) {
            const auto it = objects_.find(h.id.key());
            return !h.object || (it != objects_.end() && it->second.type == *h.object);
        };
        for (const auto& [name, held] : obj.entries) {
            if (!std::all_of(held.begin(), held.end(), fits)) {
                throw DocumentError("saved value names a missing object");
            }
        }
        if (!std::all_of(obj.values.begin(), obj.values.end(), fits)) {
            throw DocumentError("saved value names a missing object");
        }
    }
    counts_ = count;
    // Runs are counted again from the sequences, which may cut them otherwise than the saved state
    // did. apply adds differences of runCount(), so the total has to start from the same measure.
    counts_.runs = 0;
    for (const auto& [key, obj] : objects_) {
        counts_.runs += obj.seq ? obj.seq->runCount() : 0;
    }
}

void OpSet::readObject(ByteReader& in, ByteReader& text, Object& obj, std::size_t actorCount, std::uint8_t version,
                       Counts& count)
{
    if (obj.type == ObjType::Map) {
        const std::size_t n = in.count(2);
        for (std::size_t i = 0; i < n; ++i) {
            std::string key = in.string();
            // Keys must strictly rise. This refuses a key given twice and makes the end the right
            // hint for the insertion below.
            if (!obj.entries.empty() && !(obj.entries.rbegin()->first < key)) {
                throw DocumentError("saved keys out of order");
            }
            const std::size_t values = in.count(3);
            // A key that holds nothing would break get, which expects at least one value.
            if (values == 0) {
                throw DocumentError("saved key without value");
            }
            count.addValues(values);
            std::vector<Held> held;
            for (std::size_t k = 0; k < values; ++k) {
                const OpId id = readId(in, actorCount);
                held.push_back(readHeld(in, id));
            }
            obj.entries.emplace_hint(obj.entries.end(), std::move(key), std::move(held));
        }
        return;
    }
    // A run takes at least 4 bytes, one for each of its fields.
    const std::size_t nRuns = in.count(4);
    count.addRuns(nRuns);
    std::optional<ColumnReader> columns;
    if (version >= kColumnRuns) {
        columns.emplace(in, kRunColumns, 0);
    }
    // Without columns the four names below all stand for in itself, so the loop reads the fields
    // of a run one after another from the same place.
    const auto field = [&](std::size_t column) -> ByteReader& { return columns ? (*columns)[column] : in; };
    ByteReader& starts = field(kRunStart);
    ByteReader& actors = field(kRunActor);
    ByteReader& lengths = field(kRunLength);
    ByteReader& shownIn = field(kRunShown);
    ByteReader& payloadIn = obj.type == ObjType::Text ? text : in;
    std::vector<Sequence::SavedRun> runs;
    runs.reserve(nRuns);
    std::uint64_t end = 0, visible = 0;
    for (std::size_t i = 0; i < nRuns; ++i) {
        // The order of these four reads is the layout of older versions, where runs are written
        // whole; with columns it would not matter.
        const std::int64_t delta = starts.signedVarint();
        // The sum may wrap, which is how a negative distance goes back: an end of 15 and -12 give
        // 3. A distance that leads out of range is caught by the test below.
        const std::uint64_t counter = end + static_cast<std::uint64_t>(delta);
        const std::uint64_t actor = actors.varint();
        const std::uint64_t length = lengths.varint();
        const std::uint8_t shown = shownIn.byte();
        // The last id of a run must not pass kMaxCounter either: a run starting at that counter
        // may have length 1 and no more. The counter is tested first, so the subtraction cannot
        // wrap.
        if (counter == 0 || counter > OpId::kMaxCounter || actor >= actorCount || length == 0
            || length > OpId::kMaxCounter - counter + 1 || shown > 1) {
            throw DocumentError("invalid run in saved state");
        }
        // Each visible element takes at least a byte of what follows.
        if (shown == 1 && length > payloadIn.remaining() - std::min(payloadIn.remaining(), visible)) {
            throw DocumentError("saved elements beyond the data");
        }
        runs.push_back({OpId{counter, static_cast<std::uint32_t>(actor)}, length, shown == 1});
        // Stays within the bytes left, thanks to the test above: with 10 left and 7 counted, a run
        // of 3 is taken and one of 4 refused. That also limits the room reserved for a list's
        // indices.
        visible += shown == 1 ? length : 0;
        end = counter + length;
    }
    count.addShown(visible);
    count.addValues(obj.type == ObjType::List ? visible : 0);
    // Bytes left in the columns mean that they hold more than the stated number of runs.
    if (columns && !columns->atEnd()) {
        throw DocumentError("trailing bytes in saved runs");
    }
    // Tested again because the runs may have come from the same reader as the elements, and
    // reading them has used up bytes that the loop still counted as left.
    if (visible > payloadIn.remaining()) {
        throw DocumentError("saved elements beyond the data");
    }
    // A text's characters go into its chunks as they are read; a list's elements are indices
    // into its values, read first.
    std::vector<std::uint32_t> indices;
    std::size_t taken = 0;
    const auto listed = [&](Payloads& into, std::size_t n) {
        // Hands out the next n indices; taken carries the place from one call to the next.
        into.insert(into.size(), std::span(indices).subspan(taken, n));
        taken += n;
    };
    const auto chars = [&](Payloads& into, std::size_t n) { readChars(text, n, into); };
    if (obj.type != ObjType::Text) {
        indices.reserve(visible);
        // Hidden elements have no saved value and get no index. The others take their ids from the
        // run: the element at offset k has the first counter plus k.
        for (const auto& [first, count, shown] : runs) {
            for (std::uint64_t k = 0; shown && k < count; ++k) {
                indices.push_back(static_cast<std::uint32_t>(obj.values.size()));
                obj.values.push_back(readHeld(in, OpId{first.counter + k, first.actor}));
            }
        }
    }
    // A text's characters are read during this call, so it must come before the marks, which
    // follow them where both streams are one. The sequence also has to be filled before marks can
    // be tested against it.
    obj.seq->assign(runs, visible, obj.type == ObjType::Text ? Sequence::PayloadSource(chars) : listed);
    if (obj.type != ObjType::Text) {
        return;
    }
    // A mark takes at least 8 bytes: two for each of its three ids, one for the name and one for
    // the value.
    const std::size_t nMarks = in.count(8);
    count.addMarks(nMarks);
    for (std::size_t i = 0; i < nMarks; ++i) {
        MarkOp m;
        m.id = readId(in, actorCount);
        const OpId start = readId(in, actorCount);
        const OpId last = readId(in, actorCount);
        m.name = in.string();
        m.value = ChangeCodec::readScalar(in);
        // marks() locates both ends without a test, so they must be elements here. Hidden ones are
        // found too, because writeObject keeps those that a mark needs.
        if (!obj.seq->contains(start) || !obj.seq->contains(last)) {
            throw DocumentError("saved mark on a missing element");
        }
        m.start = start.key();
        m.end = last.key();
        obj.marks.push_back(std::move(m));
    }
}

bool OpSet::readsLike(const OpSet& other) const
{
    // Keys hold actor indices, so the comparison makes sense only between op sets that number
    // their actors alike.
    auto mine = reachable();
    auto theirs = other.reachable();
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    if (mine != theirs) {
        return false;
    }
    const auto sorted = [](std::vector<Held> held) {
        // Values under a key stand in order of arrival, which does not change what is read, so
        // both sides are put in order of id first.
        std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
            return std::tie(a.id.counter, a.id.actor) < std::tie(b.id.counter, b.id.actor);
        });
        return held;
    };
    const auto sameList = [](const std::vector<Held>& a, const std::vector<Held>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameHeld);
    };
    for (auto key : mine) {
        const Object& obj = objects_.at(key);
        const auto it = other.objects_.find(key);
        if (it == other.objects_.end() || it->second.type != obj.type) {
            return false;
        }
        const Object& theirs = it->second;
        if (obj.type == ObjType::Map) {
            if (obj.entries.size() != theirs.entries.size()) {
                return false;
            }
            for (const auto& [name, held] : obj.entries) {
                const auto e = theirs.entries.find(name);
                if (e == theirs.entries.end() || !sameList(sorted(held), sorted(e->second))) {
                    return false;
                }
            }
            continue;
        }
        // Hidden elements are left out, because a saved state drops most of them and would
        // otherwise never match the one it came from.
        if (visibleRuns(*obj.seq) != visibleRuns(*theirs.seq)) {
            return false;
        }
        const OpId id = OpId::fromKey(key);
        if (obj.type == ObjType::Text) {
            auto byId = [](std::vector<MarkOp> marks) {
                std::sort(marks.begin(), marks.end(), [](const MarkOp& a, const MarkOp& b) {
                    return std::tie(a.id.counter, a.id.actor) < std::tie(b.id.counter, b.id.actor);
                });
                return marks;
            };
            // Marks are compared as ops, not as the spans that marks() gives, so one that covers
            // nothing visible counts as well.
            const auto mine = byId(obj.marks), others = byId(theirs.marks);
            const auto sameMark = [](const MarkOp& a, const MarkOp& b) {
                return a.id == b.id && a.start == b.start && a.end == b.end && a.name == b.name && a.value == b.value;
            };
            if (text(id) != other.text(id)
                || !std::equal(mine.begin(), mine.end(), others.begin(), others.end(), sameMark)) {
                return false;
            }
        } else if (!sameList(values(id), other.values(id))) {
            return false;
        }
    }
    return true;
}

} // namespace tf::crdt
