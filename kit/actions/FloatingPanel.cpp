/*
 * Shows a panel above a scrim and watches the whole application for events that should close it.
 * open remembers the focus, stacks scrim and panel and installs an application-wide event filter;
 * close undoes this and emits closed. The filter and the scrim's clicked signal both end in close.
 */
#include "kit/actions/FloatingPanel.h"

#include "kit/actions/Focus.h"
#include "kit/actions/Scrim.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tf::kit {

FloatingPanel::FloatingPanel(QWidget* window, QWidget* panel, QColor scrimColor, QObject* parent)
    : QObject(parent), window_(window), panel_(panel), scrimColor_(scrimColor)
{
    // Both pointers must be non-null here; afterwards the window owns the panel.
    panel_->setParent(window_);
    panel_->hide();
}

FloatingPanel::~FloatingPanel()
{
    if (open_) {
        qApp->removeEventFilter(this);
    }
    delete scrim_;
}

void FloatingPanel::open()
{
    if (open_ || !window_ || !panel_) {
        return;
    }
    open_ = true;
    previousFocus_ = QApplication::focusWidget();
    scrim_ = new Scrim(window_, scrimColor_);
    connect(scrim_, &Scrim::clicked, this, &FloatingPanel::close);
    scrim_->show();
    scrim_->raise();
    panel_->show();
    panel_->raise();
    // Comes after show, because Focus::firstIn skips widgets that are explicitly hidden.
    Focus::enter(panel_);
    qApp->installEventFilter(this);
}

void FloatingPanel::close()
{
    if (!open_) {
        return;
    }
    // Cleared first, so a nested call to close returns at once.
    open_ = false;
    qApp->removeEventFilter(this);
    if (panel_) {
        panel_->hide();
    }
    if (scrim_) {
        scrim_->hide();
        // Deferred, as close may be running inside the scrim's own clicked signal.
        scrim_->deleteLater();
        scrim_ = nullptr;
    }
    if (previousFocus_ && previousFocus_->isVisible()) {
        previousFocus_->setFocus(Qt::PopupFocusReason);
    }
    previousFocus_ = nullptr;
    emit closed();
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Qt also sends presses to QWindow objects, which are not widgets and pass through. A
        // press on the scrim passes too, and closes the panel by its signal.
        if (watched->isWidgetType() && !Focus::within(watched, panel_) && watched != scrim_) {
            close();
            return true;
        }
        break;
    case QEvent::WindowDeactivate:
        if (watched == window_) {
            close();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tf::kit
