// Marks and line styles over the selection. A mark writes its attribute
// over the text pieces, a style rewrites each run of lines through
// replace(); each is one step of the editor's undo, with entries of their
// own around it that give the selection back on undo and on redo.
#include "app/page/PageEditor.h"

#include "app/page/PageFormatBar.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <algorithm>

namespace tf::app {

namespace keys = PageTextKeys;

namespace {

bool isMarked(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool overlaps(kit::TextRange a, kit::TextRange b)
{
    return a.location < b.end() && b.location < a.end();
}

bool touches(const PageEditor::Paragraph& line, kit::TextRange selection)
{
    if (!line.info || line.attachment || line.info->kind != PageBlock::Kind::text)
        return false;
    if (selection.length > 0)
        return overlaps(line.enclosing, selection);
    return selection.location >= line.range.location && selection.location <= line.range.end();
}

// Indices of the touched text lines, consecutive ones grouped.
std::vector<std::vector<std::size_t>> touchedRuns(const std::vector<PageEditor::Paragraph>& lines,
    kit::TextRange selection)
{
    std::vector<std::vector<std::size_t>> runs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!touches(lines[i], selection))
            continue;
        if (!runs.empty() && runs.back().back() + 1 == i)
            runs.back().push_back(i);
        else
            runs.push_back({i});
    }
    return runs;
}

} // namespace

std::vector<PageEditor::TextStyle> PageEditor::textStyles()
{
    return {
        {tr("Text"), QStringLiteral("text.alignleft"), std::nullopt},
        {tr("Heading"), QStringLiteral("textformat.size.larger"), PageBlock::Style::heading},
        {tr("Subheading"), QStringLiteral("textformat.size"), PageBlock::Style::subheading},
        {tr("Bulleted List"), QStringLiteral("list.bullet"), PageBlock::Style::bullet},
        {tr("Numbered List"), QStringLiteral("list.number"), PageBlock::Style::number},
        {tr("Quote"), QStringLiteral("text.quote"), PageBlock::Style::quote},
    };
}

std::vector<kit::TextRange> PageEditor::textPieces(const kit::AttributedText& text)
{
    std::vector<kit::TextRange> pieces;
    const QString& characters = text.text();
    int start = -1;
    const auto close = [&](int at) {
        if (start >= 0 && at > start)
            pieces.push_back({start, at - start});
        start = -1;
    };
    int at = 0;
    for (const kit::AttributedText::Run& run : text.runs()) {
        const auto kind = run.attributes.find(keys::kind);
        const bool onText = kind != run.attributes.end() && kind->second.typeId() == QMetaType::QString
            && kind->second.toString() == QStringLiteral("text");
        for (int end = at + run.length; at < end; ++at) {
            const QChar c = characters[at];
            if (!onText || c == u'\n' || c == QChar::ObjectReplacementCharacter)
                close(at);
            else if (start < 0)
                start = at;
        }
    }
    close(at);
    return pieces;
}

// Runs and pieces both go in text order: one walk over the two.
bool PageEditor::isMarkOn(PageMark::Name mark, const kit::AttributedText& text)
{
    const std::vector<kit::TextRange> pieces = textPieces(text);
    if (pieces.empty())
        return false;
    const QString& key = PageLineText::markKey(mark);
    std::size_t piece = 0;
    int runStart = 0;
    for (const kit::AttributedText::Run& run : text.runs()) {
        const kit::TextRange range{runStart, run.length};
        runStart += run.length;
        while (piece < pieces.size() && pieces[piece].end() <= range.location)
            ++piece;
        if (piece == pieces.size())
            break;
        const auto value = run.attributes.find(key);
        const bool marked = value != run.attributes.end() && isMarked(value->second);
        if (!marked && overlaps(pieces[piece], range))
            return false;
    }
    return true;
}

std::optional<kit::AttributedText> PageEditor::toggling(PageMark::Name mark, const kit::AttributedText& text)
{
    const std::vector<kit::TextRange> pieces = textPieces(text);
    if (pieces.empty())
        return std::nullopt;
    const QVariant value = isMarkOn(mark, text) ? QVariant() : QVariant(true);
    kit::AttributedText copy = text;
    for (const kit::TextRange& piece : pieces)
        copy.setAttribute(PageLineText::markKey(mark), value, piece);
    return copy;
}

// Only the mark's attribute changes: the characters, embeds and their
// widgets stay, which keeps a toggle over a long selection quick.
void PageEditor::toggleMark(PageMark::Name mark)
{
    const kit::TextRange selection = textView_->selectedRange();
    if (selection.length == 0 || selection.end() > storage_->length() || textView_->isComposing())
        return;
    const kit::AttributedText selected = storage_->attributedText(selection);
    const std::vector<kit::TextRange> pieces = textPieces(selected);
    if (pieces.empty())
        return;
    const QVariant value = isMarkOn(mark, selected) ? QVariant() : QVariant(true);
    std::vector<MarkRun> runs;
    for (const kit::TextRange& piece : pieces)
        runs.push_back({{selection.location + piece.location, piece.length}, value});
    const kit::TextRange span{runs.front().range.location, runs.back().range.end() - runs.front().range.location};
    // A scripted step turns the grouping by event off and keeps one group
    // open over all it does; it is never split.
    if (undo_->groupsByEvent())
        undo_->closeStep();
    registerSelection(selection, true);
    writeMarks(PageLineText::markKey(mark), runs, span);
    registerSelection(selection, false);
    textView_->setSelectedRange(selection);
    updateFormatBar();
}

