/*
 * Turns ops into the current state of maps, lists and texts, and answers reads from it. An op from
 * outside goes through check, which tests it against objects_ and what Pending holds of ops not
 * yet applied; apply then relies on that and looks things up without testing again. A map key
 * keeps the values no op has replaced, and reads pick a winner by less. Around each apply the
 * counts are taken before and after, and checkRoom measures the running totals in counts_ against
 * the caps.
 */
#include "crdt/OpSet.h"

#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"

#include <algorithm>
#include <array>
#include <set>

namespace tf::crdt {

// The actor table is held by reference, here and in the sequences made later, so it must outlive
// the op set; actors added to it are seen at once.
OpSet::OpSet(const std::vector<ActorId>& actors) : actors_(actors)
{
    // Key 0 is counter 0 with actor 0, so the root exists before the first op and can be named by
    // a null id.
    objects_[0].type = ObjType::Map;
}

// On equal counters the authors' bytes decide, not their indices: an index is a place in one
// document's table, and two copies could rank the same pair differently by it.
bool OpSet::less(OpId a, OpId b) const
{
    if (a.counter != b.counter) {
        return a.counter < b.counter;
    }
    return actors_[a.actor] < actors_[b.actor];
}

std::vector<std::uint64_t> OpSet::reachable() const
{
    // The result doubles as the work queue: objects found are appended and their own contents
    // looked through later in the same loop.
    std::vector<std::uint64_t> out{0};
    std::unordered_map<std::uint64_t, bool> seen{{0, true}};
    const auto reach = [&](const Held& h) {
        // The emplace into seen lets an object through once, so values that lead back to an object
        // already found cannot make the walk endless.
        if (h.object && seen.emplace(h.id.key(), true).second && objects_.contains(h.id.key())) {
            out.push_back(h.id.key());
        }
    };
    // Walks by index because reach appends to out, which would invalidate iterators.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Object& obj = objects_.at(out[i]);
        for (const auto& [key, held] : obj.entries) {
            std::for_each(held.begin(), held.end(), reach);
        }
        // Only a list's payloads are indices into values; a text's are characters and can name no
        // object.
        if (obj.type == ObjType::List) {
            obj.seq->forEachVisible([&](std::uint32_t payload) { reach(obj.values[payload]); });
        }
    }
    return out;
}

ObjType OpSet::typeOf(OpId obj) const
{
    const auto it = objects_.find(obj.key());
    if (it == objects_.end()) {
        throw DocumentError("no such object");
    }
    return it->second.type;
}

ObjType OpSet::checkedType(OpId obj, const Pending* pending) const
{
    // Applied objects are looked up before pending ones, so an op may also target an object made
    // by an op checked earlier in the same batch.
    if (const auto it = objects_.find(obj.key()); it != objects_.end()) {
        return it->second.type;
    }
    if (pending != nullptr) {
        if (const auto it = pending->objects.find(obj.key()); it != pending->objects.end()) {
            return it->second;
        }
    }
    throw DocumentError("op on an unknown object");
}

bool OpSet::hasElems(OpId obj, OpId first, std::uint64_t count, const Pending* pending) const
{
    const IdRanges* made = nullptr;
    if (const auto it = objects_.find(obj.key()); it != objects_.end() && it->second.seq) {
        made = &it->second.seq->elements();
    }
    const IdRanges* checked = nullptr;
    if (pending != nullptr) {
        if (const auto it = pending->elems.find(obj.key()); it != pending->elems.end()) {
            checked = &it->second;
        }
    }
    // An actor's ids count up from change to change, so a run is at most an applied part
    // followed by a pending one: each step below takes a whole range.
    while (count > 0) {
        // With 5 to 9 applied and 10 to 14 pending, a question for 4 ids from 8 takes 2 here, then
        // 2 from the pending range, and holds. An id in neither range ends the search.
        std::uint64_t n = made != nullptr ? made->extent(first) : 0;
        if (n == 0 && checked != nullptr) {
            n = checked->extent(first);
        }
        if (n == 0) {
            return false;
        }
        // A range may reach past the run asked for; without this bound count would wrap below zero
        // and the loop would go on.
        n = std::min(n, count);
        first.counter += n;
        count -= n;
    }
    return true;
}

