/*
 * Edits a document in which a chip is one U+FFFC character whose format holds its value, title and
 * editing text, so the document is the only store of the content. Return, a comma, a taken
 * completion and pasted pieces all lead to tokenize, which offers a plain run to reader_ and
 * overwrites it when a chip comes back. Text changes run refreshCompletions, which does nothing
 * while quiet_ is set. Lookups walk the blocks and fragments afresh, so a chip's index or position
 * holds only until the next edit.
 */
#include "kit/tokens/TokenEdit.h"

#include "kit/tokens/TokenChipRenderer.h"
#include "kit/tokens/TokenCompletionList.h"
#include "kit/tokens/TokenEditAccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace tf::kit {

namespace {

constexpr qreal documentMargin = 2;

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// True for a key that yields a printable character without Ctrl, Alt or Meta. Shift is not
// excluded, so capitals count as typing, while Backspace, whose text is not printable, goes on to
// QTextEdit.
bool isTyping(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !event.text().isEmpty() && event.text().front().isPrint() && !(event.modifiers() & commands);
}

} // namespace

TokenEdit::TokenEdit(QWidget* parent) : QTextEdit(parent), list_(new TokenCompletionList(this))
{
    TokenEditAccessible::install();
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    configureDocument(*document());
    // The renderer asks while painting, so a chip's look follows the current selection and no flag
    // has to be kept up to date.
    TokenChipRenderer::install(*document(), [this](int position) { return chipSelected(position); });
    connect(this, &QTextEdit::textChanged, this, &TokenEdit::refreshCompletions);
    connect(list_, &TokenCompletionList::picked, this, &TokenEdit::takeCompletion);
}

TokenEdit::~TokenEdit() = default;

// Shared by the editor and the scratch documents of heightFor and firstBaseline, so that what they
// measure has the same margin as what the editor shows.
void TokenEdit::configureDocument(QTextDocument& document)
{
    document.setDocumentMargin(documentMargin);
}

QTextCharFormat TokenEdit::chipFormat(const Chip& chip)
{
    QTextCharFormat format;
    format.setObjectType(TokenChipRenderer::objectType);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    format.setProperty(TokenChipRenderer::titleProperty, chip.title);
    format.setProperty(TokenChipRenderer::editingProperty, chip.editingText);
    format.setProperty(TokenChipRenderer::valueProperty, chip.value);
    return format;
}

// The inverse of chipFormat; both must use the same properties. The object type alone marks a
// format as a chip's, so code that walks the text also checks for chipCharacter.
std::optional<TokenEdit::Chip> TokenEdit::chipOf(const QTextCharFormat& format)
{
    if (format.objectType() != TokenChipRenderer::objectType) {
        return std::nullopt;
    }
    return Chip{format.property(TokenChipRenderer::valueProperty), format.stringProperty(TokenChipRenderer::titleProperty),
        format.stringProperty(TokenChipRenderer::editingProperty)};
}

QList<TokenEdit::Item> TokenEdit::items() const
{
    QList<Item> out;
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const std::optional<Chip> chip = chipOf(fragment.charFormat());
            // Neighbouring chips with equal formats can share one fragment, so the walk goes
            // character by character: a fragment of two U+FFFC gives two items. Plain text
            // collects across fragments until a chip or the end of the document flushes it.
            for (const QChar c : fragment.text()) {
                if (chip && c == chipCharacter) {
                    if (!text.isEmpty()) {
                        out.append({std::nullopt, text});
                        text.clear();
                    }
                    out.append({chip, {}});
                } else {
                    text.append(c);
                }
            }
        }
    }
    if (!text.isEmpty()) {
        out.append({std::nullopt, text});
    }
    return out;
}

void TokenEdit::setItems(const QList<Item>& items)
{
    quiet_ = true;
    QTextCursor cursor(document());
    // The edit block makes the replacement one undo step and holds the change notification back
    // until endEditBlock, which therefore has to run while quiet_ is still set.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    for (const Item& item : items) {
        if (item.chip) {
            cursor.insertText(QString(QChar(chipCharacter)), chipFormat(*item.chip));
        } else {
            cursor.insertText(item.text, QTextCharFormat());
        }
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    list_->present({}, {});
    quiet_ = false;
}

