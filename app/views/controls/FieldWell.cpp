/*
 * Paints a rounded well and passes clicks on it to the field it frames. A press moves focus to the
 * field and puts the caret at the end, unless there is no field or editing is under way. Hover
 * reports come from a tracker that runs only while a handler is set.
 */
#include "app/views/controls/FieldWell.h"

#include "app/views/controls/HoverTracker.h"
#include "kit/desktop/DesktopColors.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tf::app {
namespace {

// Null gives false, as the casts pass null through.
bool isTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

void placeCaretAtEnd(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        // False means no selecting on the way, so an earlier selection is dropped.
        line->end(false);
    } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
        text->moveCursor(QTextCursor::End);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        plain->moveCursor(QTextCursor::End);
    }
}

} // namespace

FieldWell::FieldWell(QWidget* parent)
    : QWidget(parent),
      fill_(kit::DesktopColors::textBackground()),
      hover_(new HoverTracker(this, HoverTracker::Scope::application, [this](bool hovering) {
          // Looks the handler up at each report, so it can be replaced without making a new
          // tracker.
          if (onHover_) {
              onHover_(hovering);
          }
      }))
{
    hover_->setTracking(false);
}

void FieldWell::setFill(const QColor& color)
{
    fill_ = color;
    update();
}

void FieldWell::setRing(std::optional<QColor> color)
{
    ring_ = std::move(color);
    update();
}

void FieldWell::setRadius(double radius)
{
    radius_ = radius;
    update();
}

void FieldWell::setInset(double inset)
{
    inset_ = inset;
    update();
}

void FieldWell::setOnHover(std::function<void(bool)> onHover)
{
    onHover_ = std::move(onHover);
    // An empty handler switches tracking off again.
    hover_->setTracking(bool(onHover_));
}

// Editing is in progress when the field holds the keyboard; a well round
// something that is not a text field counts as editing while nothing in the
// window has focus, as there is no editor to compare.
bool FieldWell::fieldIsBeingEdited() const
{
    if (isTextField(field_)) {
        return field_->hasFocus();
    }
    return window()->focusWidget() == nullptr;
}

void FieldWell::mousePressEvent(QMouseEvent* event)
{
    // The field is tested first because the editing check may use it; the pointer turns null by
    // itself when the field is deleted.
    if (!field_ || fieldIsBeingEdited()) {
        QWidget::mousePressEvent(event);
        return;
    }
    field_->setFocus(Qt::MouseFocusReason);
    placeCaretAtEnd(field_);
    event->accept();
}

void FieldWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's pen is 2 wide and centred on the edge, so it reaches 1 pixel outwards, just what
    // the default inset leaves.
    const QRectF r = QRectF(rect()).adjusted(inset_, inset_, -inset_, -inset_);
    // Keeps low wells a capsule: 16 high with inset 1 leaves 14, so a radius of 10 becomes 7.
    const double corner = std::min(radius_, r.height() / 2);
    painter.setPen(ring_ ? QPen(*ring_, 2) : QPen(Qt::NoPen));
    painter.setBrush(fill_);
    painter.drawRoundedRect(r, corner, corner);
}

} // namespace tf::app
