/*
 * Shows a short message over a parent widget, with a timed hide and an optional Undo button.
 * Showing sets text and position and starts two things: a fade run by Motion and a six-second wait
 * in a coroutine. Neither is cancelled directly; each remembers the generation number it started
 * with and lapses once a later show or hide has raised the counter. Position depends on the
 * parent's size and on the remaining rise, so it is computed anew whenever either changes.
 */
#include "kit/actions/Toast.h"

#include "kit/desktop/MotionPreference.h"
#include "kit/desktop/Motion.h"
#include "kit/actions/UndoManager.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace tf::kit {

Toast::Toast(QWidget* parent, Clock& clock, int bottomMargin)
    : QWidget(parent), clock_(clock), bottomMargin_(bottomMargin), label_(new QLabel(this)),
      undoButton_(new QPushButton(tr("Undo"), this)), effect_(new QGraphicsOpacityEffect(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(false);
    QPalette text = label_->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(text);
    undoButton_->setFlat(true);
    // The panel is dark in light and dark looks alike.
    QPalette button = undoButton_->palette();
    button.setColor(QPalette::ButtonText, Qt::white);
    undoButton_->setPalette(button);
    undoButton_->setCursor(Qt::PointingHandCursor);
    // An explicit hide keeps the button hidden when the toast itself is shown.
    undoButton_->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(label_);
    row->addWidget(undoButton_);
    setGraphicsEffect(effect_);
    effect_->setOpacity(0);
    connect(undoButton_, &QPushButton::clicked, this, &Toast::undo);
    // The parent must not be null: its resizes move the toast through eventFilter.
    parent->installEventFilter(this);
    QWidget::hide();
}

void Toast::setUndoManager(UndoManager* undo)
{
    if (undo_) {
        // Drops the old manager's signal, so only the current one can take the button away.
        disconnect(undo_, nullptr, this, nullptr);
    }
    undo_ = undo;
    if (undo_) {
        // The signal comes while a step's first action is registered, so a caller must register
        // first and call showMessage after, or the button vanishes again.
        connect(undo_, &UndoManager::stepOpened, this, [this] {
            // A newer step would be what Undo undoes: stop offering it.
            undoButton_->hide();
            place();
        });
    }
}

void Toast::setMotion(MotionPreference* motion)
{
    motion_ = motion;
}

void Toast::setReduceMotion(std::function<bool()> reduceMotion)
{
    reduceMotion_ = std::move(reduceMotion);
}

bool Toast::reduced() const
{
    return (motion_ && motion_->reduceMotion()) || (reduceMotion_ && reduceMotion_());
}

void Toast::showMessage(const QString& message, bool undo)
{
    label_->setText(message);
    undoButton_->setVisible(undo);
    adjustSize();
    // A toast still fading out is not hidden yet, so it takes the other branch and is brought back
    // to full opacity.
    if (isHidden()) {
        setOpacity(0);
        QWidget::show();
        raise();
        rise_ = reduced() ? 0 : 12;
        place();
        fade(1, reduced() ? std::chrono::milliseconds::zero() : fadeIn, false);
    } else {
        // Stops a running fade, which might otherwise hide the new message at its end.
        ++fadeGeneration_;
        rise_ = 0;
        setOpacity(1);
        place();
    }
    hideLater(++hideGeneration_);
}

QCoro::Task<void> Toast::hideLater(std::uint64_t generation)
{
    // The toast may be deleted during the wait, so afterwards it is reached only through this
    // pointer.
    QPointer<Toast> self(this);
    Clock& clock = clock_;
    try {
        co_await clock.sleep(shownFor);
    } catch (const ClockStopped&) {
        co_return;
    }
    if (self && self->hideGeneration_ == generation) {
        self->fadeOut();
    }
}

void Toast::fadeOut()
{
    ++hideGeneration_;
    fade(0, fadeOutAfterShown, true);
}

void Toast::dismiss()
{
    ++hideGeneration_;
    fade(0, reduced() ? std::chrono::milliseconds::zero() : dismissFade, true);
}

void Toast::undo()
{
    // Hiding starts before the undo runs, and undoClicked follows even when there was nothing to
    // undo.
    dismiss();
    if (undo_ && undo_->canUndo()) {
        undo_->undo();
    }
    emit undoClicked();
}

// Starts from the current opacity and rise, so a fade that interrupts another continues without a
// jump.
void Toast::fade(double to, std::chrono::milliseconds duration, bool hideAtEnd)
{
    const std::uint64_t generation = ++fadeGeneration_;
    const double from = opacity();
    const int riseFrom = rise_;
    QPointer<Toast> self(this);
    Motion::run(
        clock_, duration, Motion::easeInOut, [self, generation] { return self && self->fadeGeneration_ == generation; },
        [self, from, to, riseFrom, hideAtEnd](double t) {
            // From 1 to 0, t = 0.25 gives 0.75.
            self->setOpacity(from + (to - from) * t);
            if (riseFrom > 0) {
                self->rise_ = static_cast<int>(riseFrom * (1 - Motion::easeOut(t)));
                self->place();
            }
            if (hideAtEnd && t >= 1.0) {
                self->QWidget::hide();
            }
        });
}

void Toast::setOpacity(double value)
{
    effect_->setOpacity(value);
}

double Toast::opacity() const
{
    return effect_->opacity();
}

QString Toast::message() const
{
    return label_->text();
}

bool Toast::offersUndo() const
{
    return !undoButton_->isHidden();
}

void Toast::place()
{
    // The size must be current before it is used. With a host 400 high, margin 18, toast height 40
    // and rise 12, y is 354 and settles at 342.
    adjustSize();
    const QWidget* host = parentWidget();
    const int x = (host->width() - width()) / 2;
    const int y = host->height() - bottomMargin_ - height() + rise_;
    move(x, y);
}

bool Toast::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden()) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void Toast::paintEvent(QPaintEvent*)
{
    // A heads-up panel: dark and translucent, without blur.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(panel, QColor(28, 28, 30, 220));
}

} // namespace tf::kit
