/*
 * Lays out the plus circle and the title in a row and lets the mouse through to the widget
 * beneath.
 */
#include "app/sharing/AddRowLabel.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tf::app {

namespace {

// Drawn in points on a pixmap of real pixels: a ratio of 2 gives 52 by 52 pixels for the same 26
// points.
QPixmap plusInCircle(qreal ratio)
{
    QPixmap circle(QSize(26, 26) * ratio);
    circle.setDevicePixelRatio(ratio);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::DesktopColors::quaternaryLabel());
    painter.drawEllipse(QRectF(0, 0, 26, 26));
    // Centred: 7 + 12 + 7 = 26.
    kit::Symbols::paint(painter, QRect(7, 7, 12, 12), QStringLiteral("plus"), kit::DesktopColors::controlAccent());
    return circle;
}

} // namespace

AddRowLabel::AddRowLabel(const QString& title, QWidget* parent) : QWidget(parent), title_(new QLabel(title, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    auto* plus = new QLabel(this);
    plus->setFixedSize(26, 26);
    plus->setPixmap(plusInCircle(devicePixelRatioF()));
    row->addWidget(plus);
    // Titles with markup characters show as written.
    title_->setTextFormat(Qt::PlainText);
    row->addWidget(title_);
    row->addStretch();
}

QString AddRowLabel::title() const
{
    return title_->text();
}

} // namespace tf::app
