// Reading the text back into blocks for a save: missing and repeated ids
// repaired, the blocks the editor never drew put back, and whether every
// line showed just what its block renders to, so that the save's landing
// can take the page as drawn (PageEditorSaveLanded.cpp).
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageBodyCache.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>

namespace tf::app {

using PageLineText::markKey;
using PageLineText::trimmedSpaces;

namespace keys = PageTextKeys;

namespace {

// A version 7 UUID starts with its time in milliseconds, so ids made later sort after those made
// in an earlier millisecond.
QString newBlockID()
{
    return UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

// Stored marks count Unicode scalars while a QString counts UTF-16 units, so the text up to
// `units` is turned into UCS-4 and counted. A letter followed by a character outside the basic
// plane is 3 units but 2 scalars. Units beyond either end of the text are clamped to it.
std::int64_t scalarsBefore(const QString& text, int units)
{
    return std::int64_t(text.left(std::clamp(units, 0, int(text.size()))).toUcs4().size());
}

// A line's text and its marks, in UTF-16 units of the line.
struct LinePiece {
    // Held by value, so a piece stays good when tagging a later line changes the storage and the
    // blocks are read again.
    QString text;
    std::vector<PageMark> marks;
};

void addMarks(const kit::AttributedText::Run& run, int from, int to, std::vector<PageMark>& marks)
{
    // Every mark set true on the run becomes a mark over the run's share of the line. A mark
    // reaching over two runs thus gives two marks that touch.
    for (const PageMark::Name name : PageMark::allNames()) {
        const auto found = run.attributes.find(markKey(name));
        if (found != run.attributes.end() && found->second.typeId() == QMetaType::Bool && found->second.toBool())
            marks.emplace_back(name, from, to);
    }
}

// The lines' pieces read from the storage's blocks in place: copying every
// line's runs cost more than the rest of the save. Read again after each
// change of the storage; within an attribute batch the storage copies them.
class LinePieces {
public:
    explicit LinePieces(const kit::TextStorage& storage) : storage_(storage) { reread(); }

    // The pointers kept here lead into the storage, so after tagParagraph this has to run before
    // at() or carriesOnly() is asked again. When visitBlocks returns false, at() works from a copy
    // and carriesOnly() answers no.
    void reread()
    {
        blocks_.clear();
        inPlace_ = storage_.visitBlocks([this](int start, const kit::AttributedText& block) {
            blocks_.push_back({start, &block});
        });
    }

    LinePiece at(kit::TextRange range) const
    {
        LinePiece piece;
        if (!inPlace_) {
            const kit::AttributedText copy = storage_.attributedText(range);
            piece.text = copy.text();
            int at = 0;
            for (const kit::AttributedText::Run& run : copy.runs()) {
                addMarks(run, at, at + run.length, piece.marks);
                at += run.length;
            }
            return piece;
        }
        // upper_bound finds the first block starting after the location, and the one before it
        // holds the line's start. With blocks at 0, 10 and 25, location 12 finds 25 and steps back
        // to 10. The loop goes on for a line that reaches into further blocks.
        auto block = std::upper_bound(blocks_.begin(), blocks_.end(), range.location,
            [](int at, const Block& b) { return at < b.start; });
        for (block = block == blocks_.begin() ? block : block - 1; block != blocks_.end() && block->start < range.end();
             ++block) {
            const QString& text = block->text->text();
            int position = block->start;
            for (const kit::AttributedText::Run& run : block->text->runs()) {
                // The run is clipped to the line, then shifted to the line's own offsets: a run
                // over 8 to 14 in a line over 10 to 20 gives 10 to 14, and its marks run from 0 to
                // 4.
                const int from = std::max(position, range.location);
                const int to = std::min(position + run.length, range.end());
                if (from < to) {
                    piece.text += QStringView(text).mid(from - block->start, to - from);
                    addMarks(run, from - range.location, to - range.location, piece.marks);
                }
                position += run.length;
            }
        }
        return piece;
    }

    // Whether every character of `range` carries the keys of `info` and no
    // other attribute but marks set true, where `marks` allows them; without
    // an info, no attribute at all.
    bool carriesOnly(kit::TextRange range, const PageEditor::ParagraphInfo* info, bool marks) const
    {
        // Without blocks in place the line counts as not shown as rendered. That costs no text,
        // only the shortcut at the landing.
        if (!inPlace_)
            return false;
        auto block = std::upper_bound(blocks_.begin(), blocks_.end(), range.location,
            [](int at, const Block& b) { return at < b.start; });
        for (block = block == blocks_.begin() ? block : block - 1; block != blocks_.end() && block->start < range.end();
             ++block) {
            int position = block->start;
            for (const kit::AttributedText::Run& run : block->text->runs()) {
                // Only runs sharing at least one character with the range are judged, so an empty
                // range passes.
                if (std::max(position, range.location) < std::min(position + run.length, range.end())
                    && !runCarriesOnly(run.attributes, info, marks))
                    return false;
                position += run.length;
            }
        }
        return true;
    }

private:
    struct Block {
        int start = 0;
        const kit::AttributedText* text = nullptr;
    };
    static bool runCarriesOnly(const kit::TextAttributes& attributes, const PageEditor::ParagraphInfo* info, bool marks)
    {
        if (!info)
            return attributes.empty();
        int keysSeen = 0;
        for (const auto& [name, value] : attributes) {
            const bool text = value.typeId() == QMetaType::QString;
            if (name == keys::block || name == keys::kind || name == keys::style || name == keys::ref) {
                // A style or ref the info lacks leaves `wanted` empty, so a leftover key of that
                // name fails the run just as a wrong value does.
                const std::optional<QString> wanted = name == keys::block ? std::optional<QString>(info->block)
                    : name == keys::kind ? std::optional<QString>(PageBlock::rawValue(info->kind))
                    : name == keys::style ? (info->style ? std::optional<QString>(PageBlock::rawValue(*info->style)) : std::nullopt)
                                          : info->ref;
                if (!text || !wanted || value.toString() != *wanted)
                    return false;
                ++keysSeen;
            } else if (!marks || !isMarkKey(name) || value.typeId() != QMetaType::Bool || !value.toBool()) {
                return false;
            }
        }
        // The loop refuses wrong and extra keys, and this count catches missing ones. Block and
        // kind are always due, style and ref only when the info has them: a styled text without a
        // ref needs exactly three.
        return keysSeen == 2 + (info->style ? 1 : 0) + (info->ref ? 1 : 0);
    }
    static bool isMarkKey(const QString& name)
    {
        const auto names = PageMark::allNames();
        return std::any_of(names.begin(), names.end(), [&](PageMark::Name mark) { return markKey(mark) == name; });
    }
    const kit::TextStorage& storage_;
    std::vector<Block> blocks_;
    bool inPlace_ = false;
};

// The lines of one text block gathered while the page is walked.
struct OpenBlock {
    QString id;
    // Taken from the block's first line; lines that join later add their pieces but do not change
    // it.
    std::optional<PageBlock::Style> style;
    std::vector<LinePiece> pieces;
};

// The pieces joined by plain line feeds, so that no mark spans two lines.
void finishTextBlock(std::optional<OpenBlock>& open, std::vector<PageBlock>& blocks)
{
    // Closing when nothing is open does nothing, so the walk can call this before each attachment,
    // subtask or new text block and once more at the end.
    if (!open)
        return;
    // Most blocks are one line: its text as it was read.
    if (open->pieces.size() == 1 && open->pieces.front().marks.empty()) {
        blocks.push_back(PageBlock::textBlock(std::move(open->pieces.front().text), open->style, {}, open->id));
        open.reset();
        return;
    }
    QString joined;
    // Where each piece begins in the joined text, in UTF-16 units.
    std::vector<std::pair<std::size_t, int>> starts;
    for (std::size_t i = 0; i < open->pieces.size(); ++i) {
        if (i > 0)
            joined += u'\n';
        starts.emplace_back(i, int(joined.size()));
        joined += open->pieces[i].text;
    }
    // Marks move from line offsets to block offsets, and only then from units to scalars, since
    // the count needs the whole text before them. For the lines "ab" and "cd", a mark over "cd"
    // goes from 0-2 to 3-5, the line feed counted.
    std::vector<PageMark> marks;
    for (const auto& [i, start] : starts) {
        for (const PageMark& mark : open->pieces[i].marks)
            marks.emplace_back(mark.name, scalarsBefore(joined, start + int(mark.start)),
                scalarsBefore(joined, start + int(mark.end)));
    }
    blocks.push_back(PageBlock::textBlock(joined, open->style, marks, open->id));
    open.reset();
}

} // namespace

void PageEditor::tagParagraph(const Paragraph& line, const ParagraphInfo& info)
{
    // An empty last line has no character to carry attributes, so its whole info is kept in
    // trailing_ instead. On other lines only block and kind are written; the style and ref in
    // `info` are not.
    if (line.enclosing.length == 0) {
        trailing_ = info;
        return;
    }
    storage_->setAttribute(keys::block, info.block, line.enclosing);
    storage_->setAttribute(keys::kind, PageBlock::rawValue(info.kind), line.enclosing);
}

PageEditor::SaveBlocks PageEditor::blocksForSave()
{
    // Read without asking whether the lines show what their blocks render to. Without a base there
    // are no stored blocks to compare with, so nothing is put back.
    SaveBlocks out = blocksOnPage();
    if (base_)
        keepHiddenBlocks(out.blocks, *PageBodyCache::blocksOf(base_->body), drawnIDs_);
    return out;
}

// Walks the lines once, gathering neighbouring lines of one id into a text block and giving
// subtasks and embeds a block each. It is more than a read: repaired ids go into the text, and
// drawnTitles_ and drafts_ take in what is reported, so a second call can report less. `shown`,
// when given, is filled only if all lines passed.
PageEditor::SaveBlocks PageEditor::blocksOnPage(std::optional<ReadAsShown>* shown)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    SaveBlocks out;
    ReadAsShown read;
    // Cleared by the first line that does not show what its block renders to.
    bool asShown = shown != nullptr;
    out.blocks.reserve(lines.size());
    // Ids already used on this page; the first holder keeps an id, and a later one gets a new id.
    QSet<QString> seen;
    seen.reserve(qsizetype(lines.size()));
    std::optional<OpenBlock> open;
    std::optional<ParagraphInfo> previous;
    const bool empty = storage_->length() == 0;
    LinePieces pieces(*storage_);
    // The line feed ending a line carries its keys alone, as rendered.
    const auto endsAsRendered = [&](const Paragraph& line, const ParagraphInfo* info) {
        // Equal lengths mean the line has no line feed, as on the last line, and there is nothing
        // to check.
        return line.enclosing.length == line.range.length || pieces.carriesOnly({line.range.end(), 1}, info, false);
    };
    for (const Paragraph& line : lines) {
        if (line.attachment) {
            finishTextBlock(open, out.blocks);
            // Forgotten so that a line without info below the embed starts a block of its own
            // instead of joining the text above.
            previous.reset();
            std::optional<QString> id = PageAttachment::blockID(*line.attachment);
            if (!id || seen.contains(*id)) {
                id = newBlockID();
                // Written back to the attachment, so the next read finds the same id instead of
                // making another.
                PageAttachment::setBlockID(*line.attachment, *id);
                asShown = false;
            }
            seen.insert(*id);
            const PageBlock::Kind kind = PageAttachment::kind(*line.attachment);
            const std::optional<QString> ref = PageAttachment::ref(*line.attachment);
            // A divider must have no ref and any other embed must have one. An embed without a ref
            // also gives no block below.
            asShown = asShown && endsAsRendered(line, nullptr) && (kind == PageBlock::Kind::divider ? !ref : ref.has_value());
            if (kind == PageBlock::Kind::divider) {
                out.blocks.push_back(PageBlock::divider(*id));
            } else if (ref) {
                out.blocks.push_back(PageBlock::child(kind, *ref, *id));
                read.embeds.emplace_back(kind, *ref);
            }
            continue;
        }
        // An empty page with no trailing info has no block at all; with trailing info it goes on
        // and gives one empty block.
        if (empty && !trailing_) {
            asShown = false;
            continue;
        }
        const bool ownInfo = line.info.has_value();
        // A line without info right after a text line takes that line's block id and so joins it
        // below as a further line. After a subtask, an embed or at the top of the page it becomes
        // a new text block.
        ParagraphInfo info = line.info.value_or(
            previous && previous->kind == PageBlock::Kind::text
                ? ParagraphInfo{previous->block, PageBlock::Kind::text, previous->style, previous->ref}
                : ParagraphInfo{newBlockID(), PageBlock::Kind::text, std::nullopt, std::nullopt});
        const LinePiece piece = pieces.at(line.range);
        if (info.kind == PageBlock::Kind::subtask) {
            finishTextBlock(open, out.blocks);
            // Only the block id is renewed; the ref stays, so both lines still name the same
            // subtask.
            if (seen.contains(info.block)) {
                info.block = newBlockID();
                tagParagraph(line, info);
                pieces.reread();
                asShown = false;
            }
            seen.insert(info.block);
            previous = info;
            const QString title = trimmedSpaces(piece.text);
            // Without a ref there is no subtask to name, so the line gives no block.
            if (!info.ref) {
                asShown = false;
                continue;
            }
            if (asShown) {
                const ParagraphInfo drawn{info.block, PageBlock::Kind::subtask, std::nullopt, info.ref};
                asShown = ownInfo && pieces.carriesOnly(line.range, &drawn, false) && endsAsRendered(line, &drawn);
                // The text goes in untrimmed, because the landing compares it with the stored
                // title: "Milk " on the line does not match a stored "Milk", and the page is
                // rendered.
                read.subtasks.emplace_back(*info.ref, piece.text);
            }
            const QString ref = info.ref->toLower();
            // A subtask being restored counts as existing even when the children do not list it,
            // so it is not reported as new.
            const bool existing = restoring_.contains(ref)
                || std::any_of(children_.subtasks.begin(), children_.subtasks.end(),
                    [&](const SubtaskRecord& s) { return s.id.toLower() == ref; });
            if (existing) {
                const auto drawn = drawnTitles_.find(ref);
                // An emptied line reports no new title, yet its block stays on the page. Noting
                // the reported title in drawnTitles_ keeps the next read from reporting the same
                // change again.
                if (!title.isEmpty() && (drawn == drawnTitles_.end() || drawn->second != title)) {
                    out.retitledSubtasks.push_back({*info.ref, title});
                    drawnTitles_[ref] = title;
                }
            } else {
                // A new subtask is not made until its line has a title; until then it gives no
                // block either.
                if (title.isEmpty()) {
                    asShown = false;
                    continue;
                }
                const QString key = QStringLiteral("subtask:") + ref;
                bool done = false;
                if (const auto draft = drafts_.find(key); draft != drafts_.end()) {
                    if (const auto* subtask = std::get_if<PageDraft::Subtask>(&draft->second.value))
                        done = subtask->completed;
                }
                // The done state on the line's first character wins over the draft's. The draft
                // serves a line that carries none.
                if (line.range.length > 0) {
                    const auto drawn = storage_->attribute(keys::done, line.range.location);
                    if (drawn && drawn->typeId() == QMetaType::Bool)
                        done = drawn->toBool();
                }
                out.newSubtasks.push_back({*info.ref, title, done});
                drafts_.insert_or_assign(key, PageDraft{PageDraft::Subtask{title, done}});
            }
            out.blocks.push_back(PageBlock::child(PageBlock::Kind::subtask, *info.ref, info.block));
            continue;
        }
        if (open && open->id == info.block) {
            open->pieces.push_back(piece);
            previous = info;
            // The lines of one block may join into runs across them: not judged.
            asShown = false;
            continue;
        }
        finishTextBlock(open, out.blocks);
        bool renewed = false;
        // The id belongs to a block that is already closed. With lines b1, b2, b1, the third line
        // becomes a block of its own under a new id.
        if (seen.contains(info.block)) {
            info.block = newBlockID();
            renewed = true;
        }
        if (renewed || !ownInfo) {
            tagParagraph(line, info);
            pieces.reread();
            asShown = false;
        }
        if (asShown) {
            // The ref is left out on purpose of the comparison: a text line still carrying a ref
            // key fails here. Marks may stand on the words but not on the line feed.
            const ParagraphInfo drawn{info.block, PageBlock::Kind::text, info.style, std::nullopt};
            asShown = pieces.carriesOnly(line.range, &drawn, true) && endsAsRendered(line, &drawn);
        }
        seen.insert(info.block);
        previous = info;
        open = OpenBlock{info.block, info.style, {piece}};
    }
    finishTextBlock(open, out.blocks);
    if (!shown)
        return out;
    // Emptied first, so that a result from an earlier read does not outlast one that fails.
    shown->reset();
    if (!asShown || out.blocks.empty())
        return out;
    // The landing compares this with the revision it finds then, so a change of the text in
    // between rules the shortcut out.
    read.textRevision = textRevision_;
    read.blockIDs.reserve(qsizetype(out.blocks.size()));
    for (const PageBlock& block : out.blocks)
        read.blockIDs.insert(block.id);
    // What a rendering gives the empty last line: the last block's, when
    // it is a text ending in a line feed or empty.
    const PageBlock& last = out.blocks.back();
    const QString words = last.text.value_or(QString());
    if (last.isText() && (words.isEmpty() || words.endsWith(u'\n')))
        read.trailing = ParagraphInfo{last.id, PageBlock::Kind::text, last.style, std::nullopt};
    *shown = std::move(read);
    return out;
}

// A block of the base the editor never drew goes back after the nearest
// earlier base block still on the page, else first; hidden blocks in a row
// keep their order.
std::vector<PageBlock> PageEditor::keepHiddenBlocks(std::vector<PageBlock>& blocks, const std::vector<PageBlock>& saved,
    const QSet<QString>& drawn)
{
    QHash<QString, std::size_t> onPage;
    onPage.reserve(qsizetype(blocks.size()));
    for (std::size_t i = 0; i < blocks.size(); ++i)
        onPage.insert(blocks[i].id, i);
    std::vector<PageBlock> first;
    // Hidden blocks to follow blocks[i], kept by its index. With b1, n1, s1, b2 saved and only n1
    // not drawn, n1 lands in after[0] and the result is b1, n1, s1, b2 again.
    std::vector<std::vector<PageBlock>> after(blocks.size());
    std::optional<std::size_t> anchor;
    for (const PageBlock& block : saved) {
        if (const auto built = onPage.constFind(block.id); built != onPage.cend()) {
            keepUndrawnMarks(block, blocks[*built]);
            anchor = *built;
            continue;
        }
        // Drawn once but no longer on the page means it was deleted there, so it stays out.
        if (drawn.contains(block.id))
            continue;
        (anchor ? after[*anchor] : first).push_back(block);
    }
    if (first.empty() && std::all_of(after.begin(), after.end(), [](const auto& kept) { return kept.empty(); }))
        return {};
    std::vector<PageBlock> putBack = first;
    std::vector<PageBlock> out = std::move(first);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        out.push_back(std::move(blocks[i]));
        // Copied before the next line moves the same blocks away; the returned list must hold them
        // whole for the check at the landing.
        putBack.insert(putBack.end(), after[i].begin(), after[i].end());
        std::move(after[i].begin(), after[i].end(), std::back_inserter(out));
    }
    blocks = std::move(out);
    return putBack;
}

// Marks that do not fit their text were never drawn, so the text cannot
// have dropped them: they stay.
void PageEditor::keepUndrawnMarks(const PageBlock& saved, PageBlock& built)
{
    if (!saved.isText() || !built.isText() || !saved.marks || saved.marks->empty())
        return;
    const std::int64_t scalars = std::int64_t(saved.text.value_or(QString()).toUcs4().size());
    std::vector<PageMark> marks = built.allMarks();
    bool kept = false;
    for (const PageMark& mark : saved.allMarks()) {
        // Judged against the saved text, in scalars. On "one" a mark over 2-5 is kept, while one
        // over 0-3 was drawn and so comes from the text as it now stands.
        if (mark.start < 0 || mark.start >= mark.end || mark.end > scalars) {
            marks.push_back(mark);
            kept = true;
        }
    }
    // As stored: the block maker would clamp them to the text.
    if (kept)
        built.marks = PageMark::normalized(marks);
}

} // namespace tf::app
