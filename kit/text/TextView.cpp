#include "kit/text/TextView.h"

#include "kit/text/TextAttachmentRenderer.h"
#include "kit/text/TextFormatKeys.h"
#include "kit/text/TextStorage.h"
#include "kit/actions/UndoManager.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace tf::kit {

namespace {

// A carriage return, alone or before a line feed, enters as a line feed.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool isReturn(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers others = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && others == Qt::NoModifier;
}

bool isDeletion(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete || event.matches(QKeySequence::Cut)
        || event.matches(QKeySequence::DeleteStartOfWord) || event.matches(QKeySequence::DeleteEndOfWord)
        || event.matches(QKeySequence::DeleteEndOfLine);
}

// What a key types, or nothing for keys that type no text.
QString typedText(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\t' || c == u'\r' || c.category() != QChar::Other_Control;
    });
    return printable ? text : QString();
}

} // namespace

TextView::TextView(TextStorage& storage, QWidget* parent) : QTextEdit(parent), storage_(storage)
{
    setDocument(storage_.document());
    setAcceptRichText(false);
    renderer_ = new TextAttachmentRenderer([this](const TextAttachment& a) { return embedWidget(a) != nullptr; }, this);
    document()->documentLayout()->registerHandler(textFormatKeys::attachmentObject, renderer_);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TextView::selectionMoved);
    connect(this, &QTextEdit::selectionChanged, this, &TextView::selectionMoved);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this,
        [this] { scheduleEmbedLayout(); });
}

TextView::~TextView()
{
    // The document outlives the view: its layout must not call a renderer
    // that is gone.
    if (document() && document()->documentLayout())
        document()->documentLayout()->unregisterHandler(textFormatKeys::attachmentObject, renderer_);
}

void TextView::setBackgroundPainter(BackgroundPainter painter)
{
    backgroundPainter_ = std::move(painter);
    viewport()->update();
}

void TextView::setEmbedProvider(EmbedProvider provider)
{
    embedProvider_ = std::move(provider);
    for (auto& [attachment, widget] : embeds_)
        delete widget.data();
    embeds_.clear();
    layoutEmbeds();
}

void TextView::setAttachmentSizer(std::function<std::optional<QSizeF>(const TextAttachment&, double width)> sizer)
{
    renderer_->setSizer(std::move(sizer));
    document()->markContentsDirty(0, document()->characterCount());
}

void TextView::setAttachmentPainter(std::function<bool(QPainter&, const QRectF&, const TextAttachment&)> painter)
{
    renderer_->setPainter(std::move(painter));
    viewport()->update();
}

TextRange TextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// A new cursor would drop the typing attributes of the caret it replaces:
// the same range keeps its cursor.
void TextView::setSelectedRange(TextRange range)
{
    QTextCursor cursor(document());
    const int length = storage_.length();
    cursor.setPosition(std::clamp(range.location, 0, length));
    cursor.setPosition(std::clamp(range.end(), 0, length), QTextCursor::KeepAnchor);
    const QTextCursor shown = textCursor();
    if (shown.anchor() == cursor.anchor() && shown.position() == cursor.position())
        return;
    setTextCursor(cursor);
}

// Qt tells a moved caret and a changed selection apart; the editor hears
// each new range once.
void TextView::selectionMoved()
{
    const TextRange range = selectedRange();
    if (lastSelection_ == range)
        return;
    lastSelection_ = range;
    emit selectionDidChange(range);
}

// The text edit would write the format over a selection's characters (and
// their marks): with a selection the typing attributes wait for the caret.
void TextView::setTypingAttributes(const TextAttributes& attributes, const std::optional<TextDisplay>& display)
{
    if (textCursor().hasSelection())
        return;
    QTextCharFormat format;
    if (display)
        textFormatKeys::applyDisplay(format, *display);
    textFormatKeys::applyAttributes(format, attributes);
    setCurrentCharFormat(format);
}

