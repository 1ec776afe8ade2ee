/*
 * Lays out a wrapping title whose height follows its document, and splits left presses between
 * hashtags and text editing. A change of the document's size and a resize of the widget both end
 * in fitHeight, which fixes the height or, once the owner has taken that over, just puts the
 * scroll position back to the top. Keyboard focus is the whole editing state: tagTargets is empty
 * while it is held, so hover shape and press handling follow it without a flag.
 */
#include "app/detail/card/DetailTitleField.h"

#include "app/detail/card/DetailText.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

namespace tf::app::detail {

DetailTitleField::DetailTitleField(QWidget* parent) : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAcceptRichText(false);
    // Leaves Tab to arrive as a key press, so keyPressEvent can offer it to onCommand; unclaimed,
    // it is typed.
    setTabChangesFocus(false);
    // A press decides about focus itself: a tag must not start an edit.
    setFocusPolicy(Qt::TabFocus);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    document()->setDocumentMargin(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    fitHeight();
}

std::vector<TagHit> DetailTitleField::tagTargets() const
{
    if (isEditing() || !parentWidget()) {
        return {};
    }
    std::vector<TagHit> targets = hashtagRects(*this, *document());
    for (TagHit& target : targets) {
        // Subtracting pos() turns parent coordinates into the field's own: with the field at (10,
        // 20), a corner at (15, 24) becomes (5, 4).
        target.rect.translate(-QPointF(pos()));
    }
    return targets;
}

void DetailTitleField::setTitle(const QString& title)
{
    // setPlainText resets the caret and the undo history, so an equal title must not reach it.
    if (title != toPlainText()) {
        setPlainText(title);
    }
}

QSize DetailTitleField::sizeHint() const
{
    return {QTextEdit::sizeHint().width(), int(std::ceil(document()->size().height()))};
}

QSize DetailTitleField::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

// The result points into `targets`, so the caller keeps that vector alive and unchanged while
// using it. Null means no tag is under the point.
const TagHit* DetailTitleField::tagAt(const QPoint& viewportPoint, std::vector<TagHit>& targets) const
{
    targets = tagTargets();
    const QPointF at = viewport()->mapTo(this, QPointF(viewportPoint));
    for (const TagHit& target : targets) {
        if (target.rect.contains(at)) {
            return &target;
        }
    }
    return nullptr;
}

void DetailTitleField::updateCursor(const QPoint& viewportPoint)
{
    std::vector<TagHit> targets;
    viewport()->setCursor(tagAt(viewportPoint, targets) ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void DetailTitleField::mousePressEvent(QMouseEvent* event)
{
    std::vector<TagHit> targets;
    if (event->button() == Qt::LeftButton) {
        if (const TagHit* hit = tagAt(event->position().toPoint(), targets)) {
            const QString tag = hit->tag;
            event->accept();
            if (onTag) {
                onTag(tag);
            }
            return;
        }
    }
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
    QTextEdit::mousePressEvent(event);
}

void DetailTitleField::mouseMoveEvent(QMouseEvent* event)
{
    updateCursor(event->position().toPoint());
    QTextEdit::mouseMoveEvent(event);
}

void DetailTitleField::keyPressEvent(QKeyEvent* event)
{
    if (kit::offerFieldCommand(*event, onCommand)) {
        event->accept();
        return;
    }
    // A title is one paragraph: an unhandled Return ends the edit.
    if (const auto command = kit::fieldCommand(*event); command == kit::FieldCommand::insertNewline) {
        clearFocus();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void DetailTitleField::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    applyTitleTypingAttributes(this);
    // Tags stop being targets on focus, so a pointing hand left from hovering would otherwise stay
    // until the next mouse move.
    viewport()->setCursor(Qt::IBeamCursor);
    emit editingChanged(true);
}

void DetailTitleField::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    emit editingChanged(false);
}

void DetailTitleField::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void DetailTitleField::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText()) {
        insertPlainText(source->text());
    }
}

void DetailTitleField::letOwnerSizeHeight()
{
    // Cleared before the limits are lifted: a resize they cause runs fitHeight, which would fix
    // the height again.
    ownHeight_ = false;
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

void DetailTitleField::fitHeight()
{
    if (!ownHeight_) {
        verticalScrollBar()->setValue(0);
        return;
    }
    // Rounded up so a height of 24.2 gets 25 pixels and the last line is not cut.
    const int height = std::max(1, int(std::ceil(document()->size().height())));
    // Ends the circle of setFixedHeight, resizeEvent and fitHeight once the heights agree.
    if (height != this->height()) {
        setFixedHeight(height);
    }
    verticalScrollBar()->setValue(0);
}

} // namespace tf::app::detail
