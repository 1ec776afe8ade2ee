/*
 * Paints the sign-in window's background and turns its events into calls on three callbacks, any
 * of which the owner may leave empty. The light or dark state is read at construction, so the
 * appearance callback needs a real change before it runs. That callback and the close callback run
 * after QWidget has handled the event; mouse and key events go to QWidget only when they are not
 * used here.
 */
#include "app/signin/SignInRootView.h"

#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/DesktopColors.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace tf::app {

SignInRootView::SignInRootView(QWidget* parent)
    : QWidget(parent), ground_(kit::DesktopColors::windowBackground()),
      dark_(kit::ApplicationPalette::isDark(palette()))
{
}

void SignInRootView::setGround(const QColor& color)
{
    if (ground_ != color) {
        ground_ = color;
        update();
    }
}

void SignInRootView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), ground_);
}

void SignInRootView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::ThemeChange) {
        return;
    }
    // Only light against dark counts: the owner's own recolouring of the
    // views below must not call it again.
    const bool dark = kit::ApplicationPalette::isDark(palette());
    if (dark != dark_) {
        // Stored before the callback, so a palette change made inside it compares equal and does
        // not call it again.
        dark_ = dark;
        if (onAppearanceChange) {
            onAppearanceChange();
        }
    }
}

void SignInRootView::mousePressEvent(QMouseEvent* event)
{
    // windowHandle() is null until the widget has a native window; such a press goes to QWidget.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        // The window manager moves the window; nothing is drawn here.
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SignInRootView::keyPressEvent(QKeyEvent* event)
{
    // Enter on the keypad carries KeypadModifier, so that bit is masked out; Shift+Return still
    // counts as modified.
    const bool plainReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plainReturn && onReturn) {
        onReturn();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SignInRootView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // An ignored close event leaves the window open, so the owner hears only of a close that goes
    // ahead.
    if (event->isAccepted() && onClose) {
        onClose();
    }
}

} // namespace tf::app
