#include "app/signin/QuietLink.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/SystemFonts.h"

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
        color.setAlphaF(ink_.alphaF() * 0.6f);
    }
    return color;
}

QSize QuietLink::sizeHint() const
{
    const QRectF text = QFontMetricsF(font()).boundingRect(QRectF(0, 0, 10000, 1000), Qt::TextSingleLine, this->text());
    return {int(std::ceil(text.width())), int(std::ceil(text.height())) + 4};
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
        painter.fillRect(QRectF(0, line.bottom() - 1, width(), 1), under);
    }
}

} // namespace tf::app
