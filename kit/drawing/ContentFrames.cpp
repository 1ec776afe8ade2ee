#include "kit/drawing/ContentFrames.h"

#include "kit/drawing/FrameBackdrop.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace tf::kit {

ContentFrames::ContentFrames(QWidget* view, const QString& key, LazyFrames frames, Clock::Duration duration)
    : QObject(view), view_(view), frames_(std::move(frames)), duration_(duration)
{
    setObjectName(objectNameFor(key));
    // Two sets on one view would each take the other's kept backdrop for
    // what lies under the view.
    const QList<ContentFrames*> sets = view->findChildren<ContentFrames*>(Qt::FindDirectChildrenOnly);
    for (ContentFrames* other : sets) {
        other->dropBackdrop();
    }
    if (sets.size() == 1) {
        backdrop_ = new FrameBackdrop(view, this);
    }
    view->installEventFilter(this);
}

QString ContentFrames::objectNameFor(const QString& key)
{
    return QStringLiteral("tf-content-frames:") + key;
}

ContentFrames* ContentFrames::play(QWidget* view, const QString& key, std::vector<QImage> frames,
                                   Clock::Duration duration, Clock& clock)
{
    return playDrawn(view, key, LazyFrames(std::move(frames)), duration, clock);
}

ContentFrames* ContentFrames::playDrawn(QWidget* view, const QString& key, LazyFrames frames,
                                        Clock::Duration duration, Clock& clock)
{
    remove(view, key);
    if (!view || frames.empty()) {
        return nullptr;
    }
    auto* set = new ContentFrames(view, key, std::move(frames), std::max(duration, Clock::Duration::zero()));
    view->update();
    set->run(clock);
    return set;
}

void ContentFrames::remove(QWidget* view, const QString& key)
{
    if (ContentFrames* set = running(view, key)) {
        set->finish();
    }
}

ContentFrames* ContentFrames::running(const QWidget* view, const QString& key)
{
    if (!view) {
        return nullptr;
    }
    return view->findChild<ContentFrames*>(objectNameFor(key), Qt::FindDirectChildrenOnly);
}

bool ContentFrames::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_ || event->type() != QEvent::Paint || shown_ >= frames_.size()) {
        return false;
    }
    // The filter runs inside the widget's paint event, so it may paint on it;
    // answering true keeps the widget's own drawing out, as a layer's
    // contents replace what the view drew.
    QPainter painter(view_);
    if (backdrop_) {
        backdrop_->paintUnder(painter, static_cast<QPaintEvent*>(event)->region());
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(view_->rect()), frames_.at(shown_));
    return true;
}

// Frame i until i·d/n has passed; sleeps are measured from the start, so a
// late wake-up does not push the later frames back.
QCoro::Task<void> ContentFrames::run(Clock& clock)
{
    QPointer<ContentFrames> self(this);
    const QDateTime start = clock.now();
    const double count = static_cast<double>(frames_.size());
    const double total = static_cast<double>(duration_.count());
    try {
        for (std::size_t next = 1; next <= frames_.size(); ++next) {
            const auto due = static_cast<qint64>(std::llround(total * static_cast<double>(next) / count));
            co_await clock.sleep(Clock::Duration(due - start.msecsTo(clock.now())));
            if (!self) {
                co_return;
            }
            if (next == frames_.size()) {
                break;
            }
            shown_ = next;
            if (view_) {
                view_->update();
            }
        }
    } catch (const ClockStopped&) {
        // The clock is going away: the widget draws itself again.
    }
    if (self) {
        finish();
    }
}

void ContentFrames::dropBackdrop()
{
    if (backdrop_) {
        backdrop_->release();
        delete backdrop_;
        backdrop_ = nullptr;
        if (view_) {
            view_->update();
        }
    }
}

void ContentFrames::finish()
{
    dropBackdrop();
    if (view_) {
        view_->removeEventFilter(this);
        view_->update();
    }
    delete this;
}

} // namespace tf::kit
