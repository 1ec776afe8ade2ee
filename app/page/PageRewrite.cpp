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
    for (std::int64_t seen = 0; seen < scalars && units < text.size(); ++seen)
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

PageEditor::ParagraphInfo infoOf(const PageKeys::Line& line)
{
    const PageBlock::Kind kind = line.kind == PageBlock::Kind::subtask ? PageBlock::Kind::subtask : PageBlock::Kind::text;
    return {line.block, kind, line.style, line.ref};
}

} // namespace

std::optional<std::size_t> PageEditor::paragraphIndex(int location, const std::vector<Paragraph>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (location >= lines[i].range.location && location <= lines[i].range.end())
            return i;
    return std::nullopt;
}

void PageEditor::write(const PageKeys::Lines& lines, const PageKeys::Caret& caret, const PageKeys::Lines& from)
{
    if (lines.empty())
        return;
    const std::vector<Paragraph> old = paragraphs(nullptr, true);
    const std::size_t n = lines.size();
    const std::size_t o = from.size();
    if (old.size() != o)
        return;
    std::size_t p = 0;
    while (p < std::min(n, o) && lines[p] == from[p])
        ++p;
    std::size_t q = 0;
    while (q < std::min(n, o) - p && lines[n - 1 - q] == from[o - 1 - q])
        ++q;

    kit::TextRange range;
    kit::AttributedText text;
    if (q > 0) {
        const int start = old[p].enclosing.location;
        range = {start, old[o - q].enclosing.location - start};
        for (std::size_t i = p; i < n - q; ++i) {
            const RenderedLine line = renderLine(lines[i]);
            text.append(line.text);
            text.append(QStringLiteral("\n"), line.newline.keys, line.newline.paragraph);
        }
    } else {
        const std::size_t t = std::min({p, o - 1, n - 1});
        const int start = old[t].enclosing.location;
        range = {start, storage_->length() - start};
        for (std::size_t i = t; i < n; ++i) {
            const RenderedLine line = renderLine(lines[i]);
            text.append(line.text);
            if (i + 1 < n)
                text.append(QStringLiteral("\n"), line.newline.keys, line.newline.paragraph);
        }
    }

    const PageKeys::Line& last = lines.back();
    const std::optional<ParagraphInfo> trailing =
        last.text.isEmpty() && !last.isObject() ? std::optional(infoOf(last)) : std::nullopt;
    if (range.length == 0 && text.isEmpty()) {
        if (trailing) {
            setTrailing(trailing);
            restyle();
            updateTypingAttributes();
        }
    } else {
        replace(range, text, std::nullopt, trailing);
    }

    const std::vector<Paragraph> now = paragraphs(nullptr, true);
    if (caret.line >= 0 && std::size_t(caret.line) < now.size()) {
        const Paragraph& line = now[std::size_t(caret.line)];
        const int offset = int(std::min<qsizetype>(caret.offset, line.range.length));
        textView_->setSelectedRange({line.range.location + std::max(0, offset), 0});
        updateTypingAttributes();
    }
}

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
    const std::int64_t scalars = std::int64_t(line.text.toUcs4().size());
    for (const PageMark& mark : line.marks) {
        if (mark.start < 0 || mark.start >= mark.end || mark.end > scalars)
            continue;
        const int start = unitsOf(line.text, mark.start);
        text.setAttribute(PageLineText::markKey(mark.name), true, {start, unitsOf(line.text, mark.end) - start});
    }
    return {text, {a.keys, a.paragraph}};
}

void PageEditor::replace(kit::TextRange range, const kit::AttributedText& text, std::optional<int> caret,
    const std::optional<ParagraphInfo>& trailing)
{
    if (range.location < 0 || range.length < 0 || range.end() > storage_->length())
        return;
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
    if (trailing)
        setTrailing(trailing);

    const kit::TextRange written{replaced->location, text.length()};
    undo_->registerUndo(this, [this, written, old, selectionStart, keptTrailing, keptAfter] {
        replace(written, old, selectionStart, std::nullopt);
        trailing_ = keptTrailing;
        trailingAfter_ = keptAfter;
    });
    if (caret)
        textView_->setSelectedRange({std::min(storage_->length(), *caret), 0});
    // The lines written now, not the whole page: a key mid-page stays
    // within a frame.
    restyleEdited();
    updateTypingAttributes();
    trackingDue_ = trackingHeld_;
    if (!trackingHeld_)
        trackChanges();
}

std::optional<PageEditor::Newline> PageEditor::newlineAttributes(const Paragraph& paragraph)
{
    if (paragraph.attachment) {
        kit::TextAttributes keys = embedAttributes();
        keys[keys::block] = PageAttachment::blockID(*paragraph.attachment)
                                .value_or(paragraph.info ? paragraph.info->block : QString());
        return Newline{keys, embedParagraphStyle()};
    }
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
    trailingAfter_ = lineBeforeLastID();
}

} // namespace tf::app
