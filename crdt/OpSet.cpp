#include "crdt/OpSet.h"

#include "crdt/DocumentError.h"

#include <algorithm>
#include <set>

namespace tf::crdt {

OpSet::OpSet(const std::vector<ActorId>& actors) : actors_(actors)
{
    objects_[0].type = ObjType::Map;
}

bool OpSet::less(OpId a, OpId b) const
{
    if (a.counter != b.counter) {
        return a.counter < b.counter;
    }
    return actors_[a.actor] < actors_[b.actor];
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

bool OpSet::hasElem(OpId obj, OpId elem, const Pending* pending) const
{
    if (const auto it = objects_.find(obj.key()); it != objects_.end() && it->second.seq->contains(elem.key())) {
        return true;
    }
    if (pending == nullptr) {
        return false;
    }
    const auto it = pending->elems.find(elem.key());
    return it != pending->elems.end() && it->second == obj.key();
}

void OpSet::check(const Op& op, OpId id, Pending* pending) const
{
    const ObjType type = checkedType(op.obj, pending);
    const auto need = [&](bool ok) {
        if (!ok) {
            throw DocumentError("op does not fit its object");
        }
    };
    const auto needRef = [&]() {
        need(op.ref.isNull() || (op.ref.counter < id.counter && hasElem(op.obj, op.ref, pending)));
    };
    switch (op.kind) {
    case OpKind::Put:
    case OpKind::PutObject:
    case OpKind::DeleteKey:
        need(type == ObjType::Map);
        for (const auto& p : op.pred) {
            need(p.counter < id.counter);
        }
        if (op.kind == OpKind::PutObject && pending != nullptr) {
            pending->objects[id.key()] = op.type;
        }
        break;
    case OpKind::InsertText:
        need(type == ObjType::Text);
        needRef();
        for (std::size_t i = 0; pending != nullptr && i < op.chars.size(); ++i) {
            pending->elems[OpId{id.counter + i, id.actor}.key()] = op.obj.key();
        }
        break;
    case OpKind::InsertValue:
    case OpKind::InsertObject:
        need(type == ObjType::List);
        needRef();
        if (pending != nullptr) {
            pending->elems[id.key()] = op.obj.key();
            if (op.kind == OpKind::InsertObject) {
                pending->objects[id.key()] = op.type;
            }
        }
        break;
    case OpKind::DeleteElems:
        need(type != ObjType::Map);
        for (std::uint32_t k = 0; k < op.count; ++k) {
            need(hasElem(op.obj, op.target(k), pending));
        }
        break;
    case OpKind::Mark:
        need(type == ObjType::Text && hasElem(op.obj, op.ref, pending) && hasElem(op.obj, op.refEnd, pending));
        break;
    }
}

void OpSet::create(OpId id, ObjType type)
{
    Object& obj = objects_[id.key()];
    obj.type = type;
    if (type != ObjType::Map) {
        obj.seq = std::make_unique<Sequence>(actors_);
    }
}

void OpSet::applyMapOp(Object& obj, const Op& op, OpId id)
{
    auto it = obj.entries.find(op.key);
    if (it == obj.entries.end()) {
        if (op.kind == OpKind::DeleteKey) {
            return;
        }
        it = obj.entries.emplace(op.key, std::vector<Held>{}).first;
    }
    auto& held = it->second;
    std::erase_if(held, [&](const Held& e) { return std::find(op.pred.begin(), op.pred.end(), e.id) != op.pred.end(); });
    if (op.kind == OpKind::Put) {
        held.push_back({id, std::nullopt, op.value});
    } else if (op.kind == OpKind::PutObject) {
        held.push_back({id, op.type, nullptr});
    }
    if (held.empty()) {
        obj.entries.erase(it);
    }
}

void OpSet::apply(const Op& op, OpId id)
{
    Object& obj = objects_.at(op.obj.key());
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
        std::vector<std::uint32_t> payloads(op.chars.begin(), op.chars.end());
        obj.seq->insert(op.ref, id, payloads);
        break;
    }
    case OpKind::InsertValue:
    case OpKind::InsertObject: {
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
        for (std::uint32_t k = 0; k < op.count; ++k) {
            obj.seq->hide(op.target(k).key());
        }
        break;
    case OpKind::Mark:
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
    obj.seq->forEachVisible([&](const Sequence::Elem& e) { out.push_back(obj.values[e.payload]); });
    return out;
}

std::u32string OpSet::text(OpId text) const
{
    const Object& obj = object(text, ObjType::Text);
    std::u32string out;
    out.reserve(obj.seq->length());
    obj.seq->forEachVisible([&](const Sequence::Elem& e) { out.push_back(static_cast<char32_t>(e.payload)); });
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
    const Object& obj = object(text, ObjType::Text);
    // Each mark op covers the visible characters from its first to its last element.
    struct Span {
        std::size_t start, end;
        const MarkOp* op;
    };
    std::map<std::string, std::vector<Span>> byName;
    for (const auto& m : obj.marks) {
        const auto first = obj.seq->locate(m.start);
        const auto last = obj.seq->locate(m.end);
        const std::size_t end = last.visibleBefore + (last.visible ? 1 : 0);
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
            if (active.empty() || i == edges.size()) {
                continue;
            }
            const Scalar& value = (*active.rbegin())->value;
            const std::size_t next = edges[i].first;
            if (std::holds_alternative<std::nullptr_t>(value)) {
                continue;
            }
            if (!out.empty() && out.back().name == name && out.back().end == at && out.back().value == value) {
                out.back().end = next;
            } else {
                out.push_back({name, at, next, value});
            }
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Mark& a, const Mark& b) { return a.start < b.start; });
    return out;
}

} // namespace tf::crdt
