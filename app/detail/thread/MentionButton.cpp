/*
 * Draws a pill-shaped button itself, the name in one ink and the owner after it in another.
 * sizeHint() and paintEvent() both measure the same strings with the same padding, so a change to
 * one needs the other or the owner gets cut off.
 */
#include "app/detail/thread/MentionButton.h"

#include <QPainter>

namespace tf::app::detail {

MentionButton::MentionButton(const QString& name, const std::optional<QString>& owner, QWidget* parent)
    : QPushButton(QStringLiteral("@") + name, parent), owner_(owner)
{
    setObjectName(name);
    // A click must not take the keyboard away from the field being typed in.
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    setFlat(true);
}

void MentionButton::setLook(const QColor& fill, const QColor& ink, const QColor& ownerInk)
{
    fill_ = fill;
    ink_ = ink;
    ownerInk_ = ownerInk;
    update();
}

QString MentionButton::ownerRun() const
{
    // The separating space belongs to this run, so measuring and drawing agree on it.
    return owner_ ? QStringLiteral(" ") + *owner_ : QString();
}

QSize MentionButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(text() + ownerRun());
    return {width + 2 * padding, metrics.height() + 8};
}

void MentionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? fill_.darker(115) : fill_);
    const QRectF chip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    const QString first = text();
    const int firstWidth = fontMetrics().horizontalAdvance(first);
    QRect run(padding, 0, firstWidth, height());
    painter.setPen(ink_);
    painter.drawText(run, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, first);
    if (owner_) {
        // right() is the last column inside: a name 40 wide fills columns 10 to 49, and the owner
        // starts at 50.
        run = QRect(run.right() + 1, 0, width() - run.right() - 1, height());
        painter.setPen(ownerInk_);
        painter.drawText(run, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, ownerRun());
    }
}

} // namespace tf::app::detail
