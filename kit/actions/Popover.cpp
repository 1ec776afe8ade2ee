/*
 * Shows a widget in a frameless popup beside an anchor and watches the whole application for
 * presses outside it. Opening records the focused widget, places the popup, moves the keyboard in
 * and installs an event filter. Each way of closing ends in closeEvent, which undoes this and
 * emits closed. A drag on the background or a direct call to detach swaps the popover for an
 * ordinary window, and then the keyboard is not handed back.
 */
#include "kit/actions/Popover.h"

#include "kit/actions/Focus.h"
#include "kit/desktop/Compositing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace tf::kit {

namespace {

constexpr qreal cornerRadius = 10;

QPainterPath cardShape(const QRect& rect)
{
    QPainterPath card;
    // The half-pixel inset centres the one-pixel outline on pixels, so it is sharp and not cut off
    // at the widget's edge.
    card.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    return card;
}

} // namespace

Popover::Popover(QWidget* content)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), seeThrough_(windowsSeeThrough())
{
    // Without a compositor the corners would show black: the window takes
    // the card's shape instead.
    setAttribute(Qt::WA_TranslucentBackground, seeThrough_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    if (content) {
        setContent(content);
    }
}

Popover::~Popover()
{
    // closeEvent normally does this; here it covers a popover destroyed while open.
    if (filtering_) {
        qApp->removeEventFilter(this);
    }
}

// The popover owns its content through the layout. Replaced content is left without a parent and
// is not deleted, which detach relies on; null just empties the popover.
void Popover::setContent(QWidget* content)
{
    if (content_) {
        layout()->removeWidget(content_);
        content_->setParent(nullptr);
    }
    content_ = content;
    if (content_) {
        layout()->addWidget(content_);
    }
}

void Popover::showRelativeTo(QWidget* anchor, QRect anchorRect, Edge preferred)
{
    if (anchorRect.isNull()) {
        anchorRect = anchor->rect();
    }
    // Must be read before the window is shown and activated, since that moves the focus.
    previousFocus_ = QApplication::focusWidget();
    adjustSize();
    place(QRect(anchor->mapToGlobal(anchorRect.topLeft()), anchorRect.size()), preferred);
    show();
    raise();
    activateWindow();
    focusContent();
    if (!filtering_) {
        // Mouse-downs that Qt does not route through the popup (sent to a
        // widget directly) must close it too.
        qApp->installEventFilter(this);
        filtering_ = true;
    }
}

void Popover::place(QRect anchor, Edge preferred)
{
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect room = screen ? screen->availableGeometry() : QRect(anchor.center() - QPoint(2000, 2000), QSize(4000, 4000));
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    // QRect's bottom is its last row, hence the added 1. An anchor on rows 100 to 119 puts the
    // popover at 124 below or, when it is 50 high, at 46 above; both leave 4 free rows.
    const int below = anchor.bottom() + 1 + gap;
    const int above = anchor.top() - gap - size.height();
    const bool fitsBelow = below + size.height() <= room.bottom() + 1;
    const bool fitsAbove = above >= room.top();
    if (preferred == Edge::below) {
        // The preferred edge gives way only if it lacks room and the other has it; if neither
        // fits, it stays.
        edge_ = fitsBelow || !fitsAbove ? Edge::below : Edge::above;
    } else {
        edge_ = fitsAbove || !fitsBelow ? Edge::above : Edge::below;
    }
    int x = anchor.center().x() - size.width() / 2;
    // In a room from 0 to 999 a popover 200 wide may start at 800 at most. The inner max keeps the
    // upper limit from falling below the lower one when the popover is wider than the room, as
    // std::clamp requires.
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    resize(size);
    move(x, edge_ == Edge::below ? below : above);
}

void Popover::focusContent()
{
    Focus::enter(content_ ? content_.data() : static_cast<QWidget*>(this));
}

bool Popover::isShown() const
{
    return isVisible();
}

void Popover::setWindowFactory(WindowFactory factory)
{
    factory_ = std::move(factory);
}

bool Popover::detach()
{
    QWidget* window = nullptr;
    if (factory_) {
        window = factory_(*this);
        // Nothing has changed yet, so a refusal leaves the popover open as it was.
        if (!window) {
            return false;
        }
    } else {
        window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        // Held here because setContent(nullptr) clears content_ and lets the widget go; the new
        // window's layout then takes it over.
        QWidget* moved = content_;
        setContent(nullptr);
        if (moved) {
            layout->addWidget(moved);
            window->resize(moved->size());
        }
    }
    window->move(pos());
    // closeEvent reads this, so it has to be cleared before the close.
    previousFocus_ = nullptr; // the keyboard goes with the new window
    close();
    window->show();
    window->activateWindow();
    emit detached(window);
    return true;
}

bool Popover::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of every object, and a press also passes through the QWindow;
    // only its delivery to a widget counts.
    if (isVisible() && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* press = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        // A menu opened from the content is a window of its own: inside.
        const bool inside = Focus::within(watched, this)
            && (widget->window() != this || rect().contains(mapFromGlobal(press->globalPosition().toPoint())));
        if (!inside) {
            close();
            // Swallows the press, so the widget under it never gets it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Popover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->globalPosition().toPoint();
    event->accept();
}

void Popover::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: 8 across and 4 down reach 12.
    if (pressed_ && (event->globalPosition().toPoint() - pressAt_).manhattanLength() >= tearOffDistance) {
        // Cleared first, so that one drag asks for a window only once, even if the factory
        // refuses.
        pressed_ = false;
        const QPoint moved = event->globalPosition().toPoint() - pressAt_;
        // detach places the new window at pos(), so the popover first catches up with the pointer.
        move(pos() + moved);
        detach();
    }
}

void Popover::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
}

void Popover::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    // The widget may have been deleted, which empties the QPointer, or hidden since; then the
    // focus is left alone.
    if (previousFocus_ && previousFocus_->isVisible()) {
        previousFocus_->activateWindow();
        previousFocus_->setFocus(Qt::PopupFocusReason);
    }
    previousFocus_ = nullptr;
    // Sent last, when the filter is gone and the focus is back.
    emit closed();
}

void Popover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!seeThrough_) {
        setMask(QRegion(cardShape(rect()).toFillPolygon().toPolygon()));
    }
}

void Popover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = cardShape(rect());
    painter.fillPath(card, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawPath(card);
}

} // namespace tf::kit
