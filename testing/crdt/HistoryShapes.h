#pragma once

#include "crdt/Document.h"
#include "testing/crdt/DocumentDump.h"
#include "crdt/DocumentError.h"
#include "testing/crdt/EditingTrace.h"

#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tf::crdt::HistoryShapes {

// Histories shaped as pages and notes are really edited, and the check that a saved document
// reads back whole; shared by the round-trip tests and the benchmark.

using Bytes = std::vector<std::uint8_t>;

inline ObjId rootText(const Document& doc)
{
    const auto v = doc.get(doc.root(), "text");
    return v && std::holds_alternative<ObjectRef>(*v) ? std::get<ObjectRef>(*v).id : ObjId{};
}

inline Document withText(ObjId& text)
{
    auto doc = Document::create();
    text = doc.putObject(doc.root(), "text", ObjType::Text);
    doc.heads();
    return doc;
}

// One character a change, as a page typed live commits it; where gives the position.
inline Document typed(std::size_t n, const std::function<std::size_t(std::size_t length)>& where)
{
    ObjId text;
    auto doc = withText(text);
    for (std::size_t i = 0; i < n; ++i) {
        doc.splice(text, where(doc.length(text)), 0, std::u32string(1, U'a' + static_cast<char32_t>(i % 26)));
        doc.heads();
    }
    return doc;
}

// Writers that type in turns, one character a change, with a delete now and then; each
// merges with the others every `every` keystrokes of its own (1: after every keystroke).
inline Document writers(std::size_t count, std::size_t keystrokes, std::size_t every)
{
    ObjId text;
    auto first = withText(text);
    std::vector<Document> docs;
    const Bytes base = first.save();
    for (std::size_t i = 0; i < count; ++i) {
        docs.push_back(Document::load(base));
    }
    std::mt19937 rng(3);
    for (std::size_t k = 0; k < keystrokes; ++k) {
        Document& w = docs[k % count];
        const std::size_t len = w.length(text);
        if (len > 0 && rng() % 6 == 0) {
            w.splice(text, rng() % len, 1, U"");
        } else {
            w.splice(text, rng() % (len + 1), 0, std::u32string(1, U'a' + static_cast<char32_t>(k % 26)));
        }
        w.heads();
        if ((k / count + 1) % every == 0) {
            for (auto& other : docs) {
                w.merge(other);
                other.merge(w);
            }
        }
    }
    for (auto& other : docs) {
        docs[0].merge(other);
    }
    return std::move(docs[0]);
}

// Keys of a map written, overwritten and deleted, one change each.
inline Document mapOnly(std::size_t changes)
{
    auto doc = Document::create();
    const ObjId meta = doc.putObject(doc.root(), "meta", ObjType::Map);
    for (std::size_t i = 0; i < changes; ++i) {
        const std::string key = "k" + std::to_string(i % 7);
        if (i % 5 == 4) {
            doc.deleteKey(meta, key);
        } else {
            doc.put(meta, key, static_cast<std::int64_t>(i));
        }
        doc.heads();
    }
    return doc;
}

// A trace replayed one committed change a transaction, as the other engines make it.
inline Document perTransaction(const EditingTrace& trace)
{
    ObjId text;
    auto doc = withText(text);
    for (const auto& txn : trace.txns) {
        for (const auto& p : txn) {
            doc.splice(text, p.pos, p.del, p.ins);
        }
        doc.heads();
    }
    if (doc.text(text) != trace.endContent) {
        throw DocumentError("trace " + trace.name + " replayed wrong");
    }
    return doc;
}

using Pick = std::function<std::size_t(std::size_t)>;

inline ObjId rootObject(const Document& doc, const char* key)
{
    return std::get<ObjectRef>(*doc.get(doc.root(), key)).id;
}

// One edit of the text, list or map under the root's "text", "list" and "map", chosen by
// pick(n) (a number below n): a keystroke, a paste, a delete, a mark, a map or list write;
// committed or not.
inline void randomEdit(Document& d, const Pick& pick)
{
    const ObjId text = rootObject(d, "text");
    const ObjId list = rootObject(d, "list");
    const ObjId map = rootObject(d, "map");
    const auto key = [&] { return std::string(1, static_cast<char>('a' + pick(4))); };
    const std::size_t len = d.length(text);
    switch (pick(10)) {
    case 0:
        d.put(map, key(), static_cast<std::int64_t>(pick(100)));
        break;
    case 1:
        d.deleteKey(map, key());
        break;
    case 2:
        d.insert(list, pick(d.length(list) + 1), std::string(pick(3), 'x'));
        break;
    case 3:
        if (len > 2) {
            const std::size_t at = pick(len - 1);
            d.mark(text, at, at + 1 + pick(len - at - 1), pick(2) ? "bold" : "italic", pick(3) > 0);
        }
        break;
    case 4:
        if (len > 0) {
            const std::size_t at = pick(len);
            d.splice(text, at, 1 + pick(std::min<std::size_t>(len - at, 20)), U"");
        }
        break;
    default: {
        const std::size_t n = 1 + pick(pick(8) == 0 ? 40 : 2);
        d.splice(text, pick(len + 1), 0, std::u32string(n, U'a' + static_cast<char32_t>(pick(26))));
    }
    }
    if (pick(3) > 0) {
        d.heads();
    }
}

