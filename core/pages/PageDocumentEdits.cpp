#include "core/pages/PageDocument.h"

#include "core/model/values/FractionalIndex.h"
#include "core/model/values/Text.h"
#include "core/pages/DocumentEngineError.h"
#include "core/pages/EngineText.h"
#include "core/pages/PageDocumentRead.h"
#include "core/pages/PageOffsets.h"
#include "core/pages/PageText.h"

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

std::optional<QString> positionKey(const std::vector<std::string>& keys, size_t index)
{
    if (index >= keys.size()) {
        return std::nullopt;
    }
    return EngineText::fromUtf8(keys[index]);
}

bool isValidKey(const std::string& key)
{
    if (key.empty()) {
        return false;
    }
    try {
        FractionalIndex::validate(EngineText::fromUtf8(key));
    } catch (const FractionalIndex::InvalidKey&) {
        return false;
    }
    return true;
}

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

std::vector<PageDocument::Entry> PageDocument::orderedEntries()
{
    std::vector<Entry> list = entries();
    std::vector<bool> valid;
    valid.reserve(list.size());
    for (const Entry& entry : list) {
        valid.push_back(isValidKey(entry.position));
    }
    std::optional<std::string> prev;
    const auto accepted = [&](size_t i) { return valid[i] && (!prev || list[i].position > *prev); };
    for (size_t i = 0; i < list.size(); ++i) {
        if (accepted(i)) {
            prev = list[i].position;
            continue;
        }
        std::optional<QString> next;
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (accepted(j)) {
                next = EngineText::fromUtf8(list[j].position);
                break;
            }
        }
        const QString before = prev ? EngineText::fromUtf8(*prev) : QString();
        const std::string key = EngineText::utf8(
            FractionalIndex::keyBetween(prev ? std::optional<QString>(before) : std::nullopt, next));
        doc().put(list[i].object, "position", key);
        list[i].position = key;
        valid[i] = true;
        prev = key;
    }
    return list;
}

std::string PageDocument::position(const std::optional<QString>& after, const std::optional<QString>& excluding)
{
    const auto excludedKey = keyOf(excluding);
    std::vector<std::string> keys;
    std::vector<std::string> ids;
    for (Entry& entry : orderedEntries()) {
        if (entry.key != excludedKey) {
            keys.push_back(std::move(entry.position));
            ids.push_back(std::move(entry.key));
        }
    }
    QString key;
    if (!after) {
        key = FractionalIndex::keyBetween(std::nullopt, positionKey(keys, 0));
    } else if (const auto found = std::find(ids.begin(), ids.end(), EngineText::utf8(*after)); found != ids.end()) {
        const auto i = static_cast<size_t>(found - ids.begin());
        key = FractionalIndex::keyBetween(positionKey(keys, i), positionKey(keys, i + 1));
    } else {
        key = FractionalIndex::keyAfter(keys.empty() ? std::nullopt : positionKey(keys, keys.size() - 1));
    }
    return EngineText::utf8(key);
}

void PageDocument::write(const PageBlock& block, const std::string& position, crdt::ObjId map)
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
        return;
    }
    const crdt::ObjId text = doc().putObject(object, "text", crdt::ObjType::Text);
    if (const QString content = block.text.value_or(QString()); !content.isEmpty()) {
        doc().updateText(text, EngineText::scalars(content));
    }
    if (block.style) {
        doc().put(object, "style", EngineText::utf8(PageBlock::rawValue(*block.style)));
    }
    for (const PageMark& mark : block.allMarks()) {
        markClamped(text, mark.name, mark.start, mark.end, true);
    }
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
    const std::int64_t lo = std::max<std::int64_t>(0, std::min(start, length));
    const std::int64_t hi = std::min(end, length);
    if (lo >= hi) {
        return;
    }
    const crdt::Scalar value = on ? crdt::Scalar(true) : crdt::Scalar(nullptr);
    doc().mark(text, static_cast<size_t>(lo), static_cast<size_t>(hi), EngineText::utf8(PageMark::rawValue(name)), value);
}