namespace {

void grow(std::uint64_t& count, std::uint64_t n, std::size_t cap, const char* what)
{
    // The sum is stored before it is tested, so a throw leaves the count past its cap. checkRoom
    // therefore grows a copy of counts_, which keeps its values when an op is refused.
    count += n;
    DocumentCaps::check(count, cap, what);
}

} // namespace

void OpSet::Counts::addRuns(std::uint64_t n) { grow(runs, n, DocumentCaps::kRuns, "runs of elements"); }
void OpSet::Counts::addShown(std::uint64_t n) { grow(shown, n, DocumentCaps::kShown, "characters and list elements"); }
void OpSet::Counts::addValues(std::uint64_t n) { grow(values, n, DocumentCaps::kValues, "values"); }
void OpSet::Counts::addMarks(std::uint64_t n) { grow(marks, n, DocumentCaps::kMarks, "marks"); }

void OpSet::checkRoom(const Op& op, Pending* pending) const
{
    const bool makesObject = op.kind == OpKind::PutObject || op.kind == OpKind::InsertObject;
    const bool inserts = op.kind == OpKind::InsertText || op.kind == OpKind::InsertValue || op.kind == OpKind::InsertObject;
    // A text insert makes characters, which count as shown, but no entry among the values; list
    // inserts count in both totals, and map puts only as values.
    const bool makesValue = inserts ? op.kind != OpKind::InsertText : op.kind == OpKind::Put || op.kind == OpKind::PutObject;
    // The size already includes the root. Objects of ops checked but not applied are added, or a
    // batch could pass the cap op by op while staying below it in objects_ alone.
    DocumentCaps::check(objects_.size() + (pending != nullptr ? pending->objects.size() : 0) + (makesObject ? 1 : 0),
                        DocumentCaps::kObjects, "objects");
    DocumentCaps::check(op.pred.size(), DocumentCaps::kPredecessors, "values under one key");
    Counts after = counts_;
    if (pending != nullptr) {
        after.shown += pending->shown;
        after.values += pending->values;
        after.marks += pending->marks;
    }
    after.addShown(inserts ? op.width() : 0);
    after.addValues(makesValue ? 1 : 0);
    after.addMarks(op.kind == OpKind::Mark ? 1 : 0);
    // The totals are noted after the caps have passed, so the next op of the batch starts from
    // them. Objects and element ids are noted by check instead, once it knows that the op fits.
    if (pending != nullptr) {
        pending->shown += inserts ? op.width() : 0;
        pending->values += makesValue ? 1 : 0;
        pending->marks += op.kind == OpKind::Mark ? 1 : 0;
        return;
    }
    // An op cuts at most two runs and adds one; how many it really adds shows only once it is
    // applied, so ops checked ahead of applying (changes from outside, whose own bytes bound
    // what they add) are not held to this one, and save refuses a document past it.
    after.runs += op.kind == OpKind::DeleteElems ? 2 : inserts ? 3 : 0;
    DocumentCaps::check(after.runs, runCap_, "runs of elements");
}

// Tests the plain cap of runs, even where replaying() has doubled the one that checkRoom uses.
void OpSet::checkCaps() const
{
    DocumentCaps::check(objects_.size(), DocumentCaps::kObjects, "objects");
    DocumentCaps::check(counts_.runs, DocumentCaps::kRuns, "runs of elements");
    DocumentCaps::check(counts_.shown, DocumentCaps::kShown, "characters and list elements");
    DocumentCaps::check(counts_.values, DocumentCaps::kValues, "values");
    DocumentCaps::check(counts_.marks, DocumentCaps::kMarks, "marks");
}

