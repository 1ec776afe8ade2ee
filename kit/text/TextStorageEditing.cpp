// Text changes of the storage: programmatic replacement as one undo step,
// and the undo of edits a text view makes, one step per typed word.
#include "kit/text/TextStorage.h"

#include "kit/text/BlockFormatRuns.h"
#include "kit/text/DeferredLayout.h"
#include "kit/text/TextFormatKeys.h"
#include "kit/actions/UndoManager.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace tf::kit {

namespace keys = textFormatKeys;

// The edits of a text view since the step began: `removed` stood where the
// `inserted` characters from `start` now stand.
struct TextStorage::TypingRun {
    int start = 0;
    int inserted = 0;
    AttributedText removed;
    bool endsInSpace = false;
};

namespace {

bool endsInSpace(const AttributedText& text)
{
    return !text.isEmpty() && text.text().back().isSpace();
}

bool startsWord(const AttributedText& text)
{
    return !text.isEmpty() && !text.text().front().isSpace();
}

AttributedText joined(const AttributedText& a, const AttributedText& b)
{
    AttributedText result = a;
    result.append(b);
    return result;
}

int blocksIn(const AttributedText& text)
{
    return 1 + int(std::count_if(text.text().begin(), text.text().end(), [](QChar c) { return keys::breaksBlock(c); }));
}

} // namespace

TextRange TextStorage::widenedToScalars(TextRange range) const
{
    // A pair never straddles a block end, so Qt's raw characters tell.
    const auto splitsPair = [this](int at) {
        return at > 0 && at < length() && document_->characterAt(at).isLowSurrogate()
            && document_->characterAt(at - 1).isHighSurrogate();
    };
    int start = range.location;
    int end = range.end();
    if (splitsPair(start))
        --start;
    if (splitsPair(end))
        ++end;
    return {start, end - start};
}

QTextCharFormat TextStorage::formatOf(const AttributedText::Run& run) const
{
    QTextCharFormat format;
    keys::applyAttributes(format, run.attributes);
    if (run.attachment) {
        format.setObjectType(keys::attachmentObject);
        format.setProperty(keys::attachmentProperty, QVariant::fromValue(run.attachment));
    }
    return format;
}

// Each breaking character ends a block of its own, as Qt's insertion has
// it but for "\r\n", which it reads as one block end: a line feed after a
// carriage return starts the next insertion.
void TextStorage::insertRun(QTextCursor& cursor, const QString& text, const QTextCharFormat& format)
{
    qsizetype from = 0;
    for (qsizetype i = text.indexOf(u"\r\n"); i >= 0; i = text.indexOf(u"\r\n", i + 1)) {
        cursor.insertText(text.mid(from, i + 1 - from), format);
        from = i + 1;
    }
    cursor.insertText(from == 0 ? text : text.mid(from), format);
}

