/*
 * A cross-fade grabs a picture of the view, lays it over the view as a child widget and lets a
 * motion lower its opacity until the widget deletes itself. The object name is how a running fade
 * is found again, so no pointer to it needs keeping. An event filter on the view keeps the picture
 * at full size and on top.
 */
#include "app/views/Crossfade.h"

#include "kit/desktop/Motion.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

#include <functional>

namespace tf::app {

namespace {

const QString crossfadeName = QStringLiteral("crossfade");

} // namespace

Crossfade* Crossfade::running(const QWidget* view)
{
    // Direct children only, so a fade running in a nested view is not taken for this one's.
    return view ? view->findChild<Crossfade*>(crossfadeName, Qt::FindDirectChildrenOnly) : nullptr;
}

Crossfade* Crossfade::start(QWidget* view, Clock& clock, std::chrono::milliseconds duration)
{
    if (!view || view->size().isEmpty()) {
        return nullptr;
    }
    // The picture includes a running fade, so the new one starts from what shows.
    QPixmap picture = view->grab();
    // Must come after the grab, or the old fade would be missing from the picture.
    delete running(view);
    auto* fade = new Crossfade(view, std::move(picture), duration);
    fade->run(clock);
    return fade;
}

Crossfade::Crossfade(QWidget* view, QPixmap picture, std::chrono::milliseconds duration)
    : QWidget(view), picture_(std::move(picture)), duration_(duration)
{
    setObjectName(crossfadeName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(view->rect());
    view->installEventFilter(this);
    show();
    raise();
}

void Crossfade::run(Clock& clock)
{
    // The view may delete the fade in mid-motion; the guarded pointer then turns null and the
    // motion's condition fails.
    QPointer<Crossfade> self(this);
    kit::Motion::run(
        clock, duration_, kit::Motion::easeInOut, [self] { return !self.isNull(); },
        [self](double t) {
            self->opacity_ = 1 - t;
            if (t >= 1.0) {
                // The step belongs to the running motion, not to the picture.
                delete self.data();
                return;
            }
            self->update();
        });
}

bool Crossfade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            // A child added later would otherwise lie above the picture.
            raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Crossfade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(rect(), picture_);
}

} // namespace tf::app