void OpSet::check(const Op& op, OpId id, Pending* pending) const
{
    // Room comes first and notes its totals in pending, so if a later test throws, pending still
    // counts the refused op.
    checkRoom(op, pending);
    const ObjType type = checkedType(op.obj, pending);
    const auto need = [&](bool ok) {
        if (!ok) {
            throw DocumentError("op does not fit its object");
        }
    };
    const auto needRef = [&]() {
        // A null reference means the head of the sequence. Any other must have a lower counter
        // than the op and be an element of the same object, which keeps inserts pointing back at
        // what was made before them.
        need(op.ref.isNull() || (op.ref.counter < id.counter && hasElems(op.obj, op.ref, 1, pending)));
    };
    switch (op.kind) {
    case OpKind::Put:
    case OpKind::PutObject:
    case OpKind::DeleteKey:
        need(type == ObjType::Map);
        for (const auto& p : op.pred) {
            // Predecessors are held to the order of counters alone. One that the key no longer
            // holds is no error, since a concurrent op may have replaced it already; applyMapOp
            // then finds nothing to remove for it.
            need(p.counter < id.counter);
        }
        if (op.kind == OpKind::PutObject && pending != nullptr) {
            pending->objects[id.key()] = op.type;
        }
        break;
    case OpKind::InsertText:
        need(type == ObjType::Text);
        needRef();
        if (pending != nullptr) {
            // The run's ids are noted so that later ops can refer into it: three characters at
            // counter 10 add 10, 11 and 12.
            pending->elems[op.obj.key()].add(id, op.chars.size());
        }
        break;
    case OpKind::InsertValue:
    case OpKind::InsertObject:
        need(type == ObjType::List);
        needRef();
        if (pending != nullptr) {
            pending->elems[op.obj.key()].add(id, 1);
            if (op.kind == OpKind::InsertObject) {
                pending->objects[id.key()] = op.type;
            }
        }
        break;
    case OpKind::DeleteElems:
        need(type != ObjType::Map);
        // A descending delete of 3 from counter 12 targets 12, 11 and 10; it is tested upwards
        // from 10, because hasElems only counts up.
        need(hasElems(op.obj, op.lowestTarget(), op.count, pending));
        break;
    case OpKind::Mark:
        // Both ends must exist, but their order is not tested here; marks() leaves out a mark
        // whose first element comes after its last.
        need(type == ObjType::Text && hasElems(op.obj, op.ref, 1, pending) && hasElems(op.obj, op.refEnd, 1, pending));
        break;
    }
}

void OpSet::create(OpId id, ObjType type)
{
    Object& obj = objects_[id.key()];
    obj.type = type;
    if (type != ObjType::Map) {
        // Maps keep a null seq. countsOf and hasElems test that pointer, and seqObject turns maps
        // away before it is followed.
        obj.seq = std::make_unique<Sequence>(actors_);
    }
}

void OpSet::applyMapOp(Object& obj, const Op& op, OpId id)
{
    auto it = obj.entries.find(op.key);
    if (it == obj.entries.end()) {
        if (op.kind == OpKind::DeleteKey) {
            // Deleting a key that is not held changes nothing; going on would first add an empty
            // entry.
            return;
        }
        it = obj.entries.emplace(op.key, std::vector<Held>{}).first;
    }
    auto& held = it->second;
    // Sorted, so that a key holding many values and an op replacing many cost n log n.
    std::vector<std::uint64_t> replaced;
    replaced.reserve(op.pred.size());
    for (const auto& p : op.pred) {
        replaced.push_back(p.key());
    }
    std::sort(replaced.begin(), replaced.end());
    // Only the values named as predecessors go. If two authors write a key without seeing each
    // other, both values stay; a later put naming both leaves just its own.
    std::erase_if(held, [&](const Held& e) { return std::binary_search(replaced.begin(), replaced.end(), e.id.key()); });
    if (op.kind == OpKind::Put) {
        held.push_back({id, std::nullopt, op.value});
    } else if (op.kind == OpKind::PutObject) {
        held.push_back({id, op.type, nullptr});
    }
    // An entry must not stay behind empty: get dereferences the largest held value without a test,
    // and keys would list a key that has none.
    if (held.empty()) {
        obj.entries.erase(it);
    }
}

void OpSet::apply(const Op& op, OpId id)
{
    // The reference stays valid although applyTo may add an object to objects_, because an
    // unordered_map does not move its elements when it grows.
    Object& obj = objects_.at(op.obj.key());
    const Counts before = countsOf(obj, op);
    applyTo(obj, op, id);
    const Counts after = countsOf(obj, op);
    // The differences are unsigned and may wrap, yet the sums come out right: with 7 values in
    // total and a key going from 2 to 1, adding the wrapped difference gives 6.
    counts_.runs += after.runs - before.runs;
    counts_.shown += after.shown - before.shown;
    counts_.values += after.values - before.values;
    counts_.marks += after.marks - before.marks;
}

