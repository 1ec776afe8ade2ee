/*
 * Keeps the words and symbol of the status, paints the symbol and turns it while a round is shown.
 * A new text or a clear raises a counter, and a rotation loop begun under an older number ends
 * when it next wakes, so two loops never turn the symbol together. Showing a status leaves the
 * opacity alone: the caller has to raise it.
 */
#include "app/window/SyncStatusIcon.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"

#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QPointer>

namespace tf::app {

namespace {

constexpr int side = 22;
constexpr int symbolSide = 15;
constexpr std::chrono::milliseconds frame{16};

} // namespace

SyncStatusIcon::SyncStatusIcon(Clock& clock, std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent), clock_(clock), reduceMotion_(std::move(reduceMotion)), effect_(new QGraphicsOpacityEffect(this)),
      tint_(kit::DesktopColors::secondaryLabel())
{
    setFixedSize(side, side);
    setGraphicsEffect(effect_);
    effect_->setOpacity(0);
    setAccessibleName(QString());
}

double SyncStatusIcon::alpha() const
{
    return effect_->opacity();
}

void SyncStatusIcon::setAlpha(double alpha)
{
    effect_->setOpacity(alpha);
}

void SyncStatusIcon::setTint(const QColor& tint)
{
    if (tint == tint_) {
        return;
    }
    tint_ = tint;
    update();
}

void SyncStatusIcon::show(const QString& text, const QString& symbol, const std::optional<QString>& detail)
{
    // An empty shown text never counts as the same, so a status shown after a clear starts afresh
    // even with the same words.
    const bool same = !shownText_.isEmpty() && shownText_ == text;
    text_ = text;
    symbol_ = symbol;
    setToolTip(detail ? text + QStringLiteral(": ") + *detail : text);
    // Returns only after the tool tip is set, because the detail can differ under the same text,
    // as with two failures in a row.
    if (same) {
        return;
    }
    shownText_ = text;
    setAccessibleName(text);
    ++generation_;
    rotating_ = false;
    angle_ = 0;
    if (symbol == syncingSymbol && !(reduceMotion_ && reduceMotion_())) {
        startRotation();
    }
    update();
}

void SyncStatusIcon::clear()
{
    text_.clear();
    symbol_.clear();
    shownText_.clear();
    setToolTip(QString());
    setAccessibleName(QString());
    ++generation_;
    rotating_ = false;
    angle_ = 0;
    update();
}

void SyncStatusIcon::startRotation()
{
    rotating_ = true;
    rotate(generation_);
}

QCoro::Task<void> SyncStatusIcon::rotate(std::uint64_t generation)
{
    // The icon can be destroyed while the loop sleeps, so it is checked through this pointer after
    // each wait.
    QPointer<SyncStatusIcon> self(this);
    Clock& clock = clock_;
    const QDateTime start = clock.now();
    while (true) {
        try {
            co_await clock.sleep(frame);
        } catch (const ClockStopped&) {
            co_return;
        }
        if (!self || self->generation_ != generation) {
            co_return;
        }
        // Worked out from the time since the start, not from a count of frames, so late frames do
        // not slow the turning: 1250 ms leaves 250, which is 90 degrees.
        const qint64 elapsed = start.msecsTo(clock.now()) % turn.count();
        self->angle_ = 360.0 * static_cast<double>(elapsed) / static_cast<double>(turn.count());
        self->update();
    }
}

bool SyncStatusIcon::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (toolTip().isEmpty()) {
            QToolTip::hideText();
        } else {
            // The paragraph makes Qt read the text as rich text, so the escaped characters come
            // out as the plain ones; the style keeps line breaks and spaces.
            const QString plain = QStringLiteral("<p style='white-space:pre'>") + toolTip().toHtmlEscaped() +
                                  QStringLiteral("</p>");
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), plain, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void SyncStatusIcon::paintEvent(QPaintEvent*)
{
    if (symbol_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the middle, so that the symbol turns about its centre and not about the
    // corner of the widget.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle_);
    const QRect box(-symbolSide / 2, -symbolSide / 2, symbolSide, symbolSide);
    kit::Symbols::paint(painter, box, symbol_, tint_);
}

} // namespace tf::app
