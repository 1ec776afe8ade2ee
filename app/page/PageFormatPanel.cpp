/*
 * Paints a translucent rounded panel over a soft shadow and themes the tool buttons inside it. The
 * geometry starts from blur and drop: shadowMargins() turns them into uneven margins, panelRect()
 * takes those off the widget, and paintEvent() draws into what is left. setDark() keeps the theme
 * in dark_, which the panel's next paint reads.
 */
#include "app/page/PageFormatPanel.h"

#include "kit/drawing/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {

namespace {

constexpr double corner = 8;
constexpr double blur = 8;
// The shadow falls a little below the panel.
constexpr int drop = 2;

} // namespace

PageFormatPanel::PageFormatPanel(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("PageFormatBar"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(false);
}

QMargins PageFormatPanel::shadowMargins()
{
    const int reach = int(blur);
    // With blur 8 and drop 2 this is 8 left, 6 top, 8 right and 10 bottom: a 200 by 50 widget
    // holds a 184 by 34 panel at (8, 6).
    return {reach, reach - drop, reach, reach + drop};
}

QRect PageFormatPanel::panelRect() const
{
    return rect().marginsRemoved(shadowMargins());
}

void PageFormatPanel::setDark(bool dark)
{
    if (dark == dark_)
        return;
    dark_ = dark;
    setStyleSheet(dark ? QStringLiteral("QToolButton { border: none; border-radius: 5px; color: #f2f2f2; }"
                                        "QToolButton:hover { background: rgba(255, 255, 255, 24); }"
                                        "QToolButton:checked { background: rgba(255, 255, 255, 52); }")
                       : QStringLiteral("QToolButton { border: none; border-radius: 5px; color: #1d1d1f; }"
                                        "QToolButton:hover { background: rgba(0, 0, 0, 14); }"
                                        "QToolButton:checked { background: rgba(0, 0, 0, 34); }"));
    // The style sheet covers just the buttons; the panel's colours are chosen in paintEvent(), so
    // a repaint is asked for.
    QWidget::update();
}

void PageFormatPanel::paintEvent(QPaintEvent*)
{
    const QRect panel = panelRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage shadow = kit::SoftShadow::picture(
        {panel.size(), corner, blur, QColor(0, 0, 0, dark_ ? 120 : 60), devicePixelRatioF()});
    painter.drawImage(panel.topLeft() - QPoint(int(blur), int(blur) - drop), shadow);
    QPainterPath shape;
    // Half a pixel inward, the 1-pixel pen fills whole pixels: an edge at 8 is stroked around 8.5,
    // from 8 to 9.
    shape.addRoundedRect(QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    painter.fillPath(shape, dark_ ? QColor(44, 44, 46, 235) : QColor(250, 250, 250, 235));
    painter.setPen(QPen(dark_ ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 28), 1));
    painter.drawPath(shape);
}

} // namespace tf::app
