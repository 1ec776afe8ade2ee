/*
 * Sets up a tool button that shows only a symbol and opens the given menu.
 */
#include "app/sharing/EllipsisButton.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"

#include <QMenu>

namespace tf::app {

EllipsisButton::EllipsisButton(QMenu* menu, const QString& accessibleName, QWidget* parent) : QToolButton(parent)
{
    setIcon(QIcon(kit::Symbols::pixmap(QStringLiteral("ellipsis"), QSize(16, 16), kit::DesktopColors::label(),
        devicePixelRatioF())));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    setAccessibleName(accessibleName);
    // The button does not take ownership of the menu; the caller's parent must keep it alive.
    setMenu(menu);
}

} // namespace tf::app