// Undoing writes the values the span had, which registers the redo. The
// marks and the looks they give go in one batch, so the document is laid
// out once: the looks are worked out from the lines as marked, which the
// storage tells only after the batch.
void PageEditor::writeMarks(const QString& key, const std::vector<MarkRun>& runs, kit::TextRange span)
{
    std::vector<MarkRun> old{{span, QVariant()}};
    storage_->enumerateAttribute(key, span, [&](const QVariant& value, kit::TextRange run) {
        if (value.isValid())
            old.push_back({run, value});
    });
    // An edit whose lines wait for their restyle makes it a whole one.
    const bool restyleWaits = unstyled_ || restyleAll_;
    const QString all = storage_->text();
    const std::vector<Paragraph> lines = restyleWaits ? std::vector<Paragraph>() : linesAround(span, all);
    std::vector<kit::AttributedText> marked;
    for (const Paragraph& line : lines)
        marked.push_back(storage_->attributedText(line.range));
    for (const MarkRun& run : runs) {
        auto line = std::upper_bound(lines.begin(), lines.end(), run.range.location,
            [](int at, const Paragraph& p) { return at < p.range.location; });
        for (line = line == lines.begin() ? line : line - 1; line != lines.end() && line->range.location < run.range.end();
             ++line) {
            const auto i = std::size_t(line - lines.begin());
            marked[i].setAttribute(key, run.value, {run.range.location - line->range.location, run.range.length});
        }
    }
    programmatic_ = true;
    storage_->beginAttributeBatch();
    for (const MarkRun& run : runs)
        storage_->setAttribute(key, run.value, run.range);
    for (std::size_t i = 0; i < lines.size(); ++i)
        restyleLine(lines[i], all, marked[i]);
    storage_->endAttributeBatch();
    programmatic_ = false;
    undo_->registerUndo(this, [this, key, old, span] { writeMarks(key, old, span); });
    if (restyleWaits) {
        restyleAll_ = true;
        restyleEdited();
    } else {
        textView_->viewport()->update();
    }
    updateTypingAttributes();
    trackChanges();
}

// Runs from the last to the first: a run's rewrite keeps its length, so
// the lines before it stay where they were read.
void PageEditor::applyStyle(std::optional<PageBlock::Style> style)
{
    const kit::TextRange selection = textView_->selectedRange();
    if (textView_->isComposing())
        return;
    const std::vector<std::vector<std::size_t>> runs = touchedRuns(paragraphs(nullptr, true), selection);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        restyleRun(run->front(), run->back(), style, selection);
    textView_->setSelectedRange(selection);
    updateFormatBar();
}

// The run becomes one block; the rest of its old block after it becomes a
// block of its own with its old style, the part before keeps its id.
void PageEditor::restyleRun(std::size_t first, std::size_t last, const std::optional<PageBlock::Style>& style,
    kit::TextRange selection)
{
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    const ParagraphInfo info{PageLineText::newID(), PageBlock::Kind::text, style, std::nullopt};
    kit::AttributedText text = blockText(first, last + 1, lines, info);
    std::size_t end = last + 1;
    const QString& block = lines[last].info->block;
    // The empty last line follows its line by rule, not by its id.
    while (end < lines.size() && lines[end].info && lines[end].info->block == block && lines[end].enclosing.length > 0)
        ++end;
    if (end > last + 1)
        text.append(blockText(last + 1, end, lines,
            {PageLineText::newID(), PageBlock::Kind::text, lines[last + 1].info->style, std::nullopt}));
    const int start = lines[first].enclosing.location;
    const kit::TextRange range{start, lines[end - 1].enclosing.end() - start};
    replaceKeepingSelection(range, text, selection, range.length == 0 ? std::optional(info) : std::nullopt);
}

void PageEditor::replaceKeepingSelection(kit::TextRange range, const kit::AttributedText& text,
    kit::TextRange selection, const std::optional<ParagraphInfo>& trailing)
{
    if (undo_->groupsByEvent())
        undo_->closeStep();
    registerSelection(selection, true);
    replace(range, text, std::nullopt, trailing);
    registerSelection(selection, false);
    textView_->setSelectedRange(selection);
}

// Undo runs a step's entries last to first, redo likewise over the entries
// the undo registered: the entry before the replacement selects after an
// undo, the one after it selects after a redo.
void PageEditor::registerSelection(kit::TextRange selection, bool selects)
{
    undo_->registerUndo(this, [this, selection, selects] {
        registerSelection(selection, !selects);
        if (selects && selection.end() <= storage_->length()) {
            textView_->setSelectedRange(selection);
            // The same range selected again tells the bar nothing.
            updateFormatBar();
        }
    });
}

PageFormatBar& PageEditor::formatBar()
{
    if (!formatBar_)
        formatBar_ = new PageFormatBar(*this);
    return *formatBar_;
}

void PageEditor::updateFormatBar()
{
    formatBar().update();
}

} // namespace tf::app
