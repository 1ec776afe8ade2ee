/*
 * Turns calls on maps, lists and texts into ops on the shared DocumentState, and answers reads
 * from its op set. An edit resolves the object id to the op that made it, checks kind and range,
 * fills in an Op and passes it to record. Checks come before the first record of a call, so a
 * refused argument leaves no half-made edit. Ops gather in the current change until something
 * commits it, as heads does.
 */
#include "crdt/Document.h"

#include "crdt/DocumentError.h"
#include "crdt/DocumentState.h"
#include "crdt/RandomActor.h"

#include <algorithm>

namespace tf::crdt {

namespace {

// Rejects surrogates (0xD800 to 0xDFFF) and values above 0x10FFFF, which a char32_t can hold but
// which are not characters.
void checkScalarValues(std::u32string_view text)
{
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            throw DocumentError("text holds a value that is no Unicode scalar");
        }
    }
}

void need(bool ok, const char* what)
{
    if (!ok) {
        throw DocumentError(what);
    }
}

// The element that something new at `pos` follows; none at the start.
OpId elementBefore(const Sequence& seq, std::size_t pos)
{
    return pos == 0 ? OpId{} : seq.idAt(pos - 1);
}

// An op on `key` of a map, superseding whatever the key holds now.
Op mapOp(DocumentState& state, ObjId mapId, std::string_view key, OpKind kind)
{
    const OpId map = state.objectOp(mapId);
    need(state.ops.typeOf(map) == ObjType::Map, "not a map");
    Op op;
    op.kind = kind;
    op.obj = map;
    op.key = key;
    // The op names the values it replaces, so it supersedes only what this copy has seen.
    op.pred = state.ops.current(map, key);
    return op;
}

// An insert at `index` of a list.
Op listInsertOp(DocumentState& state, ObjId listId, std::size_t index, OpKind kind)
{
    const OpId list = state.objectOp(listId);
    need(state.ops.typeOf(list) == ObjType::List, "not a list");
    const Sequence& seq = state.ops.sequence(list);
    // An index equal to the length is allowed and appends.
    need(index <= seq.length(), "index out of range");
    Op op;
    op.kind = kind;
    op.obj = list;
    op.ref = elementBefore(seq, index);
    return op;
}

} // namespace

Document::Document(std::unique_ptr<DocumentState> state) : state_(std::move(state)) {}
// The moves and the destructor are defaulted here because the header only declares DocumentState,
// and unique_ptr needs the complete type to delete it.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::create()
{
    auto state = std::make_unique<DocumentState>();
    // self is an index into actors, which is how actor() finds the id again.
    state->self = state->addActor(RandomActor::generate());
    return Document(std::move(state));
}

const ActorId& Document::actor() const
{
    return state_->actors[state_->self];
}

ObjId Document::putObject(ObjId mapId, std::string_view key, ObjType type)
{
    Op op = mapOp(*state_, mapId, key, OpKind::PutObject);
    op.type = type;
    // The id has to be taken before record: it is the one this op is about to get, and afterwards
    // nextId would no longer name it.
    const OpId id = state_->nextId();
    state_->record(std::move(op));
    return state_->toObj(id);
}

void Document::put(ObjId mapId, std::string_view key, Scalar value)
{
    Op op = mapOp(*state_, mapId, key, OpKind::Put);
    op.value = std::move(value);
    state_->record(std::move(op));
}

std::optional<Value> Document::get(ObjId map, std::string_view key) const
{
    const auto held = state_->ops.get(state_->objectOp(map), key);
    if (!held) {
        return std::nullopt;
    }
    return state_->toValue(*held);
}

void Document::deleteKey(ObjId mapId, std::string_view key)
{
    Op op = mapOp(*state_, mapId, key, OpKind::DeleteKey);
    // With nothing under the key there is nothing to supersede, so deleting an absent key leaves
    // no op in the history.
    if (op.pred.empty()) {
        return;
    }
    state_->record(std::move(op));
}

std::vector<std::string> Document::keys(ObjId map) const
{
    return state_->ops.keys(state_->objectOp(map));
}

std::vector<Value> Document::values(ObjId list) const
{
    std::vector<Value> out;
    for (const auto& held : state_->ops.values(state_->objectOp(list))) {
        out.push_back(state_->toValue(held));
    }
    return out;
}