// Puts `text` in place of `range`. A block takes the paragraph style of the
// inserted text when the insertion covers its start or its end; a
// paragraph only partly rewritten keeps its own.
void TextStorage::write(TextRange range, const AttributedText& text, const RunDisplay& display, int shown)
{
    Programmatic guard(*this);
    // The block shadow learns from this which character each new block end is.
    written_ = Written{range.location, text.text(), std::nullopt};
    const bool whole = range.location == 0 && range.length == length();
    QTextCursor cursor(document_);
    cursor.beginEditBlock();
    if (whole) {
        // Emptied inside the edit, the document reports one change that is
        // all of it, which Qt lays out lazily (what is shown first); a
        // removal and an insertion would be laid out whole, at once.
        document_->clear();
    } else {
        cursor.setPosition(range.location);
        cursor.setPosition(range.end(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Past the lines shown first, looks would be written twice.
    // Which texts wait does not hang on how many lines show at once.
    const bool defer = shown > 0 && !deferred_->isPending() && DeferredLayout::defers(blocksIn(text), shownLines);
    const int lookedBlocks = defer ? shown : std::numeric_limits<int>::max();
    int offset = 0;
    // Blocks only grow in number: once past the looked ones, the cursor's
    // block is not asked again.
    bool looked = bool(display);
    for (const AttributedText::Run& run : text.runs()) {
        QTextCharFormat format = formatOf(run);
        looked = looked && (lookedBlocks == std::numeric_limits<int>::max() || cursor.blockNumber() < lookedBlocks);
        if (looked)
            keys::applyDisplay(format, display(run));
        // Read in place: the document copies what it takes.
        insertRun(cursor, QString::fromRawData(text.text().constData() + offset, run.length), format);
        offset += run.length;
    }
    const int insertedEnd = range.location + text.length();
    // The blocks come in order, so the run of each is found walking on.
    std::size_t runIndex = 0;
    int runStart = 0;
    const auto runAt = [&](int at) {
        while (runIndex + 1 < text.runs().size() && at >= runStart + text.runs()[runIndex].length)
            runStart += text.runs()[runIndex++].length;
        return &text.runs()[runIndex];
    };
    // A block takes what its format and the style of its run make of it,
    // the same as the block before when both are.
    BlockFormatRuns styled;
    std::pair<int, const ParagraphStyle*> styledFrom{-1, nullptr};
    QTextBlockFormat format;
    // The blocks of a whole text are all written here: each takes its
    // margins in the same pass, and the document's blocks are walked once.
    const bool settles = whole && !text.isEmpty();
    QTextBlockFormat previous;
    QTextBlockFormat settled;
    // Which format `settled` was worked out from: the styled format's
    // making, the previous block's, and whether the block is the last.
    std::tuple<int, int, bool> settledFrom{-1, -1, false};
    int making = 0;
    int previousMaking = -1;
    // Each block starts where the one before ends: a block's position is
    // a walk of the document's fragments.
    QTextBlock block = document_->findBlock(range.location);
    for (int blockStart = block.position(); block.isValid() && blockStart <= insertedEnd && !text.isEmpty();
         blockStart += block.length(), block = block.next()) {
        const int blockEnd = blockStart + block.length() - 1;
        const bool coversStart = blockStart >= range.location;
        const bool coversEnd = blockEnd < insertedEnd || (blockEnd == insertedEnd && !block.next().isValid());
        const int from = std::max(blockStart, range.location) - range.location;
        const int to = std::min(blockEnd + 1, insertedEnd) - range.location;
        const bool takesStyle = (coversStart || coversEnd) && from < to;
        if (takesStyle) {
            const AttributedText::Run* run = runAt(coversEnd ? to - 1 : from);
            if (block.blockFormatIndex() != styledFrom.first || !styledFrom.second
                || !(*styledFrom.second == run->paragraph)) {
                format = block.blockFormat();
                keys::applyParagraphStyle(format, run->paragraph);
                styledFrom = {block.blockFormatIndex(), &run->paragraph};
                ++making;
            }
        }
        if (!settles) {
            if (takesStyle)
                styled.take(block, format);
            continue;
        }
        // A block that keeps its format is worked out on its own.
        const int own = takesStyle ? making : -1;
        const bool last = !block.next().isValid();
        const std::tuple key{own, previousMaking, last};
        if (own < 0 || previousMaking < 0 || key != settledFrom) {
            settled = takesStyle ? format : block.blockFormat();
            keys::settleMargins(settled, block.previous().isValid() ? &previous : nullptr, last);
            settledFrom = key;
        }
        previous = takesStyle ? format : block.blockFormat();
        previousMaking = own;
        styled.take(block, settled);
    }
    styled.finish();
    if (!settles)
        settleSpacing(range.location, insertedEnd);
    if (defer)
        deferred_->defer(0, document_->blockCount() - 1, shown);
    if (whole)
        written_->blocks = blocksOf(text);
    cursor.endEditBlock();
    written_.reset();
}

void TextStorage::setAttributedText(const AttributedText& text)
{
    typing_.reset();
    const int before = length();
    write({0, before}, text);
    emit edited({0, text.length()}, text.length() - before, true);
}

// The lines left for a later layout take no looks from `display`: their
// owner writes them right before they are shown.
void TextStorage::load(const AttributedText& text, const RunDisplay& display, int shown)
{
    typing_.reset();
    const int before = length();
    write({0, before}, text, display, std::clamp(shown, 1, shownLines));
    emit edited({0, text.length()}, text.length() - before, true);
}

std::optional<TextRange> TextStorage::replace(TextRange range, const AttributedText& text)
{
    return replace(range, text, RunDisplay());
}

std::optional<TextRange> TextStorage::replace(TextRange range, const AttributedText& text, const RunDisplay& display)
{
    if (range.location < 0 || range.length < 0 || range.end() > length())
        return std::nullopt;
    const TextRange widened = widenedToScalars(range);
    const AttributedText old = attributedText(widened);
    typing_.reset();
    write(widened, text, display);
    if (undo_) {
        const TextRange written{widened.location, text.length()};
        undo_->registerUndo(this, [this, written, old] { replace(written, old); });
    }
    emit edited({widened.location, text.length()}, text.length() - widened.length, true);
    return widened;
}

// The new lines copy the margins of the line they broke, which are worked
// out from the neighbours: set right before the edit ends, the layout
// never sees the copies, nor the lines it leaves for later.
void TextStorage::insertTyped(QTextCursor& cursor, const QString& text)
{
    cursor.beginEditBlock();
    const int start = cursor.selectionStart();
    const int first = document_->findBlock(start).blockNumber();
    cursor.insertText(text);
    settleSpacing(start, cursor.position());
    deferred_->defer(first, cursor.blockNumber(), shownLines);
    cursor.endEditBlock();
}

void TextStorage::recordTyping(int position, const AttributedText& removed, const AttributedText& inserted)
{
    if (!undo_ || !undo_->isUndoRegistrationEnabled() || extendTyping(position, removed, inserted))
        return;
    auto run = std::make_shared<TypingRun>(TypingRun{position, inserted.length(), removed, endsInSpace(inserted)});
    typing_ = run;
    registeringTyping_ = true;
    undo_->registerUndo(this, [this, run] { replace({run->start, run->inserted}, run->removed); });
    registeringTyping_ = false;
}

// Folds an edit into the word being typed: more characters after it (until
// a word starts after a space), or deleting backwards or forwards from it.
bool TextStorage::extendTyping(int position, const AttributedText& removed, const AttributedText& inserted)
{
    if (!typing_)
        return false;
    TypingRun& run = *typing_;
    const int runEnd = run.start + run.inserted;
    if (removed.isEmpty() && position == runEnd && !(run.endsInSpace && startsWord(inserted))) {
        run.inserted += inserted.length();
        run.endsInSpace = endsInSpace(inserted);
        return true;
    }
    if (!inserted.isEmpty())
        return false;
    if (position >= run.start && position + removed.length() == runEnd) {
        run.inserted -= removed.length();
        return true;
    }
    if (run.inserted == 0 && position + removed.length() == run.start) {
        run.removed = joined(removed, run.removed);
        run.start = position;
        return true;
    }
    if (run.inserted == 0 && position == run.start) {
        run.removed = joined(run.removed, removed);
        return true;
    }
    return false;
}

} // namespace tf::kit