QString TokenEdit::editorText() const
{
    return toPlainText();
}

int TokenEdit::chipCount() const
{
    int count = 0;
    for (const Item& item : items()) {
        count += item.chip ? 1 : 0;
    }
    return count;
}

std::optional<TokenEdit::Chip> TokenEdit::chipAt(int index) const
{
    const std::optional<int> position = chipPosition(index);
    if (!position) {
        return std::nullopt;
    }
    QTextCursor cursor(document());
    // A cursor reports the format of the character before it, so a chip at position 7 is read from
    // position 8.
    cursor.setPosition(*position + 1);
    return chipOf(cursor.charFormat());
}

std::optional<int> TokenEdit::chipPosition(int index) const
{
    int seen = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!chipOf(fragment.charFormat())) {
                continue;
            }
            const QString text = fragment.text();
            for (int i = 0; i < text.size(); ++i) {
                // The character test comes first, so seen grows only at chips. With "a", chip,
                // "b", chip, index 1 gives position 3; a negative index or one past the last chip
                // never matches and ends in nullopt.
                if (text[i] == chipCharacter && seen++ == index) {
                    return fragment.position() + i;
                }
            }
        }
    }
    return std::nullopt;
}

QRect TokenEdit::chipRect(int index) const
{
    const std::optional<int> position = chipPosition(index);
    if (!position) {
        return {};
    }
    QTextCursor cursor(document());
    cursor.setPosition(*position);
    // The caret's rectangles on both sides of the chip give its left edge, width and height. They
    // are in viewport coordinates, hence the translation at the end.
    const QRect before = cursorRect(cursor);
    cursor.setPosition(*position + 1);
    const QRect after = cursorRect(cursor);
    const QRect inViewport(before.left(), before.top(), std::max(after.left() - before.left(), 1), before.height());
    return inViewport.translated(viewport()->pos());
}

QStringList TokenEdit::completions() const
{
    return list_->isVisible() ? list_->rows() : QStringList();
}

int TokenEdit::selectedCompletion() const
{
    return list_->selectedRow();
}

int TokenEdit::heightFor(const QStringList& titles, const QFont& font, int width)
{
    QTextDocument document;
    document.setDefaultFont(font);
    configureDocument(document);
    // Nothing is painted from this document, so the renderer needs no selection function; only
    // intrinsicSize matters here.
    TokenChipRenderer::install(document, {});
    document.setTextWidth(width);
    QTextCursor cursor(&document);
    // An empty editor is as high as a line of chips.
    for (const QString& title : titles.isEmpty() ? QStringList{QString()} : titles) {
        cursor.insertText(QString(QChar(chipCharacter)), chipFormat({{}, title, {}}));
    }
    // Rounds up so that the last line is not cut: 41.2 becomes 42.
    return static_cast<int>(std::ceil(document.documentLayout()->documentSize().height()));
}

int TokenEdit::firstBaseline(const QFont& font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    configureDocument(document);
    TokenChipRenderer::install(document, {});
    document.setTextWidth(300);
    QTextCursor(&document).insertText(QString(QChar(chipCharacter)), chipFormat({{}, QStringLiteral("Wg"), {}}));
    // Asking for the size forces the layout, without which the block would have no line to read
    // below.
    document.documentLayout()->documentSize();
    const QTextBlock block = document.begin();
    const QTextLine line = block.layout()->lineAt(0);
    const qreal top = document.documentLayout()->blockBoundingRect(block).top();
    // A block top of 2, a line at 0 and an ascent of 13.6 give 15.6, returned as 16.
    return static_cast<int>(std::lround(top + line.y() + line.ascent()));
}

QTextCursor TokenEdit::runAroundCaret() const
{
    // The plain text has one character per document position, so its indexes serve as cursor
    // positions. In "x", chip, "abc", chip with the caret after "b", start is 2 and end is 5.
    // Between two adjacent chips both are equal and the run is empty.
    const QString text = toPlainText();
    const int caret = textCursor().position();
    int start = caret;
    while (start > 0 && text[start - 1] != chipCharacter) {
        --start;
    }
    int end = caret;
    while (end < text.size() && text[end] != chipCharacter) {
        ++end;
    }
    QTextCursor run(document());
    run.setPosition(start);
    run.setPosition(end, QTextCursor::KeepAnchor);
    return run;
}