void Document::insert(ObjId listId, std::size_t index, Scalar value)
{
    Op op = listInsertOp(*state_, listId, index, OpKind::InsertValue);
    op.value = std::move(value);
    state_->record(std::move(op));
}

ObjId Document::insertObject(ObjId listId, std::size_t index, ObjType type)
{
    Op op = listInsertOp(*state_, listId, index, OpKind::InsertObject);
    op.type = type;
    // Taken before record for the same reason as in putObject.
    const OpId id = state_->nextId();
    state_->record(std::move(op));
    return state_->toObj(id);
}

std::u32string Document::text(ObjId text) const
{
    return state_->ops.text(state_->objectOp(text));
}

std::size_t Document::length(ObjId seq) const
{
    return state_->ops.length(state_->objectOp(seq));
}

void Document::splice(ObjId textId, std::size_t pos, std::size_t deleteCount, std::u32string_view insert)
{
    const OpId text = state_->objectOp(textId);
    need(state_->ops.typeOf(text) == ObjType::Text, "not a text");
    Sequence& seq = state_->ops.sequence(text);
    // Written as a subtraction because pos + deleteCount could wrap around for a huge count; the
    // first test keeps length - pos from going below zero.
    need(pos <= seq.length() && deleteCount <= seq.length() - pos, "range out of the text");
    // Must stay ahead of the deletions, or a bad insert would throw with the range already
    // deleted.
    checkScalarValues(insert);
    // A deleted range is one op per run of consecutive ids in it.
    for (const auto& [first, count] : seq.visibleRuns(pos, deleteCount)) {
        // An op's count has 32 bits, so a longer run is split, each op starting where the last one
        // ended. A run of 5 from counter 20 is one op with ref 20 and count 5.
        for (std::uint64_t done = 0; done < count;) {
            Op op;
            op.kind = OpKind::DeleteElems;
            op.obj = text;
            op.ref = {first.counter + done, first.actor};
            op.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count - done, UINT32_MAX));
            done += op.count;
            state_->record(std::move(op));
        }
    }
    if (!insert.empty()) {
        Op op;
        op.kind = OpKind::InsertText;
        op.obj = text;
        // Deleting from pos onward leaves the elements before it alone, so pos still names the
        // same place after the ops above.
        op.ref = elementBefore(seq, pos);
        op.chars = insert;
        state_->record(std::move(op));
    }
}

void Document::updateText(ObjId text, std::u32string_view newText)
{
    const std::u32string old = state_->ops.text(state_->objectOp(text));
    const std::size_t shorter = std::min(old.size(), newText.size());
    std::size_t prefix = 0;
    while (prefix < shorter && old[prefix] == newText[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    // The suffix may not reach into the prefix. From "aa" to "aaa" the prefix is 2 and the suffix
    // stays 0, so one "a" is inserted at 2; without the bound the suffix would also be 2 and the
    // delete count would wrap.
    while (suffix < shorter - prefix && old[old.size() - 1 - suffix] == newText[newText.size() - 1 - suffix]) {
        ++suffix;
    }
    // From "cat" to "cart" the prefix is 2 and the suffix 1, giving splice(text, 2, 0, "r").
    splice(text, prefix, old.size() - prefix - suffix, newText.substr(prefix, newText.size() - prefix - suffix));
}

void Document::mark(ObjId textId, std::size_t start, std::size_t end, std::string_view name, Scalar value)
{
    const OpId text = state_->objectOp(textId);
    need(state_->ops.typeOf(text) == ObjType::Text, "not a text");
    const Sequence& seq = state_->ops.sequence(text);
    need(start <= end && end <= seq.length(), "range out of the text");
    // An empty range has no last character to anchor to, and at 0 the end - 1 below would wrap.
    if (start == end) {
        return;
    }
    Op op;
    op.kind = OpKind::Mark;
    op.obj = text;
    op.ref = seq.idAt(start);
    // The end is exclusive in the call but inclusive in the op: 2 to 5 anchors to the characters
    // at 2 and 4.
    op.refEnd = seq.idAt(end - 1);
    op.key = name;
    op.value = std::move(value);
    state_->record(std::move(op));
}

std::vector<Mark> Document::marks(ObjId text) const
{
    return state_->ops.marks(state_->objectOp(text));
}

Heads Document::heads()
{
    // Pending ops belong to no change yet, so without this commit the heads would leave out the
    // latest edits.
    state_->commit();
    return state_->heads();
}

} // namespace tf::crdt