// Up to three writers of a text, a map and a list, each step chosen by pick: random edits,
// merges, changes exchanged, a writer reopened from its own save. Merged into one at the end.
inline Document randomHistory(const Pick& pick, std::size_t steps)
{
    auto first = Document::create();
    first.putObject(first.root(), "text", ObjType::Text);
    first.putObject(first.root(), "list", ObjType::List);
    first.putObject(first.root(), "map", ObjType::Map);
    const Bytes base = first.save();
    std::vector<Document> docs;
    for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i) {
        docs.push_back(Document::load(base));
    }
    for (std::size_t step = 0; step < steps; ++step) {
        Document& d = docs[pick(docs.size())];
        randomEdit(d, pick);
        if (pick(25) == 0) {
            docs[pick(docs.size())].merge(docs[pick(docs.size())]);
        }
        if (pick(60) == 0) {
            Document& other = docs[pick(docs.size())];
            d.merge(other);
            other.applyChanges(d.changesSince(other.heads()));
        }
        if (pick(80) == 0) {
            d = Document::load(d.save());
        }
    }
    for (auto& d : docs) {
        docs[0].merge(d);
    }
    return std::move(docs[0]);
}

struct Shape {
    std::string name;
    std::function<Document()> build;
};

// The shapes where a body once lost its history: below and from 256 changes (where the
// columns of a saved history start being compressed one by one) and beyond, typed at the end,
// at the start and anywhere; several writers; maps only; a trace committed per transaction.
inline std::vector<Shape> shapes(std::size_t scale = 1)
{
    auto rng = std::make_shared<std::mt19937>(9);
    const auto atEnd = [](std::size_t len) { return len; };
    const auto atStart = [](std::size_t) { return std::size_t{0}; };
    const auto anywhere = [rng](std::size_t len) { return (*rng)() % (len + 1); };
    return {
        {"255 characters appended", [=] { return typed(255, atEnd); }},
        {"256 characters appended", [=] { return typed(256, atEnd); }},
        {"1,000 characters appended", [=] { return typed(1000 * scale, atEnd); }},
        {"300 characters inserted at the start", [=] { return typed(300 * scale, atStart); }},
        {"300 characters inserted at random places", [=] { return typed(300 * scale, anywhere); }},
        {"two writers in turns, merging after every keystroke", [=] { return writers(2, 400 * scale, 1); }},
        {"three writers in turns, merging after every keystroke", [=] { return writers(3, 400 * scale, 1); }},
        {"three writers concurrently, merging every five keystrokes", [=] { return writers(3, 600 * scale, 5); }},
        {"map only", [=] { return mapOnly(400 * scale); }},
        {"source code trace, one change a transaction",
         [=] { return perTransaction(EditingTrace::sourceCode(300 * scale)); }},
    };
}

// The whole history held by changes (or the body a copy unchanged since loading answers no
// heads with), as a copy given them sends it: equal histories give equal bytes.
inline Bytes historyIn(const Bytes& changes)
{
    auto copy = Document::create();
    copy.applyChanges(changes);
    return copy.changesSince({});
}

inline void edit(Document& doc)
{
    doc.put(doc.root(), "edited", true);
    if (const ObjId text = rootText(doc); !text.isRoot()) {
        doc.splice(text, doc.length(text) / 2, 0, U"edit");
    }
}

// Saves the document and loads it back: what it shows and its whole history must read back
// exactly, and it must save again to the same bytes; edits after the load, before and after
// its history is read, must commit, reach the original as changes, and save and load again.
// Gives the first thing that differs, or nothing; a DocumentError thrown is a fault too.
inline std::string roundTripFault(Document& original)
{
    const auto fault = [](bool holds, const char* what) { return holds ? std::string() : std::string(what); };
    try {
        const Heads heads = original.heads();
        const Bytes history = original.changesSince({});
        const Bytes saved = original.save();
        const std::string shown = DocumentDump::of(original);

        auto loaded = Document::load(saved);
        std::string f = fault(DocumentDump::of(loaded) == shown, "loaded document reads differently");
        f = f.empty() ? fault(loaded.heads() == heads, "loaded heads differ") : f;
        f = f.empty() ? fault(historyIn(loaded.changesSince({})) == historyIn(history), "loaded history differs") : f;
        f = f.empty() ? fault(loaded.save() == saved, "loaded document saves to other bytes") : f;
        if (!f.empty()) {
            return f;
        }

        // Straight after loading, as a page is opened and typed in: the edit depends on the
        // saved heads and travels before the history is read.
        auto opened = Document::load(saved);
        edit(opened);
        const Heads edited = opened.heads();
        f = fault(edited != heads, "an edit after loading left the heads");
        original.applyChanges(opened.changesSince(heads));
        f = f.empty() ? fault(DocumentDump::of(original) == DocumentDump::of(opened), "edit read differently") : f;
        f = f.empty() ? fault(original.heads() == edited, "edit gave other heads") : f;
        const Bytes resaved = opened.save();
        auto again = Document::load(resaved);
        f = f.empty() ? fault(DocumentDump::of(again) == DocumentDump::of(original), "edited document reads differently") : f;
        f = f.empty() ? fault(again.heads() == edited, "edited document's heads differ") : f;
        f = f.empty() ? fault(historyIn(again.changesSince({})) == historyIn(original.changesSince({})),
                              "edited history differs")
                      : f;
        f = f.empty() ? fault(again.save() == resaved, "edited document saves to other bytes") : f;
        if (!f.empty()) {
            return f;
        }

        // And on the copy whose history was read.
        edit(loaded);
        loaded.applyChanges(original.changesSince(heads));
        return fault(DocumentDump::of(Document::load(loaded.save())) == DocumentDump::of(loaded),
                     "document edited after its history was read reads differently");
    } catch (const DocumentError& e) {
        return e.what();
    }
}

} // namespace tf::crdt::HistoryShapes
