/*
 * Paints a text link and reports a size fitted to its title. The measured size is cached with the
 * text it belongs to, and a font change empties it. Painting works out its own line from the
 * current height, so it does not depend on the cache.
 */
#include "app/signin/QuietLink.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/SystemFonts.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace tf::app {

QuietLink::QuietLink(const QString& title, QWidget* parent)
    : QAbstractButton(parent), ink_(kit::DesktopColors::secondaryLabel())
{
    setText(title);
    setFont(kit::SystemFonts::plain(12, QFont::Normal));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QuietLink::setInk(const QColor& color)
{
    ink_ = color;
    update();
}

QColor QuietLink::shownInk() const
{
    QColor color = ink_;
    if (isDown()) {
        // Scales the ink's own alpha: 0.5 becomes 0.3 while pressed.
        color.setAlphaF(ink_.alphaF() * 0.6f);
    }
    return color;
}

QSize QuietLink::sizeHint() const
{
    // A default QSize counts as empty, which forces the first measurement.
    if (hint_.isEmpty() || measured_ != text()) {
        const QRectF bounds = QFontMetricsF(font()).boundingRect(QRectF(0, 0, 10000, 1000), Qt::TextSingleLine, text());
        measured_ = text();
        // Rounded up so the title is not cut: 40.2 by 14.5 gives 41 by 19.
        hint_ = {int(std::ceil(bounds.width())), int(std::ceil(bounds.height())) + 4};
    }
    return hint_;
}

void QuietLink::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        hint_ = QSize();
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
}

void QuietLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(shownInk());
    const QFontMetricsF metrics(font());
    const double textHeight = metrics.height();
    const QRectF line(0, (height() - textHeight) / 2, width(), textHeight);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QColor under = ink_;
        under.setAlphaF(0.5f);
        // The focus mark is a one-pixel line along the bottom of the text line.
        painter.fillRect(QRectF(0, line.bottom() - 1, width(), 1), under);
    }
}

} // namespace tf::app
