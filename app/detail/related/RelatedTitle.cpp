/*
 * Draws a title shortened to its current width, while the size hints are measured from the full
 * text.
 */
#include "app/detail/related/RelatedTitle.h"

#include <QPainter>

namespace tf::app::detail {

RelatedTitle::RelatedTitle(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    // Drawn as it stands: no mnemonic, no markup.
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RelatedTitle::setInk(const QColor& color)
{
    ink_ = color;
    update();
}

QString RelatedTitle::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, width());
}

QSize RelatedTitle::sizeHint() const
{
    // The spare pixel keeps a title at its preferred width from being elided.
    return {fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height()};
}

QSize RelatedTitle::minimumSizeHint() const
{
    // A zero minimum width lets the layout squeeze the title, which then elides, instead of
    // widening the row.
    return {0, fontMetrics().height()};
}

void RelatedTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(ink_);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace tf::app::detail
