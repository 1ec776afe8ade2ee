#include "app/sidebar/SidebarRenameField.h"

#include <QKeyEvent>

namespace tf::app {

SidebarRenameField::SidebarRenameField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

bool SidebarRenameField::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && kit::offerFieldCommand(*static_cast<QKeyEvent*>(event), onCommand)) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void SidebarRenameField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu over the field or another window taking the keys leaves the
    // edit open, as it would on the field's return.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    if (onFocusLost) {
        onFocusLost();
    }
}

} // namespace tf::app
