/*
 * A line edit that asks its layout for just the width its text needs: each text or font change
 * calls updateGeometry, which makes the layout read sizeHint again. Key presses are offered to the
 * command handler before QLineEdit sees them, and the focus callback runs after the base class has
 * taken the focus in.
 */
#include "app/tasks/header/ListTitleField.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tf::app {

namespace {

// What QLineEdit keeps between its contents and the text on each side.
constexpr int lineEditMargin = 2;

} // namespace

ListTitleField::ListTitleField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
}

QSize ListTitleField::sizeHint() const
{
    const QSize inherited = QLineEdit::sizeHint();
    const QMargins margins = textMargins();
    const QMargins contents = contentsMargins();
    // One more pixel keeps room for the cursor after the last letter.
    const int width = fontMetrics().horizontalAdvance(text().isEmpty() ? placeholderText() : text())
        + 2 * lineEditMargin + margins.left() + margins.right() + contents.left() + contents.right() + 1;
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The style adds its frame to the width only; the height stays the inherited one.
    const QSize framed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, inherited.height()), this);
    return {framed.width(), inherited.height()};
}

QSize ListTitleField::minimumSizeHint() const
{
    return sizeHint();
}

bool ListTitleField::event(QEvent* event)
{
    // Caught here because QWidget::event turns Tab into a focus change before keyPressEvent could
    // see it.
    if (event->type() == QEvent::KeyPress && onCommand_
        && kit::offerFieldCommand(*static_cast<QKeyEvent*>(event), onCommand_)) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    return QLineEdit::event(event);
}

void ListTitleField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (onFocus_) {
        onFocus_();
    }
}

} // namespace tf::app
