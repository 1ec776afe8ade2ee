// Rendering row by row. A text block's rows depend on the block and the
// looks alone, so they are kept between renders; while the text shows the
// rows the last render took and nothing else changed it, a refresh finds
// the rows that differ from those and writes only them, so a change of one
// line elsewhere costs that line, not the page.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <algorithm>

namespace tf::app {

using PageLineText::markKey;

namespace {

// The scalars before `units` UTF-16 units of `text`, and back.
int unitsOfScalars(const QString& text, std::int64_t scalars)
{
    int units = 0;
    for (std::int64_t seen = 0; seen < scalars && units < text.size(); ++seen)
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

std::int64_t scalarCount(const QString& text)
{
    return std::int64_t(text.toUcs4().size());
}

// Horizontal white space only: a typed space at either end survives.
QString trimmedHorizontal(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto horizontal = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar::LineSeparator && c != QChar::ParagraphSeparator; };
    while (start < end && horizontal(text[start]))
        ++start;
    while (end > start && horizontal(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The same code units, compared as views: a page's every line is compared
// on each refresh, and the ordering compare of strings costs more.
bool sameUnits(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || QStringView(*a) == QStringView(*b));
}

// Unlike the blocks' equality, which compares texts under canonical
// equivalence, rows keep the very characters they were drawn from.
bool drawsAlike(const PageBlock& a, const PageBlock& b)
{
    return a.kind == b.kind && a.id == b.id && sameUnits(a.text, b.text) && a.style == b.style && a.marks == b.marks
        && a.ref == b.ref;
}

// What the empty last line carries when `block` is the last drawn.
std::optional<PageEditor::ParagraphInfo> trailingOf(const PageBlock& block)
{
    const QString words = block.text.value_or(QString());
    if (!words.isEmpty() && !words.endsWith(u'\n'))
        return std::nullopt;
    return PageEditor::ParagraphInfo{block.id, PageBlock::Kind::text, block.style, std::nullopt};
}

// A row's characters with the line feed after it, if it has one.
template <typename RowPtr>
int rowLength(const std::vector<RowPtr>& rows, std::size_t index)
{
    return rows[index]->text.length() + (index + 1 < rows.size() ? 1 : 0);
}

// The stretches [from, to) of rows that differ between `head` and the rows
// kept at the end, by the rows' places: one stretch from `head` to the
// ends where the counts differ, so a change of two rows far apart writes
// those two, not every row between.
template <typename Same>
std::vector<std::pair<std::size_t, std::size_t>> differingRows(std::size_t head, std::size_t oldEnd, std::size_t nowEnd,
    const Same& same)
{
    if (oldEnd != nowEnd)
        return {{head, nowEnd}};
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    for (std::size_t i = head; i < nowEnd; ++i) {
        if (same(i, i))
            continue;
        if (!stretches.empty() && stretches.back().second == i)
            stretches.back().second = i + 1;
        else
            stretches.emplace_back(i, i + 1);
    }
    if (stretches.empty())
        stretches.emplace_back(head, nowEnd);
    return stretches;
}

} // namespace

// The stretches of rows that differ, written as edits of the storage.
// Qt places every line after an edit again, so stretches a few rows apart
// go in one edit with the rows between them as the text holds them; the
// caret still goes where an edit of each stretch alone, from the last,
// puts it.
class PageEditor::RowWrites {
public:
    using Stretch = std::pair<std::size_t, std::size_t>;
    struct Edit {
        kit::TextRange range;
        std::vector<Stretch> stretches;
    };

    RowWrites(const std::vector<RowPtr>& old, const std::vector<RowPtr>& now, std::vector<Stretch> stretches)
        : old_(old), now_(now), stretches_(std::move(stretches)), starts_{0}
    {
        starts_.reserve(old_.size() + 1);
        for (std::size_t i = 0; i < old_.size(); ++i)
            starts_.push_back(starts_.back() + rowLength(old_, i));
    }

    // Stretches closer than this many rows are one edit: placing a line
    // costs a small part of laying one out.
    std::size_t nearby() const { return std::max<std::size_t>(8, now_.size() / 32); }

    std::vector<Edit> edits() const
    {
        std::vector<Edit> edits;
        for (const Stretch& stretch : stretches_) {
            if (!edits.empty() && stretch.first - edits.back().stretches.back().second <= nearby())
                edits.back().stretches.push_back(stretch);
            else
                edits.push_back({{}, {stretch}});
        }
        for (Edit& edit : edits)
            edit.range = oldRange(edit.stretches.front().first, edit.stretches.back().second);
        return edits;
    }

    // The fresh rows of each stretch of `edit`, and between them the rows
    // the text holds now, unchanged.
    kit::AttributedText text(const Edit& edit, const kit::TextStorage& storage) const
    {
        kit::AttributedText text;
        for (std::size_t i = 0; i < edit.stretches.size(); ++i) {
            const auto [from, to] = edit.stretches[i];
            text.append(joined(now_, from, to));
            if (i + 1 < edit.stretches.size())
                text.append(storage.attributedText(oldRange(to, edit.stretches[i + 1].first)));
        }
        return text;
    }

    // Where `selection` of `shown` goes when each stretch is written alone.
    kit::TextRange keptSelection(QString shown, kit::TextRange selection) const
    {
        for (auto stretch = stretches_.rbegin(); stretch != stretches_.rend(); ++stretch) {
            const kit::TextRange range = oldRange(stretch->first, stretch->second);
            const QString fresh = shown.left(range.location) + joined(now_, stretch->first, stretch->second).text()
                + shown.mid(range.end());
            int prefix = range.location;
            while (prefix < shown.size() && prefix < fresh.size() && shown[prefix] == fresh[prefix])
                ++prefix;
            selection = PageEditor::keptSelection(selection, prefix, int(shown.size()), int(fresh.size()));
            shown = fresh;
        }
        return selection;
    }

private:
    // The old rows that fresh rows [from, to) stand for: to the old end
    // where the stretch runs to the rows kept at the end.
    kit::TextRange oldRange(std::size_t from, std::size_t to) const
    {
        const std::size_t oldTo = to == stretches_.back().second ? lastOldEnd() : to;
        return {starts_[from], starts_[oldTo] - starts_[from]};
    }
    std::size_t lastOldEnd() const { return stretches_.back().second + old_.size() - now_.size(); }

    const std::vector<RowPtr>& old_;
    const std::vector<RowPtr>& now_;
    std::vector<Stretch> stretches_;
    std::vector<int> starts_;
};

PageEditor::Rows PageEditor::renderRows(const std::vector<PageDrawn>& drawn, const std::map<QString, QString>& typed)
{
    // The rows kept were drawn with the looks of one palette.
    const QString look = palette().drawnKey();
    if (look != blockRowsLook_) {
        blockRows_.clear();
        blockRowsLook_ = look;
    }
    // Room for a row of each block at once: a long page grown a block at a
    // time would be hashed again and again.
    blockRows_.reserve(qsizetype(drawn.size()));
    Rows out;
    for (const PageDrawn& row : drawn) {
        if (const auto* text = std::get_if<PageDrawn::Text>(&row.row)) {
            const PageBlock& block = text->block;
            const std::vector<RowPtr>& rows = textRows(block, look);
            out.trailingText = out.textSpans.size();
            out.textSpans.emplace_back(out.rows.size(), rows.size());
            out.rows.insert(out.rows.end(), rows.begin(), rows.end());
            out.trailing = trailingOf(block);
        } else if (const auto* divider = std::get_if<PageDrawn::Divider>(&row.row)) {
            out.rows.push_back(std::make_shared<const Row>(
                Row{embedString(PageAttachment::make(divider->block, PageBlock::Kind::divider, std::nullopt)),
                    embedAttributes(), embedParagraphStyle(), QString(), std::nullopt}));
            out.trailing.reset();
            out.trailingText.reset();
        } else if (const auto* child = std::get_if<PageDrawn::Child>(&row.row)) {
            if (!child->block)
                continue;
            if (const auto* subtask = std::get_if<SubtaskRecord>(&child->child.record)) {
                const ParagraphInfo info{*child->block, PageBlock::Kind::subtask, std::nullopt, subtask->id};
                const LineAttributes a = attributes(info);
                const QString ref = subtask->id.toLower();
                const auto found = typed.find(ref);
                const QString title = found != typed.end() && trimmedHorizontal(found->second) == subtask->title
                    ? found->second
                    : subtask->title;
                out.rows.push_back(std::make_shared<const Row>(Row{kit::AttributedText(title, a.keys, a.paragraph),
                    a.keys, a.paragraph, QStringLiteral("subtask:") + ref, ref}));
            } else {
                const kit::TextAttachmentPtr attachment =
                    PageAttachment::make(*child->block, child->child.kind(), child->child.id());
                const std::optional<QString> ref = PageAttachment::ref(*attachment);
                out.rows.push_back(std::make_shared<const Row>(Row{embedString(attachment), embedAttributes(),
                    embedParagraphStyle(), ref ? PageAttachment::key(*attachment, *ref) : QString(), std::nullopt}));
            }
            out.trailing.reset();
            out.trailingText.reset();
        }
    }
    // Blocks gone from the page leave their rows behind: dropped now and then.
    if (blockRows_.size() > 2 * qsizetype(out.rows.size()) + 64) {
        QSet<QString> drawnBlocks;
        for (const PageDrawn& row : drawn) {
            if (const auto* text = std::get_if<PageDrawn::Text>(&row.row))
                drawnBlocks.insert(text->block.id);
        }
        blockRows_.removeIf([&](const auto& entry) { return !drawnBlocks.contains(entry.key()); });
    }
    return out;
}

// A text block's lines: its marks laid over its words, one row a line.
const std::vector<PageEditor::RowPtr>& PageEditor::textRows(const PageBlock& block, const QString& look)
{
    // Found or made with one look-up: a long page opening makes every row.
    BlockRows& kept = blockRows_[block.id];
    if (!kept.rows.empty() && drawsAlike(kept.block, block))
        return kept.rows;
    // The keys alone: the look is the restyle's.
    kit::TextAttributes pageKeys = lineKeys({block.id, PageBlock::Kind::text, block.style, std::nullopt});
    const kit::ParagraphStyle paragraph = lineLook(PageBlock::Kind::text, block.style, look).paragraph;
    const QString words = block.text.value_or(QString());
    kit::AttributedText line(words, pageKeys, paragraph);
    // Counted for marks alone: most lines of a long page have none.
    const std::vector<PageMark> marks = block.allMarks();
    // One line without marks is its own row: most lines of a long page.
    if (marks.empty() && !words.contains(u'\n')) {
        std::vector<RowPtr> rows{
            std::make_shared<const Row>(Row{std::move(line), std::move(pageKeys), paragraph, QString(), std::nullopt})};
        kept = BlockRows{block, std::move(rows)};
        return kept.rows;
    }
    const std::int64_t scalars = marks.empty() ? 0 : scalarCount(words);
    for (const PageMark& mark : marks) {
        if (mark.start < 0 || mark.start >= mark.end || mark.end > scalars)
            continue;
        const int from = unitsOfScalars(words, mark.start);
        line.setAttribute(markKey(mark.name), true, {from, unitsOfScalars(words, mark.end) - from});
    }
    std::vector<RowPtr> rows;
    int start = 0;
    for (const QString& piece : words.split(u'\n')) {
        rows.push_back(std::make_shared<const Row>(
            Row{line.slice({start, int(piece.size())}), pageKeys, paragraph, QString(), std::nullopt}));
        start += int(piece.size()) + 1;
    }
    kept = BlockRows{block, std::move(rows)};
    return kept.rows;
}

// What each subtask line holds as typed: a render keeps it where it is the
// subtask's title give or take spaces at its ends.
std::map<QString, QString> PageEditor::typedTitles()
{
    std::map<QString, QString> typed;
    const bool fromRows = shownRows_ && shownRows_->textRevision == textRevision_
        && std::none_of(shownRows_->rows.begin(), shownRows_->rows.end(),
            [](const RowPtr& row) { return row->subtaskRef && row->text.text().contains(u'\n'); });
    if (fromRows) {
        for (const RowPtr& row : shownRows_->rows) {
            if (row->subtaskRef)
                typed[*row->subtaskRef] = row->text.text();
        }
        return typed;
    }
    const QString shown = storage_->text();
    for (const Paragraph& line : paragraphs()) {
        if (line.info && line.info->kind == PageBlock::Kind::subtask && line.info->ref)
            typed[line.info->ref->toLower()] = shown.mid(line.range.location, line.range.length);
    }
    return typed;
}

kit::AttributedText PageEditor::joined(const std::vector<RowPtr>& rows, std::size_t from, std::size_t to)
{
    kit::AttributedText text;
    // A page's rows are joined whole when it opens: its text grows once.
    qsizetype length = 0;
    std::size_t runs = 0;
    for (std::size_t i = from; i < to; ++i) {
        length += rows[i]->text.length() + 1;
        runs += rows[i]->text.runs().size();
    }
    text.reserve(length, runs);
    for (std::size_t i = from; i < to; ++i) {
        text.append(rows[i]->text);
        if (i + 1 < rows.size())
            text.append(QStringLiteral("\n"), rows[i]->newline, rows[i]->paragraph);
    }
    return text;
}

// False, changing nothing, where the whole rendering must be taken: the
// text no longer shows the rows taken last, or the empty last line changes.
bool PageEditor::takeChangedRows(const Rows& fresh)
{
    if (!shownRows_ || shownRows_->textRevision != textRevision_ || fresh.trailing != trailing_)
        return false;
    const std::vector<RowPtr>& old = shownRows_->rows;
    const std::vector<RowPtr>& now = fresh.rows;
    // A row and its line feed: the last row of a page has none.
    const auto same = [&](std::size_t a, std::size_t b) {
        return (a + 1 == old.size()) == (b + 1 == now.size()) && (old[a] == now[b] || *old[a] == *now[b]);
    };
    std::size_t head = 0;
    while (head < old.size() && head < now.size() && same(head, head))
        ++head;
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head && same(old.size() - 1 - tail, now.size() - 1 - tail))
        ++tail;
    // The keys and marks decide, as for a whole rendering: compared with a
    // row of each side around, where runs may join.
    const std::size_t from = head == 0 ? 0 : head - 1;
    const bool differs = (head < old.size() || head < now.size())
        && signature(joined(old, from, std::min(old.size(), old.size() - tail + 1)))
            != signature(joined(now, from, std::min(now.size(), now.size() - tail + 1)));
    if (differs) {
        const RowWrites writes(old, now, differingRows(head, old.size() - tail, now.size() - tail, same));
        const kit::TextRange kept = writes.keptSelection(storage_->text(), textView_->selectedRange());
        keepSelectedBlock_ = true;
        programmatic_ = true;
        storage_->breakUndoCoalescing();
        // From the last edit: those before keep their places.
        const std::vector<RowWrites::Edit> edits = writes.edits();
        for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
            if (!replaceLines(edit->range, writes.text(*edit, *storage_))) {
                programmatic_ = false;
                keepSelectedBlock_ = false;
                shownRows_.reset();
                return false;
            }
        }
        programmatic_ = false;
        keepReplaced(kept, &now);
        shownRows_ = ShownRows{now, textRevision_, nullptr};
    }
    settleTrailing(fresh.trailing);
    return true;
}

// One edit of the storage, restyled at once. False, changing nothing,
// when the range is not the text's.
bool PageEditor::replaceLines(kit::TextRange range, const kit::AttributedText& lines)
{
    // Each line comes in with its look, marks and ticks included: the
    // restyle after writes only links.
    const auto looks = [this](const kit::AttributedText::Run& run) { return writtenDisplay(run); };
    if (!storage_->replace(range, lines, looks))
        return false;
    restyleEdited();
    return true;
}

bool PageEditor::takePatchedRows(const PageBodyCache::Blocks& blocks)
{
    if (!blocks || !shownRows_ || shownRows_->textRevision != textRevision_ || !shownRows_->from)
        return false;
    const std::shared_ptr<const RowsFrom> from = shownRows_->from;
    const std::vector<PageBlock>& was = *from->blocks;
    const std::vector<PageBlock>& now = *blocks;
    if (was.size() != now.size() || from->trailing != trailing_ || from->look != palette().drawnKey()
        || from->children != children_)
        return false;
    Rows fresh{shownRows_->rows, from->trailing, from->textSpans, from->trailingText};
    std::size_t text = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const bool isText = now[i].kind == PageBlock::Kind::text;
        if (drawsAlike(was[i], now[i])) {
            text += isText ? 1 : 0;
            continue;
        }
        // Only a text block's words, marks and style: every other change
        // may move what is drawn of the rest.
        if (!isText || was[i].kind != now[i].kind || was[i].id != now[i].id || text == from->trailingText)
            return false;
        const auto [start, count] = from->textSpans[text++];
        const std::vector<RowPtr>& rows = textRows(now[i], from->look);
        if (rows.size() != count)
            return false;
        std::copy(rows.begin(), rows.end(), fresh.rows.begin() + std::ptrdiff_t(start));
    }
    if (!takeChangedRows(fresh))
        return false;
    drawnIDs_ = from->drawnIDs;
    rememberDrawnTitles();
    rememberRowsFrom(blocks, fresh);
    return true;
}

void PageEditor::rememberRowsFrom(const PageBodyCache::Blocks& blocks, const Rows& rows)
{
    if (!shownRows_ || shownRows_->textRevision != textRevision_ || !blocks)
        return;
    shownRows_->from = std::make_shared<const RowsFrom>(
        RowsFrom{blocks, children_, blockRowsLook_, rows.textSpans, rows.trailingText, rows.trailing, drawnIDs_});
}

void PageEditor::rememberShownRows(const Rows& rows, bool shown)
{
    if (shown)
        shownRows_ = ShownRows{rows.rows, textRevision_, nullptr};
    else
        shownRows_.reset();
}

} // namespace tf::app
