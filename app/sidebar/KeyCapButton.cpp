/*
 * Draws a rounded key cap and turns a click on it into an action sent through the router. The
 * constructor connects clicked to send(), which passes the selector and the button's window.
 * Colours come from setColors() and take effect at the next paint.
 */
#include "app/sidebar/KeyCapButton.h"

#include "kit/actions/ActionRouter.h"
#include "kit/text/PlainToolTip.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tf::app {

KeyCapButton::KeyCapButton(const QString& text, const QString& selector, const QString& label, QWidget* parent)
    : QAbstractButton(parent), selector_(selector)
{
    setText(text);
    setAccessibleName(label);
    setToolTip(kit::plainToolTip(label));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(height);
    setMinimumWidth(height);
    connect(this, &QAbstractButton::clicked, this, &KeyCapButton::send);
}

void KeyCapButton::setColors(const QColor& background, const QColor& ink)
{
    background_ = background;
    ink_ = ink;
    update();
}

QSize KeyCapButton::sizeHint() const
{
    // Never narrower than it is high: a 6 px text gives 26 by 26, a 40 px text 54 by 26.
    return {std::max(fontMetrics().horizontalAdvance(text()) + 14, height), height};
}

void KeyCapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath cap;
    cap.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(cap, background_);
    painter.setPen(ink_);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void KeyCapButton::send()
{
    if (router_) {
        router_->send(selector_, nullptr, window());
    }
}

} // namespace tf::app
