/*
 * Paints a title and an optional owner name as two runs on one baseline. configure() stores the
 * texts, fonts and ink and asks for a repaint; paintEvent() works only from those fields.
 */
#include "app/tasks/cells/SectionHeaderCell.h"

#include <QPainter>

namespace tf::app {

SectionHeaderCell::SectionHeaderCell(QWidget* parent) : QWidget(parent)
{
    setAccessibleDescription(QString());
}

void SectionHeaderCell::configure(const QString& title, const std::optional<QString>& owner, const RowCellColors& colors)
{
    title_ = title;
    owner_ = owner;
    ink_ = colors.secondary;
    bold_ = colors.font(13, QFont::Bold);
    regular_ = colors.font(13, QFont::Normal);
    setAccessibleName(owner ? title + QStringLiteral(", ") + *owner + tr("'s agent") : title);
    update();
}

QString SectionHeaderCell::text() const
{
    return owner_ ? title_ + QStringLiteral(" ") + *owner_ : title_;
}

void SectionHeaderCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics boldMetrics(bold_);
    // The text sits on the row's bottom, 4 pixels up.
    const int baseline = height() - 4 - boldMetrics.descent();
    const int right = width() - 4;
    painter.setFont(bold_);
    painter.setPen(ink_);
    // The title is served first: a cell 200 wide offers it 192 pixels, and the owner gets what is
    // left, possibly nothing.
    const QString title = boldMetrics.elidedText(title_, Qt::ElideRight, std::max(right - 4, 0));
    painter.drawText(4, baseline, title);
    if (!owner_) {
        return;
    }
    const int x = 4 + boldMetrics.horizontalAdvance(title) + QFontMetrics(regular_).horizontalAdvance(QLatin1Char(' '));
    QColor light = ink_;
    // Multiplying keeps an ink that is already translucent in proportion: alpha 0.5 becomes 0.35.
    light.setAlphaF(ink_.alphaF() * 0.7);
    painter.setFont(regular_);
    painter.setPen(light);
    // Measured with the regular font, as the width differs from the bold one.
    painter.drawText(x, baseline, QFontMetrics(regular_).elidedText(*owner_, Qt::ElideRight, std::max(right - x, 0)));
}

} // namespace tf::app