OpSet::Counts OpSet::countsOf(const Object& obj, const Op& op)
{
    Counts c;
    if (obj.seq) {
        c.runs = obj.seq->runCount();
        c.shown = obj.seq->length();
        c.values = obj.values.size();
    }
    // A map op touches one key, so that key's values are enough for the difference. A mark also
    // carries its name in key, but a text has no entries for it to match.
    if (const auto it = obj.entries.find(op.key); it != obj.entries.end()) {
        c.values = it->second.size();
    }
    c.marks = obj.marks.size();
    return c;
}

void OpSet::applyTo(Object& obj, const Op& op, OpId id)
{
    switch (op.kind) {
    case OpKind::Put:
    case OpKind::DeleteKey:
        applyMapOp(obj, op, id);
        break;
    case OpKind::PutObject:
        applyMapOp(obj, op, id);
        create(id, op.type);
        break;
    case OpKind::InsertText: {
        // A keystroke's few characters need no room of their own.
        std::array<std::uint32_t, 16> few{};
        std::vector<std::uint32_t> many;
        std::span<std::uint32_t> payloads(few.data(), op.chars.size());
        if (op.chars.size() > few.size()) {
            many.assign(op.chars.begin(), op.chars.end());
            payloads = many;
        } else {
            std::copy(op.chars.begin(), op.chars.end(), few.begin());
        }
        obj.seq->insert(op.ref, id, payloads);
        break;
    }
    case OpKind::InsertValue:
    case OpKind::InsertObject: {
        // The payload of a list element is its index in values. Hiding an element leaves its value
        // in place, so the indices already stored in the sequence stay right.
        const auto payload = static_cast<std::uint32_t>(obj.values.size());
        if (op.kind == OpKind::InsertValue) {
            obj.values.push_back({id, std::nullopt, op.value});
        } else {
            obj.values.push_back({id, op.type, nullptr});
        }
        obj.seq->insert(op.ref, id, std::span<const std::uint32_t>(&payload, 1));
        if (op.kind == OpKind::InsertObject) {
            create(id, op.type);
        }
        break;
    }
    case OpKind::DeleteElems:
        // The direction of the delete is gone by here: the lowest target and the count name the
        // same elements.
        obj.seq->hide(op.lowestTarget(), op.count);
        break;
    case OpKind::Mark:
        // The ends are kept as element ids, not positions, so a mark moves with its text as
        // characters come and go around it.
        obj.marks.push_back({id, op.ref.key(), op.refEnd.key(), op.key, op.value});
        break;
    }
}

const OpSet::Object& OpSet::object(OpId id, ObjType type) const
{
    const auto it = objects_.find(id.key());
    if (it == objects_.end()) {
        throw DocumentError("no such object");
    }
    if (it->second.type != type) {
        throw DocumentError("object of another kind");
    }
    return it->second;
}

// Accepts lists and texts, the kinds that create gives a sequence, so callers may follow seq
// without testing it.
const OpSet::Object& OpSet::seqObject(OpId id) const
{
    const auto it = objects_.find(id.key());
    if (it == objects_.end()) {
        throw DocumentError("no such object");
    }
    if (it->second.type == ObjType::Map) {
        throw DocumentError("object of another kind");
    }
    return it->second;
}

std::optional<OpSet::Held> OpSet::get(OpId map, std::string_view key) const
{
    const Object& obj = object(map, ObjType::Map);
    const auto it = obj.entries.find(key);
    if (it == obj.entries.end()) {
        return std::nullopt;
    }
    const auto& held = it->second;
    // The highest id wins, so copies holding the same values pick the same one whatever order the
    // ops arrived in. There is a value to pick, because empty entries are removed.
    const auto winner = std::max_element(held.begin(), held.end(),
                                         [&](const Held& a, const Held& b) { return less(a.id, b.id); });
    return *winner;
}

std::vector<std::string> OpSet::keys(OpId map) const
{
    std::vector<std::string> out;
    for (const auto& [key, held] : object(map, ObjType::Map).entries) {
        out.push_back(key);
    }
    return out;
}

std::vector<OpId> OpSet::current(OpId map, std::string_view key) const
{
    const Object& obj = object(map, ObjType::Map);
    std::vector<OpId> out;
    if (const auto it = obj.entries.find(key); it != obj.entries.end()) {
        for (const auto& e : it->second) {
            out.push_back(e.id);
        }
    }
    return out;
}