// The run of text blocks around the gap at `index` (where a removed block
// stood) joins into its first block. The later blocks' marks are shifted
// from the first block's length before the join.
void PageDocument::joinTextRun(crdt::ObjId map, qsizetype index)
{
    const std::vector<Entry> list = entries();
    std::vector<PageBlock::Kind> kinds;
    for (const Entry& entry : list) {
        kinds.push_back(entry.block.kind);
    }
    const auto run = PageText::textRun(index, kinds);
    if (!run) {
        return;
    }
    const Entry& first = list[static_cast<size_t>(run->start)];
    QStringList texts;
    for (qsizetype i = run->start; i < run->end; ++i) {
        if (const QString t = list[static_cast<size_t>(i)].block.text.value_or(QString()); !t.isEmpty()) {
            texts.append(t);
        }
    }
    const QString firstText = first.block.text.value_or(QString());
    const crdt::ObjId text = textObject(first.object);
    doc().updateText(text, EngineText::scalars(texts.join(QLatin1Char('\n'))));

    std::int64_t offset = Text::scalarCount(firstText);
    bool separated = !firstText.isEmpty();
    for (qsizetype i = run->start + 1; i < run->end; ++i) {
        const PageBlock& block = list[static_cast<size_t>(i)].block;
        const QString t = block.text.value_or(QString());
        if (t.isEmpty()) {
            continue;
        }
        if (separated) {
            ++offset;
        }
        for (const PageMark& mark : block.allMarks()) {
            markClamped(text, mark.name, PageOffsets::add(mark.start, offset), PageOffsets::add(mark.end, offset), true);
        }
        offset += Text::scalarCount(t);
        separated = true;
    }
    for (qsizetype i = run->start + 1; i < run->end; ++i) {
        doc().deleteKey(map, list[static_cast<size_t>(i)].key);
    }
}

void PageDocument::applyEdit(crdt::ObjId map, const PageEdit& edit)
{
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
                        doc().deleteKey(b->object, "style");
                    }
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Mark>) {
                if (const auto b = textBlock(e.block)) {
                    markClamped(textObject(b->object), e.name, e.start, e.end, e.on);
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Insert>) {
                if (!findBlock(map, e.block.id)) {
                    write(e.block, position(e.after, std::nullopt), map);
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Append>) {
                std::optional<QString> last;
                bool placed = false;
                for (const PageBlock& block : e.blocks) {
                    if (findBlock(map, block.id)) {
                        continue;
                    }
                    if (!placed) {
                        const std::vector<Entry> ordered = orderedEntries();
                        if (!ordered.empty()) {
                            last = EngineText::fromUtf8(ordered.back().position);
                        }
                        placed = true;
                    }
                    const QString key = FractionalIndex::keyAfter(last);
                    write(block, EngineText::utf8(key), map);
                    last = key;
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Split>) {
                if (const auto b = textBlock(e.block)) {
                    doc().updateText(textObject(b->object), EngineText::scalars(e.before));
                    applyEdit(map, PageEdit::insert(e.block, e.insert));
                    applyEdit(map, PageEdit::insert(e.insert.id, PageBlock::textBlock(e.after, std::nullopt, {}, e.afterID)));
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Remove>) {
                if (const auto b = findBlock(map, e.block)) {
                    const std::vector<Entry> list = entries();
                    const auto at = std::find_if(list.begin(), list.end(), [&](const Entry& x) { return x.key == b->key; });
                    doc().deleteKey(map, b->key);
                    joinTextRun(map, at - list.begin());
                }
            } else if constexpr (std::is_same_v<E, PageEdit::Move>) {
                if (keyOf(e.after) != EngineText::utf8(e.block)) {
                    if (const auto b = findBlock(map, e.block)) {
                        doc().put(b->object, "position", position(e.after, e.block));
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
    DocumentEngineError::guard([&] { applyEdit(ensureBlockMap(), edit); });
}

void PageDocument::apply(const std::vector<PageEdit>& edits)
{
    for (const PageEdit& edit : edits) {
        apply(edit);
    }
}

void PageDocument::append(const std::vector<PageBlock>& from)
{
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
        const bool blankText = block.isText() && PageText::isBlank(block.text.value_or(QString()));
        const bool knownChild = PageBlock::isChild(block.kind) && refs.contains(childKey(block));
        if (!ids.contains(block.id) && !blankText && !knownChild) {
            added.push_back(block);
        }
    }
    if (!mine.empty() && mine.back().isText() && !added.empty() && added.front().isText()
        && (!added.front().style || added.front().style == mine.back().style)) {
        const PageBlock& last = mine.back();
        const PageBlock& next = added.front();
        const QString lastText = last.text.value_or(QString());
        const QString nextText = next.text.value_or(QString());
        const QString joined = lastText.isEmpty() ? nextText : lastText + QLatin1Char('\n') + nextText;
        const std::int64_t offset = Text::scalarCount(joined) - Text::scalarCount(nextText);
        apply(PageEdit::setText(last.id, joined));
        for (const PageMark& mark : next.allMarks()) {
            apply(PageEdit::mark(
                last.id, mark.name, PageOffsets::add(mark.start, offset), PageOffsets::add(mark.end, offset), true));
        }
        added.erase(added.begin());
    }
    if (!added.empty()) {
        apply(PageEdit::append(std::move(added)));
    }
}

} // namespace tf
