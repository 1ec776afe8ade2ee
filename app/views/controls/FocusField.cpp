#include "app/views/controls/FocusField.h"

#include <QKeyEvent>
#include <QTimer>

namespace tf::app {

FocusField::FocusField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &FocusField::scheduleOnFocus);
}

// Tab never reaches keyPressEvent: the widget's focus chain takes it first.
bool FocusField::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && onCommand_
        && kit::offerFieldCommand(*static_cast<QKeyEvent*>(event), onCommand_)) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void FocusField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    scheduleOnFocus();
}

void FocusField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    scheduleOnFocus();
}

// Several changes within one turn (focus leaving ends editing too) make one
// call.
void FocusField::scheduleOnFocus()
{
    if (scheduled_) {
        return;
    }
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        if (onFocus_) {
            onFocus_();
        }
    });
}

} // namespace tf::app