bool TextView::isComposing() const
{
    const QTextLayout* layout = textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

void TextView::keyPressEvent(QKeyEvent* event)
{
    if (keyHandler_ && keyHandler_(*event)) {
        event->accept();
        return;
    }
    UndoManager* undo = storage_.undoManager();
    if (undo && (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))) {
        if (event->matches(QKeySequence::Undo) && undo->canUndo())
            undo->undo();
        else if (event->matches(QKeySequence::Redo) && undo->canRedo())
            undo->redo();
        event->accept();
        return;
    }
    if (takesEditKey(*event)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Return and Shift+Return both end the line with a line feed (Qt would put
// a line separator for the second); typed text and deletions ask first.
bool TextView::takesEditKey(QKeyEvent& event)
{
    if (isReadOnly())
        return false;
    const TextRange selection = selectedRange();
    if (isReturn(event)) {
        if (allows(selection, QStringLiteral("\n")))
            insertPlain(QStringLiteral("\n"));
        return true;
    }
    if (isDeletion(event)) {
        TextRange range = selection;
        if (range.length == 0 && event.key() == Qt::Key_Backspace && range.location > 0)
            range = {range.location - 1, 1};
        else if (range.length == 0 && event.key() == Qt::Key_Delete && range.location < storage_.length())
            range = {range.location, 1};
        return !allows(range, QString());
    }
    const QString typed = typedText(event);
    if (typed.isEmpty())
        return false;
    const QString replacement = withLineFeeds(typed);
    if (!allows(selection, replacement))
        return true;
    if (replacement == typed)
        return false;
    insertPlain(replacement);
    return true;
}

// A commit is typed text; the text being composed never asks.
void TextView::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    TextRange range = selectedRange();
    if (range.length == 0 && event->replacementLength() > 0)
        range = {range.location + event->replacementStart(), event->replacementLength()};
    const QString replacement = withLineFeeds(commit);
    QInputMethodEvent passed(event->preeditString(), event->attributes());
    if (allows(range, replacement))
        passed.setCommitString(replacement, event->replacementStart(), event->replacementLength());
    QTextEdit::inputMethodEvent(&passed);
    event->accept();
}

// Paste and drop come here; only their plain text is taken.
void TextView::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    const QString text = withLineFeeds(source->text());
    if (text.isEmpty() || !allows(selectedRange(), text))
        return;
    insertPlain(text);
}

bool TextView::allows(TextRange range, const QString& replacement) const
{
    return !shouldChange_ || shouldChange_(range, replacement);
}

void TextView::insertPlain(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TextView::mousePressEvent(QMouseEvent* event)
{
    // Typing somewhere else is a new undo step.
    storage_.breakUndoCoalescing();
    QTextEdit::mousePressEvent(event);
}

void TextView::paintEvent(QPaintEvent* event)
{
    if (backgroundPainter_) {
        QPainter painter(viewport());
        backgroundPainter_(painter, event->rect());
    }
    QTextEdit::paintEvent(event);
}

void TextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    layoutEmbeds();
}

void TextView::scrollContentsBy(int dx, int dy)
{
    QTextEdit::scrollContentsBy(dx, dy);
    layoutEmbeds();
}

QPointF TextView::offset() const
{
    return {static_cast<qreal>(horizontalScrollBar()->value()), static_cast<qreal>(verticalScrollBar()->value())};
}

QPointF TextView::toViewport(QPointF documentPoint) const
{
    return documentPoint - offset();
}

QRectF TextView::characterRect(int position) const
{
    if (position < 0 || position >= storage_.length())
        return {};
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout* layout = block.layout();
    const int inBlock = position - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    if (!line.isValid())
        return {};
    const QString text = block.text();
    const bool pair = inBlock + 1 < text.size() && text[inBlock].isHighSurrogate();
    const int next = std::min<int>(inBlock + (pair ? 2 : 1), line.textStart() + line.textLength());
    const qreal x = line.cursorToX(inBlock);
    const qreal width = next > inBlock ? line.cursorToX(next) - x : 0;
    const QPointF origin = toViewport(layout->position());
    return {origin.x() + x, origin.y() + line.y(), width, line.height()};
}

TextView::LineFragment TextView::fragmentOf(const QTextBlock& block, int lineIndex) const
{
    const QTextLayout* layout = block.layout();
    const QTextLine line = layout->lineAt(lineIndex);
    QRectF rect = line.naturalTextRect();
    rect.translate(toViewport(layout->position()));
    return {rect, {block.position() + line.textStart(), line.textLength()}};
}

std::optional<TextView::LineFragment> TextView::lineAt(QPointF point) const
{
    const QPointF documentPoint = point + offset();
    const int position = document()->documentLayout()->hitTest(documentPoint, Qt::FuzzyHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return std::nullopt;
    const qreal y = documentPoint.y() - layout->position().y();
    int nearest = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        if (layout->lineAt(i).y() <= y)
            nearest = i;
    }
    return fragmentOf(block, nearest);
}

std::vector<TextView::LineFragment> TextView::lineFragments(TextRange range) const
{
    std::vector<LineFragment> result;
    for (QTextBlock block = document()->findBlock(range.location); block.isValid() && block.position() <= range.end();
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const LineFragment fragment = fragmentOf(block, i);
            const bool touches = fragment.range.location < range.end() + (range.length == 0 ? 1 : 0)
                && fragment.range.end() >= range.location;
            if (touches)
                result.push_back(fragment);
        }
    }
    return result;
}

QWidget* TextView::makeEmbed(const TextAttachment& attachment)
{
    if (!embedProvider_ || !attachment.picture().isNull())
        return nullptr;
    try {
        return embedProvider_(attachment, viewport());
    } catch (const TfError&) {
        // Shown as a placeholder card: the text stays whole and editable.
        return nullptr;
    }
}

QWidget* TextView::embedWidget(const TextAttachment& attachment) const
{
    for (const auto& [owner, widget] : embeds_) {
        if (owner.get() == &attachment)
            return widget.data();
    }
    return nullptr;
}

void TextView::scheduleEmbedLayout()
{
    if (embedLayoutPending_)
        return;
    embedLayoutPending_ = true;
    QTimer::singleShot(0, this, [this] { layoutEmbeds(); });
}

void TextView::layoutEmbeds()
{
    embedLayoutPending_ = false;
    // Without a provider there are no widgets: the attachments are drawn.
    if (!embedProvider_ || (embeds_.empty() && !storage_.hasAttachments()))
        return;
    std::map<TextAttachmentPtr, QPointer<QWidget>> kept;
    for (const auto& [position, attachment] : storage_.attachments({0, storage_.length()})) {
        auto found = embeds_.find(attachment);
        QPointer<QWidget> widget = found != embeds_.end() ? found->second : QPointer<QWidget>(makeEmbed(*attachment));
        if (found != embeds_.end())
            embeds_.erase(found);
        if (widget) {
            if (widget->parentWidget() != viewport())
                widget->setParent(viewport());
            widget->setGeometry(characterRect(position).toAlignedRect());
            widget->show();
        }
        kept.emplace(attachment, widget);
    }
    for (auto& [attachment, widget] : embeds_)
        delete widget.data();
    embeds_ = std::move(kept);
}

} // namespace tf::kit