bool TokenEdit::tokenizeRun()
{
    return tokenize(runAroundCaret());
}

// Expects the text to convert as the cursor's selection. Blank text, a missing reader or a reader
// that returns nothing leaves the document and the list as they were.
bool TokenEdit::tokenize(QTextCursor run)
{
    if (!reader_ || run.selectedText().trimmed().isEmpty()) {
        return false;
    }
    const std::optional<Chip> chip = reader_(run.selectedText());
    if (!chip) {
        return false;
    }
    quiet_ = true;
    // Inserting replaces the selected run and leaves the cursor behind the chip, which is where
    // the caret goes next.
    run.insertText(QString(QChar(chipCharacter)), chipFormat(*chip));
    setTextCursor(run);
    quiet_ = false;
    list_->present({}, {});
    return true;
}

void TokenEdit::keyPressEvent(QKeyEvent* event)
{
    // selectedRow is -1 while the list is hidden, so this one test covers both visibility and
    // selection.
    const bool listShown = list_->selectedRow() >= 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (listShown) {
            takeCompletion(list_->selectedRow());
        } else if (!tokenizeRun()) {
            // Nothing to make a chip of: the window's default button.
            event->ignore();
            return;
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        if (listShown) {
            list_->present({}, {});
            event->accept();
            return;
        }
        // An ignored key goes on to the parent widget, so Escape can still act there when no list
        // is open.
        event->ignore();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (listShown) {
            list_->moveSelection(event->key() == Qt::Key_Up ? -1 : 1);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (event->text() == QStringLiteral(",")) {
        // The result does not matter here: the comma is consumed and never inserted, even when the
        // run stays text.
        tokenizeRun();
        event->accept();
        return;
    }
    if (isTyping(*event)) {
        // Typed text never takes the format of a chip beside it.
        QTextCursor cursor = textCursor();
        cursor.insertText(event->text(), QTextCharFormat());
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TokenEdit::takeCompletion(int row)
{
    const QStringList rows = list_->rows();
    if (row < 0 || row >= rows.size()) {
        return;
    }
    // The row replaces the whole run, including any text after the caret.
    QTextCursor run = runAroundCaret();
    quiet_ = true;
    run.insertText(rows[row], QTextCharFormat());
    // After the insertion the cursor stands behind the row's text with nothing selected. Moving
    // back by its length selects it for tokenize: four characters inserted at 2 end at 6, and the
    // selection then spans 2 to 6.
    run.setPosition(run.position() - static_cast<int>(rows[row].size()), QTextCursor::KeepAnchor);
    quiet_ = false;
    // On success tokenize has closed the list itself; otherwise the row stays as plain text and
    // the list is closed here.
    if (!tokenize(run)) {
        list_->present({}, {});
    }
}

void TokenEdit::refreshCompletions()
{
    // A change made while the focus is elsewhere must not open a window, nor must the editor's own
    // writes.
    if (quiet_ || !hasFocus() || !completer_) {
        return;
    }
    QTextCursor run = runAroundCaret();
    // Narrows the run to the part before the caret: with the caret in the middle of "abcd", the
    // completer gets "ab".
    run.setPosition(run.selectionStart());
    run.setPosition(textCursor().position(), QTextCursor::KeepAnchor);
    const QString typed = run.selectedText();
    const QStringList found = typed.trimmed().isEmpty() ? QStringList() : completer_(typed);
    // cursorRect is relative to the viewport and mapToGlobal expects widget coordinates, so the
    // viewport's position is added. The list hangs 2 pixels below the caret.
    list_->present(found, mapToGlobal(cursorRect().bottomLeft() + viewport()->pos() + QPoint(0, 2)));
}

bool TokenEdit::chipSelected(int position) const
{
    const QTextCursor cursor = textCursor();
    // The end is exclusive: a selection from 3 to 5 covers the characters at 3 and 4.
    return cursor.hasSelection() && position >= cursor.selectionStart() && position < cursor.selectionEnd();
}

std::optional<int> TokenEdit::chipUnder(const QPoint& point) const
{
    const int count = chipCount();
    for (int i = 0; i < count; ++i) {
        if (chipRect(i).contains(point)) {
            return i;
        }
    }
    return std::nullopt;
}

void TokenEdit::mousePressEvent(QMouseEvent* event)
{
    const std::optional<int> chip = event->button() == Qt::LeftButton ? chipUnder(event->position().toPoint())
                                                                       : std::nullopt;
    if (!chip) {
        QTextEdit::mousePressEvent(event);
        return;
    }
    // A click selects the whole chip.
    QTextCursor cursor(document());
    cursor.setPosition(*chipPosition(*chip));
    cursor.setPosition(cursor.position() + 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    setFocus(Qt::MouseFocusReason);
    // A chip's fill depends on the selection, so both the chip that gained it and any that lost it
    // need repainting.
    viewport()->update();
    event->accept();
}

void TokenEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    const std::optional<int> index = chipUnder(event->position().toPoint());
    if (!index) {
        QTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    // Read before the insertion below, which replaces the chip and its format.
    const std::optional<Chip> chip = chipAt(*index);
    QTextCursor cursor(document());
    cursor.setPosition(*chipPosition(*index));
    cursor.setPosition(cursor.position() + 1, QTextCursor::KeepAnchor);
    // quiet_ is not set, so the restored text can bring up completions just as typing does.
    cursor.insertText(chip->editingText, QTextCharFormat());
    setTextCursor(cursor);
    event->accept();
}

void TokenEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    list_->present({}, {});
    // Switching to another window or opening a popup, such as a context menu, only interrupts the
    // editing; leaving by Tab or by a click on another control ends it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        emit editingEnded();
    }
}

void TokenEdit::hideEvent(QHideEvent* event)
{
    // The list is a window of its own and would not vanish with the editor.
    list_->present({}, {});
    QTextEdit::hideEvent(event);
}

bool TokenEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void TokenEdit::insertFromMimeData(const QMimeData* source)
{
    insertTyped(source->text());
}

// Every piece that a "," or a line break ends becomes a chip as if typed;
// the last piece stays as typed text.
void TokenEdit::insertTyped(const QString& text)
{
    QTextCursor cursor = textCursor();
    // Groups the whole paste into one undo step.
    cursor.beginEditBlock();
    QString piece;
    for (const QChar c : text) {
        if (c != u',' && !isLineBreak(c)) {
            piece.append(c);
            continue;
        }
        cursor.insertText(piece, QTextCharFormat());
        piece.clear();
        // tokenizeRun works from the editor's caret, so the local cursor is written back before
        // the call and fetched again after it. With a reader that takes both pieces, "ab,cd,ef"
        // leaves two chips and the text "ef".
        setTextCursor(cursor);
        tokenizeRun();
        cursor = textCursor();
    }
    cursor.insertText(piece, QTextCharFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
}

QMimeData* TokenEdit::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    QStringList pieces;
    QString text;
    QTextCursor cursor(document());
    for (int position = selection.selectionStart(); position < selection.selectionEnd(); ++position) {
        cursor.setPosition(position + 1);
        const std::optional<Chip> chip = document()->characterAt(position) == chipCharacter
            ? chipOf(cursor.charFormat())
            : std::nullopt;
        if (!chip) {
            text.append(document()->characterAt(position));
            continue;
        }
        if (!text.trimmed().isEmpty()) {
            pieces.append(text.trimmed());
        }
        text.clear();
        // Chips are copied as editing text and joined with ", ", which insertTyped splits again on
        // pasting. A chip "one", the text " x " and a chip "two" give "one, x, two".
        pieces.append(chip->editingText);
    }
    if (!text.trimmed().isEmpty()) {
        pieces.append(text.trimmed());
    }
    auto* data = new QMimeData;
    data->setText(pieces.join(QStringLiteral(", ")));
    return data;
}

} // namespace tf::kit
