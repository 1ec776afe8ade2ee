// Text changes of the storage: programmatic replacement as one undo step,
// and the undo of edits a text view makes, one step per typed word.
#include "kit/text/TextStorage.h"

#include "kit/text/TextFormatKeys.h"
#include "kit/actions/UndoManager.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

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

} // namespace

TextRange TextStorage::widenedToScalars(TextRange range) const
{
    const QString all = text();
    int start = range.location;
    int end = range.end();
    if (start > 0 && start < all.size() && all[start].isLowSurrogate() && all[start - 1].isHighSurrogate())
        --start;
    if (end > 0 && end < all.size() && all[end].isLowSurrogate() && all[end - 1].isHighSurrogate())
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

// Puts `text` in place of `range`. A block takes the paragraph style of the
// inserted text when the insertion covers its start or its end; a
// paragraph only partly rewritten keeps its own.
void TextStorage::write(TextRange range, const AttributedText& text)
{
    Programmatic guard(*this);
    QTextCursor cursor(document_);
    cursor.beginEditBlock();
    cursor.setPosition(range.location);
    cursor.setPosition(range.end(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    int offset = 0;
    for (const AttributedText::Run& run : text.runs()) {
        cursor.insertText(text.text().mid(offset, run.length), formatOf(run));
        offset += run.length;
    }
    const int insertedEnd = range.location + text.length();
    for (QTextBlock block = document_->findBlock(range.location);
         block.isValid() && block.position() <= insertedEnd && !text.isEmpty(); block = block.next()) {
        const int blockStart = block.position();
        const int blockEnd = blockStart + block.length() - 1;
        const bool coversStart = blockStart >= range.location;
        const bool coversEnd = blockEnd < insertedEnd || (blockEnd == insertedEnd && !block.next().isValid());
        if (!coversStart && !coversEnd)
            continue;
        const int from = std::max(blockStart, range.location) - range.location;
        const int to = std::min(blockEnd + 1, insertedEnd) - range.location;
        if (from >= to)
            continue;
        const AttributedText::Run* run = text.runAt(coversEnd ? to - 1 : from);
        applyParagraphStyle(blockStart, run->paragraph);
    }
    cursor.endEditBlock();
}

void TextStorage::setAttributedText(const AttributedText& text)
{
    typing_.reset();
    const int before = length();
    write({0, before}, text);
    emit edited({0, text.length()}, text.length() - before, true);
}

std::optional<TextRange> TextStorage::replace(TextRange range, const AttributedText& text)
{
    if (range.location < 0 || range.length < 0 || range.end() > length())
        return std::nullopt;
    const TextRange widened = widenedToScalars(range);
    const AttributedText old = attributedText(widened);
    typing_.reset();
    write(widened, text);
    if (undo_) {
        const TextRange written{widened.location, text.length()};
        undo_->registerUndo(this, [this, written, old] { replace(written, old); });
    }
    emit edited({widened.location, text.length()}, text.length() - widened.length, true);
    return widened;
}

// Keeps the shadow in step with the document and records what a text view
// changed. Qt may report a wider range than changed, or one past the end;
// the length change fixes how much was removed.
void TextStorage::documentChanged(int position, int removed, int added)
{
    const int now = length();
    position = std::clamp(position, 0, std::min(now, shadow_.length()));
    added = std::clamp(added, 0, now - position);
    removed = added - (now - shadow_.length());
    if (removed < 0 || position + removed > shadow_.length()) {
        position = 0;
        removed = shadow_.length();
        added = now;
    }
    AttributedText before = shadow_.slice({position, removed});
    AttributedText after = attributedText({position, added});
    AttributedText updated = shadow_.slice({0, position});
    updated.append(after);
    updated.append(shadow_.slice({position + removed, shadow_.length() - position - removed}));
    shadow_ = std::move(updated);
    if (isProgrammatic() || before == after)
        return;
    // Only the characters that differ are the edit.
    int head = 0;
    while (head < before.length() && head < after.length() && before.slice({head, 1}) == after.slice({head, 1}))
        ++head;
    int tail = 0;
    while (tail < before.length() - head && tail < after.length() - head
        && before.slice({before.length() - tail - 1, 1}) == after.slice({after.length() - tail - 1, 1}))
        ++tail;
    before = before.slice({head, before.length() - head - tail});
    after = after.slice({head, after.length() - head - tail});
    recordTyping(position + head, before, after);
    emit edited({position + head, after.length()}, after.length() - before.length(),
        before.text() != after.text());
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