std::vector<OpSet::Held> OpSet::values(OpId list) const
{
    const Object& obj = object(list, ObjType::List);
    std::vector<Held> out;
    out.reserve(obj.seq->length());
    obj.seq->forEachVisible([&](std::uint32_t payload) { out.push_back(obj.values[payload]); });
    return out;
}

std::u32string OpSet::text(OpId text) const
{
    const Object& obj = object(text, ObjType::Text);
    // Sized up front and filled by index without a bounds test, so length() must agree with the
    // number of elements that forEachVisible visits.
    std::u32string out(obj.seq->length(), U'\0');
    std::size_t at = 0;
    obj.seq->forEachVisible([&](std::uint32_t payload) { out[at++] = static_cast<char32_t>(payload); });
    return out;
}

std::size_t OpSet::length(OpId seq) const
{
    return seqObject(seq).seq->length();
}

Sequence& OpSet::sequence(OpId seq)
{
    return *seqObject(seq).seq;
}

const Sequence& OpSet::sequence(OpId seq) const
{
    return *seqObject(seq).seq;
}

std::vector<Mark> OpSet::marks(OpId text) const
{
    // Works name by name: mark ops become spans of positions, overlaps are settled by id, and the
    // pieces are then merged and ordered by where they start.
    const Object& obj = object(text, ObjType::Text);
    // Each mark op covers the visible characters from its first to its last element.
    struct Span {
        std::size_t start, end;
        const MarkOp* op;
    };
    std::map<std::string, std::vector<Span>> byName;
    for (const auto& m : obj.marks) {
        const auto first = obj.seq->locate(OpId::fromKey(m.start));
        const auto last = obj.seq->locate(OpId::fromKey(m.end));
        // The end is exclusive. A last element with 4 visible ones before it gives 5 if it is
        // visible itself and 4 if it is hidden.
        const std::size_t end = last.visibleBefore + (last.visible ? 1 : 0);
        // Keeps only spans that cover something visible. The sweep needs start below end, or it
        // could not tell a span's two edges apart.
        if (first.ordinal <= last.ordinal && first.visibleBefore < end) {
            byName[m.name].push_back({first.visibleBefore, end, &m});
        }
    }
    std::vector<Mark> out;
    const auto byId = [&](const MarkOp* a, const MarkOp* b) { return less(a->id, b->id); };
    for (const auto& [name, spans] : byName) {
        // Sweep the span edges; between two edges the covering op with the highest id wins.
        std::vector<std::pair<std::size_t, const Span*>> edges;
        for (const auto& s : spans) {
            edges.emplace_back(s.start, &s);
            edges.emplace_back(s.end, &s);
        }
        // Order among edges at one position does not matter, since the sweep takes them together
        // before it looks at what is active.
        std::sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::set<const MarkOp*, decltype(byId)> active(byId);
        for (std::size_t i = 0; i < edges.size();) {
            const std::size_t at = edges[i].first;
            for (; i < edges.size() && edges[i].first == at; ++i) {
                const Span* s = edges[i].second;
                if (s->start == at) {
                    active.insert(s->op);
                } else {
                    active.erase(s->op);
                }
            }
            // After the last edge there is no next position to end a piece at.
            if (active.empty() || i == edges.size()) {
                continue;
            }
            const Scalar& value = (*active.rbegin())->value;
            const std::size_t next = edges[i].first;
            // A null value that wins takes the mark away there: with a value over 0 to 10 and a
            // newer null over 3 to 6, the pieces 0 to 3 and 6 to 10 remain.
            if (std::holds_alternative<std::nullptr_t>(value)) {
                continue;
            }
            // Pieces that touch and have equal values are joined, so ops over 0 to 4 and 4 to 9
            // read as one mark over 0 to 9.
            if (!out.empty() && out.back().name == name && out.back().end == at && out.back().value == value) {
                out.back().end = next;
            } else {
                out.push_back({name, at, next, value});
            }
        }
    }
    // The sort is stable, so marks starting at the same place stay in order of name, as byName
    // gave them.
    std::stable_sort(out.begin(), out.end(), [](const Mark& a, const Mark& b) { return a.start < b.start; });
    return out;
}

} // namespace tf::crdt
