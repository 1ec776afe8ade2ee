/*
 * Applies edits to the engine document and keeps the cached order_ in step with it. Each edit goes
 * from applyAll through ensureBlockMap to applyEdit, which looks up the block under its id and
 * writes just the fields concerned. Edits that place, move or remove a block change the document
 * and order_ together, since later edits of the same call take their neighbours from order_.
 * Offsets into texts count Unicode scalars, not QString units. Appending another page is turned
 * into such edits as well.
 */
#include "core/pages/PageDocument.h"

#include "core/model/values/FractionalIndex.h"
#include "core/model/values/Text.h"
#include "core/pages/DocumentEngineError.h"
#include "core/pages/EngineText.h"
#include "core/pages/PageDocumentRead.h"
#include "core/pages/PageOffsets.h"
#include "core/pages/PageText.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <type_traits>

namespace tf {

namespace Read = PageDocumentRead;

namespace {

std::optional<std::string> keyOf(const std::optional<QString>& id)
{
    if (!id) {
        return std::nullopt;
    }
    return EngineText::utf8(*id);
}

// Lowercased as a whole, so refs of one kind that differ only in case count as the same child.
QString childKey(const PageBlock& block)
{
    return Text::lowercased(PageBlock::rawValue(block.kind) + QLatin1Char(':') + block.ref.value_or(QString()));
}

} // namespace

crdt::ObjId PageDocument::ensureBlockMap()
{
    if (const auto map = blockMap()) {
        return *map;
    }
    // Must be read before the map is created: with a map in the root, entries() no longer looks at
    // the list, and the older blocks would be lost when the list is deleted.
    const std::vector<Entry> older = entries();
    const crdt::ObjId map = doc().putObject(doc().root(), "block_map", crdt::ObjType::Map);
    std::optional<QString> prev;
    for (const Entry& entry : older) {
        const QString key = prev ? FractionalIndex::keyAfter(prev) : QStringLiteral("a0");
        write(entry.block, EngineText::utf8(key), map);
        prev = key;
    }
    if (Read::object(doc(), doc().root(), "blocks", crdt::ObjType::List)) {
        doc().deleteKey(doc().root(), "blocks");
    }
    return map;
}

PageOrder& PageDocument::order(crdt::ObjId map)
{
    // Read from the document once per apply. Code that adds, moves or removes blocks must update
    // order_ too, or the next edit works from stale neighbours.
    if (!order_) {
        order_.emplace(placedEntries(map));
    }
    return *order_;
}

// Placing a block first gives every block a valid key above the one before it.
PageOrder& PageDocument::repairedOrder(crdt::ObjId map)
{
    PageOrder& kept = order(map);
    if (!kept.repaired()) {
        // The callback puts the repaired positions into the document, so that it and order_ hold
        // the same keys.
        kept.repair([&](const PageOrder::Entry& entry) { doc().put(entry.object, "position", entry.position); });
    }
    return kept;
}

std::string PageDocument::position(crdt::ObjId map, const std::optional<QString>& after,
    const std::optional<QString>& excluding)
{
    // A missing side of the gap is passed to keyBetween as no key. A move names its own block in
    // `excluding`, since the position it is about to give up must not bound the gap.
    const PageOrder::Gap gap = repairedOrder(map).gap(keyOf(after), keyOf(excluding));
    const auto key = [](const std::optional<std::string>& position) {
        return position ? std::optional<QString>(EngineText::fromUtf8(*position)) : std::nullopt;
    };
    return EngineText::utf8(FractionalIndex::keyBetween(key(gap.before), key(gap.after)));
}

void PageDocument::place(const PageBlock& block, const std::string& position, crdt::ObjId map,
    const std::optional<std::string>& after)
{
    // The document is written first because the entry in the order needs the new object's id.
    const crdt::ObjId object = write(block, position, map);
    order(map).place({EngineText::utf8(block.id), position, object, block.kind}, after);
}

crdt::ObjId PageDocument::write(const PageBlock& block, const std::string& position, crdt::ObjId map)
{
    const std::string id = EngineText::utf8(block.id);
    const crdt::ObjId object = doc().putObject(map, id, crdt::ObjType::Map);
    doc().put(object, "id", id);
    doc().put(object, "kind", EngineText::utf8(PageBlock::rawValue(block.kind)));
    doc().put(object, "position", position);
    if (PageBlock::isChild(block.kind)) {
        doc().put(object, "ref", EngineText::utf8(block.ref.value_or(QString())));
    }
    if (!block.isText()) {
        return object;
    }
    const crdt::ObjId text = doc().putObject(object, "text", crdt::ObjType::Text);
    if (const QString content = block.text.value_or(QString()); !content.isEmpty()) {
        doc().updateText(text, EngineText::scalars(content));
    }
    if (block.style) {
        doc().put(object, "style", EngineText::utf8(PageBlock::rawValue(*block.style)));
    }
    // Marks come after the text because markClamped cuts them to the text's current length; on a
    // text still empty they would all be dropped.
    for (const PageMark& mark : block.allMarks()) {
        markClamped(text, mark.name, mark.start, mark.end, true);
    }
    return object;
}

crdt::ObjId PageDocument::textObject(crdt::ObjId block)
{
    if (const auto text = Read::object(doc(), block, "text", crdt::ObjType::Text)) {
        return *text;
    }
    return doc().putObject(block, "text", crdt::ObjType::Text);
}

void PageDocument::markClamped(crdt::ObjId text, PageMark::Name name, std::int64_t start, std::int64_t end, bool on)
{
    const auto length = static_cast<std::int64_t>(doc().length(text));
    // With length 5, a range of -2 to 9 becomes 0 to 5, while 5 to 9 and 4 to 2 come out empty and
    // write nothing. Past the check below both bounds are at least 0, which the casts to size_t
    // need.
    const std::int64_t lo = std::max<std::int64_t>(0, std::min(start, length));
    const std::int64_t hi = std::min(end, length);
    if (lo >= hi) {
        return;
    }
    // Null takes the mark away: readMarks leaves out marks with that value.
    const crdt::Scalar value = on ? crdt::Scalar(true) : crdt::Scalar(nullptr);
    doc().mark(text, static_cast<size_t>(lo), static_cast<size_t>(hi), EngineText::utf8(PageMark::rawValue(name)), value);
}

// The run of text blocks around the gap right after `before` (where a
// removed block stood) joins into its first block. The later blocks' marks
// are shifted from the first block's length before the join.
void PageDocument::joinTextRun(crdt::ObjId map, const std::optional<std::string>& before)
{
    // Held as a copy, because the last loop removes entries from the order while it still walks
    // the run.
    const std::vector<PageOrder::Entry> run = order(map).textRunAround(before);
    if (run.empty()) {
        return;
    }
    std::vector<PageBlock> blocks;
    blocks.reserve(run.size());
    // All texts and marks are read before the first block's text is rewritten, as its old length
    // is needed for the shift.
    for (const PageOrder::Entry& entry : run) {
        blocks.push_back(readBlock(entry.object, Head{entry.key, entry.kind}));
    }
    QStringList texts;
    for (const PageBlock& block : blocks) {
        if (const QString t = block.text.value_or(QString()); !t.isEmpty()) {
            texts.append(t);
        }
    }
    const QString firstText = blocks.front().text.value_or(QString());
    const crdt::ObjId text = textObject(run.front().object);
    doc().updateText(text, EngineText::scalars(texts.join(QLatin1Char('\n'))));

    // Example: "ab", "" and "cd" join to "ab", newline, "cd". The offset starts at 2, the empty
    // text adds neither letters nor a newline, the newline makes it 3, and a mark 0 to 1 on "cd"
    // lands on 3 to 4. If the first text is empty, `separated` starts false and the next text
    // begins at 0 without a newline.
    std::int64_t offset = Text::scalarCount(firstText);
    bool separated = !firstText.isEmpty();
    for (size_t i = 1; i < blocks.size(); ++i) {
        const QString t = blocks[i].text.value_or(QString());
        if (t.isEmpty()) {
            continue;
        }
        if (separated) {
            ++offset;
        }
        for (const PageMark& mark : blocks[i].allMarks()) {
            markClamped(text, mark.name, PageOffsets::add(mark.start, offset), PageOffsets::add(mark.end, offset), true);
        }
        offset += Text::scalarCount(t);
        separated = true;
    }
    // Starts at 1: the first block stays, with its id, position and style, and now holds the
    // joined text.
    for (size_t i = 1; i < run.size(); ++i) {
        doc().deleteKey(map, run[i].key);
        order(map).remove(run[i].key);
    }
}

void PageDocument::applyEdit(crdt::ObjId map, const PageEdit& edit)
{
    // Edits of text, style and marks, and splits, look up their block here, so a missing block or
    // one without text leaves them without effect.
    const auto textBlock = [&](const QString& id) -> std::optional<Entry> {
        auto found = findBlock(map, id);
        if (found && found->block.isText()) {
            return found;
        }
        return std::nullopt;
    };
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, PageEdit::SetText>) {
                if (const auto b = textBlock(e.block)) {
                    doc().updateText(textObject(b->object), EngineText::scalars(e.text));
                }
            } else if constexpr (std::is_same_v<E, PageEdit::SetStyle>) {
                if (const auto b = textBlock(e.block)) {
                    if (e.style) {
                        doc().put(b->object, "style", EngineText::utf8(PageBlock::rawValue(*e.style)));
                    } else if (Read::string(doc(), b->object, "style")) {
                        // Reached only when a style is stored, so clearing an absent style writes
                        // nothing.
                        doc().deleteKey(b->object, "style");
                    }
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Mark>) {
                if (const auto b = textBlock(e.block)) {
                    markClamped(textObject(b->object), e.name, e.start, e.end, e.on);
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Insert>) {
                // An id already on the page turns the insert into a no-op, so applying it twice
                // adds one block.
                if (!findBlock(map, e.block.id)) {
                    place(e.block, position(map, e.after, std::nullopt), map, keyOf(e.after));
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Append>) {
                for (const PageBlock& block : e.blocks) {
                    // Also finds blocks placed earlier in this loop, so of repeated ids in one
                    // append the first wins.
                    if (findBlock(map, block.id)) {
                        continue;
                    }
                    // Taken anew on each turn, as the block just placed is now the last one. Its
                    // id and position are copied because place changes the order that `last`
                    // points into.
                    const PageOrder::Entry* last = repairedOrder(map).last();
                    const std::optional<QString> lastKey =
                        last ? std::optional<QString>(EngineText::fromUtf8(last->position)) : std::nullopt;
                    const std::optional<std::string> lastID = last ? std::optional<std::string>(last->key) : std::nullopt;
                    place(block, EngineText::utf8(FractionalIndex::keyAfter(lastKey)), map, lastID);
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Split>) {
                if (const auto b = textBlock(e.block)) {
                    // The steps below call applyEdit and not apply, which would drop order_ at its
                    // end. Splitting "abcd" into "ab" and "cd" around a divider gives "ab",
                    // divider, "cd"; the closing part is a new block without style or marks.
                    doc().updateText(textObject(b->object), EngineText::scalars(e.before));
                    applyEdit(map, PageEdit::insert(e.block, e.insert));
                    applyEdit(map, PageEdit::insert(e.insert.id, PageBlock::textBlock(e.after, std::nullopt, {}, e.afterID)));
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Remove>) {
                if (const auto b = findBlock(map, e.block)) {
                    // The order is asked before the delete, since it may only now be read from the
                    // document: afterwards the block would not be in it, and the place it left
                    // would be unknown. Taking out a divider between two texts joins them.
                    const std::optional<std::string> before = order(map).remove(b->key);
                    doc().deleteKey(map, b->key);
                    joinTextRun(map, before);
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Move>) {
                // A block cannot follow itself, so such a move does nothing. A move without
                // `after` differs from any id and goes on.
                if (keyOf(e.after) != EngineText::utf8(e.block)) {
                    if (const auto b = findBlock(map, e.block)) {
                        // Computing the key may repair positions in the document, this block's
                        // among them, so the new one is written afterwards.
                        const std::string moved = position(map, e.after, e.block);
                        doc().put(b->object, "position", moved);
                        order(map).remove(b->key);
                        order(map).place({b->key, moved, b->object, b->block.kind}, keyOf(e.after));
                    }
                }
            } else if constexpr (std::is_same_v<E, PageEdit::SetRef>) {
                if (const auto b = findBlock(map, e.block); b && PageBlock::isChild(b->block.kind)) {
                    doc().put(b->object, "ref", EngineText::utf8(e.ref));
                }
            }
        },
        edit.operation);
}

void PageDocument::apply(const PageEdit& edit)
{
    applyAll(std::span(&edit, 1));
}

void PageDocument::apply(const std::vector<PageEdit>& edits)
{
    applyAll(edits);
}

void PageDocument::applyAll(std::span<const PageEdit> edits)
{
    // Runs on exceptions too. After a failed edit the order may differ from the document, and a
    // merge can change the document before the next apply.
    const auto forget = qScopeGuard([&] { order_.reset(); });
    for (const PageEdit& edit : edits) {
        // The first call may convert the older layout, later ones just find the map. The
        // conversion happens even if the edit then finds no block to change.
        DocumentEngineError::guard([&] { applyEdit(ensureBlockMap(), edit); });
    }
}

void PageDocument::append(const std::vector<PageBlock>& from)
{
    // This copy stays as it is while the edits below change the document, so references into it
    // remain valid.
    const std::vector<PageBlock> mine = blocks();
    QSet<QString> ids;
    QSet<QString> refs;
    for (const PageBlock& block : mine) {
        ids.insert(block.id);
        if (PageBlock::isChild(block.kind)) {
            refs.insert(childKey(block));
        }
    }
    std::vector<PageBlock> added;
    for (const PageBlock& block : from) {
        // Left out are blocks whose id is here already, blank texts, and children whose kind and
        // ref are here, even under another id.
        const bool blankText = block.isText() && PageText::isBlank(block.text.value_or(QString()));
        const bool knownChild = PageBlock::isChild(block.kind) && refs.contains(childKey(block));
        if (!ids.contains(block.id) && !blankText && !knownChild) {
            added.push_back(block);
        }
    }
    // A style that differs from the closing text's would be lost in a join, so such a paragraph
    // stays a block of its own. The test looks at the first block that passed the filter, which
    // need not be the first of `from`.
    if (!mine.empty() && mine.back().isText() && !added.empty() && added.front().isText()
        && (!added.front().style || added.front().style == mine.back().style)) {
        const PageBlock& last = mine.back();
        const PageBlock& next = added.front();
        const QString lastText = last.text.value_or(QString());
        const QString nextText = next.text.value_or(QString());
        const QString joined = lastText.isEmpty() ? nextText : lastText + QLatin1Char('\n') + nextText;
        // The length of what stands before the added text: "ab" and "cd" give 5 - 2 = 3, and an
        // empty last text gives 0.
        const std::int64_t offset = Text::scalarCount(joined) - Text::scalarCount(nextText);
        // The text goes first, since markClamped would cut the shifted marks to the old, shorter
        // text.
        apply(PageEdit::setText(last.id, joined));
        for (const PageMark& mark : next.allMarks()) {
            apply(PageEdit::mark(
                last.id, mark.name, PageOffsets::add(mark.start, offset), PageOffsets::add(mark.end, offset), true));
        }
        // Erased after the marks are applied, as `next` refers to this element.
        added.erase(added.begin());
    }
    // With nothing new no edit is applied, so the document is not written and an older layout
    // stays unconverted.
    if (!added.empty()) {
        apply(PageEdit::append(std::move(added)));
    }
}

} // namespace tf
