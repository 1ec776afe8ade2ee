// Writing model lines back and the one undoable replacement. Every rewrite
// of the page goes through replace(), so the person's typing and the
// editor's own rewrites share one undo stack, and each rewrite ends with
// the same restyle and change tracking.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <algorithm>

namespace tf::app {

namespace keys = PageTextKeys;

namespace {

// UTF-16 units of the first `scalars` scalars of `text`.
int unitsOf(const QString& text, std::int64_t scalars)
{
    int units = 0;
    // A high surrogate with a unit after it is one scalar of two units, so the first two scalars
    // of "a😀b" are three units. A count beyond the text stops at its size.
    for (std::int64_t seen = 0; seen < scalars && units < text.size(); ++seen)
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

// Keeps the block, style and ref of a model line and narrows its kind to subtask or text. Both
// callers pass only lines that are not objects, so no embed turns into text here.
PageEditor::ParagraphInfo infoOf(const PageKeys::Line& line)
{
    const PageBlock::Kind kind = line.kind == PageBlock::Kind::subtask ? PageBlock::Kind::subtask : PageBlock::Kind::text;
    return {line.block, kind, line.style, line.ref};
}

// Line `k` of the `count` lines there are once `planned` is written over
// the lines `old`: its range without its line feed.
std::optional<kit::TextRange> writtenLine(const PageEditor::PlannedWrite& planned,
    const std::vector<PageEditor::Paragraph>& old, std::size_t count, qsizetype k)
{
    if (k < 0 || std::size_t(k) >= count)
        return std::nullopt;
    const std::size_t line = std::size_t(k);
    if (line < planned.first)
        return old[line].range;
    if (line - planned.first < planned.starts.size()) {
        const int start = planned.starts[line - planned.first];
        // A written line ends before its line feed, or at the end of the planned text when it was
        // written without one.
        const qsizetype newline = planned.text.text().indexOf(u'\n', start);
        const int end = newline < 0 ? planned.text.length() : int(newline);
        return kit::TextRange{planned.range.location + start, end - start};
    }
    kit::TextRange range = old[line + old.size() - count].range;
    range.location += planned.text.length() - planned.range.length;
    return range;
}

// The block of line `k` of `lines` once `planned` is written over `old`.
std::optional<QString> writtenBlockID(const PageEditor::PlannedWrite& planned,
    const std::vector<PageEditor::Paragraph>& old, const PageKeys::Lines& lines, std::size_t k)
{
    // Splits the page in three as writtenLine() does: lines the plan leaves alone take their ID
    // from the page, written ones from the model. `k` must be a line of `lines`; it is not checked
    // here.
    if (k < planned.first)
        return PageEditor::lineBlockID(old[k]);
    if (k - planned.first < planned.starts.size())
        return lines[k].block;
    return PageEditor::lineBlockID(old[k + old.size() - lines.size()]);
}

} // namespace

std::optional<std::size_t> PageEditor::paragraphIndex(int location, const std::vector<Paragraph>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (location >= lines[i].range.location && location <= lines[i].range.end())
            return i;
    return std::nullopt;
}

// Plans one replacement of whole lines between the head and the tail that `lines` and `from`
// share, and changes nothing yet. `from` must match `old` line for line; another count, or no
// lines to write, gives no plan.
std::optional<PageEditor::PlannedWrite> PageEditor::planWrite(const PageKeys::Lines& lines,
    const PageKeys::Lines& from, const std::vector<Paragraph>& old)
{
    const std::size_t n = lines.size();
    const std::size_t o = from.size();
    if (n == 0 || old.size() != o)
        return std::nullopt;
    std::size_t p = 0;
    while (p < std::min(n, o) && lines[p] == from[p])
        ++p;
    std::size_t q = 0;
    // The tail stops where the head ended, so no line counts twice: from [a, a] to [a], the head
    // takes one line and the tail none.
    while (q < std::min(n, o) - p && lines[n - 1 - q] == from[o - 1 - q])
        ++q;

    PlannedWrite out;
    const auto add = [&](std::size_t i, bool newline) {
        const RenderedLine line = renderLine(lines[i]);
        // Starts are offsets into the planned text, not the storage; writtenLine() adds the
        // location of the range.
        out.starts.push_back(out.text.length());
        out.text.append(line.text);
        if (newline)
            out.text.append(QStringLiteral("\n"), line.newline.keys, line.newline.paragraph);
    };
    // An unchanged line follows, so each written line brings its own line feed. From [a, b, c] to
    // [a, x, y, c] head and tail are 1 each: the range is b with its line feed, and the text is x
    // and y, each with one.
    if (q > 0) {
        const int start = old[p].enclosing.location;
        out.range = {start, old[o - q].enclosing.location - start};
        out.first = p;
        for (std::size_t i = p; i < n - q; ++i)
            add(i, true);
    } else {
        out.first = std::min({p, o - 1, n - 1});
        const int start = old[out.first].enclosing.location;
        out.range = {start, storage_->length() - start};
        for (std::size_t i = out.first; i < n; ++i)
            add(i, i + 1 < n);
    }
    // An empty last line has no characters to carry attributes, so what it is travels beside the
    // text.
    const PageKeys::Line& last = lines.back();
    if (last.text.isEmpty() && !last.isObject())
        out.trailing = infoOf(last);
    return out;
}

void PageEditor::performWrite(const PlannedWrite& planned, const std::optional<UndoAs>& undoAs)
{
    if (!planned.isEmpty()) {
        replace(planned.range, planned.text, std::nullopt, planned.trailing, undoAs);
    } else if (planned.trailing) {
        // The text stays as it is and only the info of the empty last line changes; no undo step
        // is registered on this path.
        setTrailing(planned.trailing);
        restyle();
        updateTypingAttributes();
    }
}

void PageEditor::placeCaret(const PageKeys::Caret& caret)
{
    // Read afresh, since the write has moved the lines. The offset is held within the line: 9 on a
    // line of three units at 4 gives 7. A line the page does not have leaves the selection alone.
    const std::vector<Paragraph> now = paragraphs(nullptr, true);
    if (caret.line >= 0 && std::size_t(caret.line) < now.size()) {
        const Paragraph& line = now[std::size_t(caret.line)];
        const int offset = int(std::min<qsizetype>(caret.offset, line.range.length));
        textView_->setSelectedRange({line.range.location + std::max(0, offset), 0});
        updateTypingAttributes();
    }
}

void PageEditor::write(const PageKeys::Lines& lines, const PageKeys::Caret& caret, const PageKeys::Lines& from)
{
    // `from` must be the page as it stands now. With another number of lines neither the text nor
    // the caret changes.
    const std::optional<PlannedWrite> planned = planWrite(lines, from, paragraphs(nullptr, true));
    if (!planned)
        return;
    performWrite(*planned, std::nullopt);
    placeCaret(caret);
}

// The literal text is never written: its undo step is registered over the
// range the converted lines take, so both steps put back what the two
// writes would have.
void PageEditor::writeShortcut(const PageKeys::Lines& typed, const PageKeys::Caret& typedCaret,
    const PageKeys::Lines& lines, const PageKeys::Caret& caret, const PageKeys::Lines& from)
{
    const std::vector<Paragraph> old = paragraphs(nullptr, true);
    // Both are planned against the page as it is now, so neither plan relies on the other having
    // been written.
    const std::optional<PlannedWrite> literal = planWrite(typed, from, old);
    const std::optional<PlannedWrite> converted = planWrite(lines, from, old);
    if (!literal || !converted)
        return;
    // Only a changed trailing line: nothing for a step to put back.
    if (literal->isEmpty() || converted->isEmpty()) {
        write(typed, typedCaret, from);
        // Closed between the two writes, so that one undo stops at the typed lines instead of
        // passing over them.
        if (undo_->groupsByEvent())
            undo_->closeStep();
        write(lines, caret, typed);
        return;
    }
    storage_->breakUndoCoalescing();
    // Where the literal text stands once the later step has been undone. That step is undone first
    // and puts the literal text in; this one then swaps it for the text read here, before the page
    // changes.
    const kit::TextRange typedRange{literal->range.location, literal->text.length()};
    undo_->registerUndo(this, [this, typedRange, before = storage_->attributedText(literal->range),
                                  selection = textView_->selectedRange().location, keptTrailing = trailing_,
                                  keptAfter = trailingAfter_] {
        replace(typedRange, before, selection, std::nullopt);
        // Set after replace(), which gets no trailing info here and so would leave the newer
        // values in place.
        trailing_ = keptTrailing;
        trailingAfter_ = keptAfter;
    });
    if (undo_->groupsByEvent())
        undo_->closeStep();

    // Both writes over the stretch either touches.
    const int from0 = std::min(literal->range.location, converted->range.location);
    const int to0 = std::max(literal->range.end(), converted->range.end());
    UndoAs back;
    // What the literal write does not touch comes from the storage, so it has to be read before
    // the conversion is written.
    back.text = storage_->attributedText({from0, literal->range.location - from0});
    back.text.append(literal->text);
    back.text.append(storage_->attributedText({literal->range.end(), to0 - literal->range.end()}));
    // The length the stretch has after the conversion. If the literal write covers 4 to 9 and the
    // conversion turns 6 to 9 into 2 units, it is 4: the 2 untouched units and the 2 new ones.
    back.range = {from0, converted->range.location - from0 + converted->text.length() + to0 - converted->range.end()};
    // The typed lines are not in the storage, so the caret's place among them is worked out from
    // the plan.
    const std::optional<kit::TextRange> typedLine = writtenLine(*literal, old, typed.size(), typedCaret.line);
    back.selection = typedLine ? typedLine->location + int(std::clamp<qsizetype>(typedCaret.offset, 0, typedLine->length))
                               : textView_->selectedRange().location;
    back.trailing = trailing_;
    back.trailingAfter = trailingAfter_;
    // The typed lines end in an empty one: its info comes from the plan, and it follows the line
    // before the last, or none if it is the only line.
    if (literal->trailing) {
        back.trailing = literal->trailing;
        back.trailingAfter = typed.size() < 2 ? std::nullopt : writtenBlockID(*literal, old, typed, typed.size() - 2);
    }
    // replace() registers `back` instead of a step that would restore the old text.
    performWrite(*converted, back);
    placeCaret(caret);
}

// Returns the text of a line and, apart from it, the attributes for its line feed, because
// planWrite() decides whether one is written.
PageEditor::RenderedLine PageEditor::renderLine(const PageKeys::Line& line)
{
    if (line.isObject()) {
        const kit::TextAttachmentPtr attachment = PageAttachment::make(line.block, line.kind, line.ref);
        kit::TextAttributes newline = embedAttributes();
        newline[keys::block] = line.block;
        return {embedString(attachment), {newline, embedParagraphStyle()}};
    }
    const LineAttributes a = attributes(infoOf(line));
    kit::AttributedText text(line.text, a.keys, a.paragraph);
    if (line.kind == PageBlock::Kind::subtask && line.done)
        text.setAttribute(keys::done, true, {0, text.length()});
    // Marks count scalars while the text counts UTF-16 units: in "😀ab" a mark from 1 to 3 becomes
    // start 2, length 2. Marks that are empty, reversed or reach past the text are skipped.
    const std::int64_t scalars = std::int64_t(line.text.toUcs4().size());
    for (const PageMark& mark : line.marks) {
        if (mark.start < 0 || mark.start >= mark.end || mark.end > scalars)
            continue;
        const int start = unitsOf(line.text, mark.start);
        text.setAttribute(PageLineText::markKey(mark.name), true, {start, unitsOf(line.text, mark.end) - start});
    }
    return {text, {a.keys, a.paragraph}};
}

// Without `caret` the selection is not set here, and without `trailing` the info of the empty last
// line is kept. `undoAs` stands in for the step that would put back just the old text. A range
// outside the storage changes nothing.
void PageEditor::replace(kit::TextRange range, const kit::AttributedText& text, std::optional<int> caret,
    const std::optional<ParagraphInfo>& trailing, const std::optional<UndoAs>& undoAs)
{
    if (range.location < 0 || range.length < 0 || range.end() > storage_->length())
        return;
    // What the undo step puts back is read before the storage changes.
    const kit::AttributedText old = storage_->attributedText(range);
    const int selectionStart = textView_->selectedRange().location;
    const std::optional<ParagraphInfo> keptTrailing = trailing_;
    const std::optional<QString> keptAfter = trailingAfter_;

    programmatic_ = true;
    storage_->breakUndoCoalescing();
    // The storage's own undo step would not bring back the trailing line.
    undo_->disableUndoRegistration();
    const std::optional<kit::TextRange> replaced =
        storage_->replace(range, text, [this](const kit::AttributedText::Run& run) { return writtenDisplay(run); });
    undo_->enableUndoRegistration();
    programmatic_ = false;
    if (!replaced)
        return;
    // Has to follow the replacement, as setTrailing() looks up the line before the last in the new
    // text.
    if (trailing)
        setTrailing(trailing);

    // The undo covers the new text, not the old range: 3 units written over 5 at 10 give a range
    // of 3 at 10, with the 5 old units to put back.
    const UndoAs back = undoAs.value_or(
        UndoAs{{replaced->location, text.length()}, old, selectionStart, keptTrailing, keptAfter});
    // Undoing is a replace() too, so it registers its own opposite for redo. The trailing members
    // are then assigned directly, because setTrailing() would look up the line before the last
    // again instead of restoring the one kept.
    undo_->registerUndo(this, [this, back] {
        replace(back.range, back.text, back.selection, std::nullopt);
        trailing_ = back.trailing;
        trailingAfter_ = back.trailingAfter;
    });
    if (caret)
        textView_->setSelectedRange({std::min(storage_->length(), *caret), 0});
    // The lines written now, not the whole page: a key mid-page stays
    // within a frame.
    restyleEdited();
    updateTypingAttributes();
    trackChanges();
}

std::optional<PageEditor::Newline> PageEditor::newlineAttributes(const Paragraph& paragraph)
{
    if (paragraph.attachment) {
        kit::TextAttributes keys = embedAttributes();
        // The local `keys` hides the namespace alias, but a name before `::` is looked up only
        // among namespaces, types and templates, so `keys::block` still finds it. The attachment's
        // own block ID wins over the one in the info.
        keys[keys::block] = PageAttachment::blockID(*paragraph.attachment)
                                .value_or(paragraph.info ? paragraph.info->block : QString());
        return Newline{keys, embedParagraphStyle()};
    }
    // A text line without info has no attributes to give its line feed.
    if (!paragraph.info)
        return std::nullopt;
    const LineAttributes a = attributes(*paragraph.info);
    return Newline{a.keys, a.paragraph};
}

// The line before the empty last line is read after the info is taken, so
// that the info stays with the line it was set after.
void PageEditor::setTrailing(const std::optional<ParagraphInfo>& info)
{
    trailing_ = info;
    // Noted with the info, so callers set it only once the text before the last line is final.
    trailingAfter_ = lineBeforeLastID();
}

} // namespace tf::app
