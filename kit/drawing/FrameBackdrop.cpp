#include "kit/drawing/FrameBackdrop.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace tf::kit {

FrameBackdrop::FrameBackdrop(QWidget* view, QObject* parent)
    : QObject(parent), view_(view && !view->isWindow() && !view->testAttribute(Qt::WA_OpaquePaintEvent) ? view : nullptr)
{
}

void FrameBackdrop::paintUnder(QPainter& painter, const QRegion& region)
{
    if (!view_) {
        return;
    }
    if (!opaque_) {
        keep(painter, region);
        return;
    }
    drawKept(painter);
    // Only a paint of the whole view in its place in the window, as its
    // frames ask for, leaves what is under it as it was kept.
    if (region != QRegion(view_->rect()) || !paintsWindow(painter) || placeInWindow() != keptAt_) {
        renewSoon();
    }
}

// After the paint under way, in which Qt has already left the view out of
// what the widgets under it draw: the view turns see-through and is drawn
// again with them, and what they draw is kept afresh.
void FrameBackdrop::renewSoon()
{
    if (renewing_) {
        return;
    }
    renewing_ = true;
    QMetaObject::invokeMethod(this, [this] {
        renewing_ = false;
        release();
        if (view_) {
            view_->update();
        }
    }, Qt::QueuedConnection);
}

void FrameBackdrop::release()
{
    for (const QPointer<QWidget>& widget : watched_) {
        if (widget) {
            widget->removeEventFilter(this);
        }
    }
    watched_.clear();
    if (opaque_ && view_) {
        view_->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    opaque_ = false;
    kept_ = QImage();
}

bool FrameBackdrop::eventFilter(QObject* watched, QEvent* event)
{
    if (!view_ || !opaque_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Paint:
        if (watched != view_ && drawsNear(static_cast<QWidget*>(watched), static_cast<QPaintEvent*>(event)->rect())) {
            renewSoon();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        renewSoon();
        break;
    default:
        break;
    }
    return false;
}

// The widgets drawn before the view where it stands: its parents and, at
// each level, the siblings stacked under the next parent down, with all
// that they hold.
void FrameBackdrop::watchUnder(QWidget* widget)
{
    widget->installEventFilter(this);
    watched_.emplace_back(widget);
    for (QObject* child : widget->children()) {
        auto* below = qobject_cast<QWidget*>(child);
        if (!below || below->isWindow() || below->isHidden()) {
            continue;
        }
        if (below == view_) {
            return;
        }
        if (below->isAncestorOf(view_)) {
            watchUnder(below);
            return;
        }
        if (drawsNear(below, below->rect())) {
            watchAll(below);
        }
    }
}

void FrameBackdrop::watchAll(QWidget* widget)
{
    widget->installEventFilter(this);
    watched_.emplace_back(widget);
    for (QObject* child : widget->children()) {
        auto* inner = qobject_cast<QWidget*>(child);
        if (inner && !inner->isWindow() && !inner->isHidden() && drawsNear(inner, inner->rect())) {
            watchAll(inner);
        }
    }
}

// Kept only from a paint of the whole view straight into the window's
// pixels at whole device pixels: the widgets under it have just drawn all
// of it, and the view has drawn nothing yet.
void FrameBackdrop::keep(QPainter& painter, const QRegion& region)
{
    if (!(QRegion(view_->rect()) - region).isEmpty() || !paintsWindow(painter)) {
        return;
    }
    const auto* pixels = static_cast<const QImage*>(painter.paintEngine()->paintDevice());
    const QRectF mapped = painter.deviceTransform().mapRect(QRectF(view_->rect()));
    const QRect area = mapped.toRect();
    const QSizeF expected = QSizeF(view_->size()) * pixels->devicePixelRatio();
    if (QRectF(area) != mapped || QSizeF(area.size()) != expected || !pixels->rect().contains(area)) {
        return;
    }
    release();
    kept_ = pixels->copy(area);
    kept_.setDevicePixelRatio(pixels->devicePixelRatio());
    keptAt_ = placeInWindow();
    watchUnder(view_->window());
    view_->installEventFilter(this);
    watched_.emplace_back(view_);
    view_->setAttribute(Qt::WA_OpaquePaintEvent);
    opaque_ = true;
}

void FrameBackdrop::drawKept(QPainter& painter)
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(view_->rect()), kept_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool FrameBackdrop::paintsWindow(QPainter& painter) const
{
    QBackingStore* store = view_->backingStore();
    const QPaintDevice* device = store ? store->paintDevice() : nullptr;
    const QPaintEngine* engine = painter.paintEngine();
    return device && device->devType() == QInternal::Image && engine && engine->paintDevice() == device;
}

QPoint FrameBackdrop::placeInWindow() const
{
    return view_->mapTo(view_->window(), QPoint(0, 0));
}

bool FrameBackdrop::drawsNear(QWidget* widget, const QRect& rect) const
{
    QWidget* window = view_->window();
    const QPoint at = view_->mapFrom(window, widget->mapTo(window, rect.topLeft()));
    return QRect(at, rect.size()).adjusted(-1, -1, 1, 1).intersects(view_->rect());
}

} // namespace tf::kit
