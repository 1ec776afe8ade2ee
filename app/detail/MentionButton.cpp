/*
 * Shows a name with an @ before it, followed by the owner's name in a second ink if there is one.
 * Without an owner the base class does all the work. With one, sizeHint and paintEvent both
 * measure ownerRun(), so the room asked for matches what is drawn, while text() stays the name
 * alone.
 */
#include "app/detail/MentionButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tf::app::detail {

MentionButton::MentionButton(const QString& name, const std::optional<QString>& owner, QWidget* parent)
    : QPushButton(QStringLiteral("@") + name, parent), owner_(owner)
{
    setObjectName(name);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    ownerInk_ = palette().color(QPalette::PlaceholderText);
}

void MentionButton::setOwnerInk(const QColor& ink)
{
    ownerInk_ = ink;
    update();
}

QString MentionButton::ownerRun() const
{
    return owner_ ? QStringLiteral(" ") + *owner_ : QString();
}

QSize MentionButton::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    if (owner_) {
        size.rwidth() += fontMetrics().horizontalAdvance(ownerRun());
    }
    return size;
}

void MentionButton::paintEvent(QPaintEvent* event)
{
    if (!owner_) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style then draws just the button itself; with the text left in, it would draw the name a
    // second time.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect inside = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QString first = text();
    const int firstWidth = fontMetrics().horizontalAdvance(first);
    const int total = firstWidth + fontMetrics().horizontalAdvance(ownerRun());
    // Centres both runs as one: with 100 pixels from x 10 and runs of 40 and 30, the name starts
    // at 25 and the owner at 65. If they do not fit, they start at the left edge.
    QRect run(inside.left() + std::max(0, (inside.width() - total) / 2), inside.top(), firstWidth, inside.height());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(run, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, first);
    run = QRect(run.right() + 1, inside.top(), total - firstWidth, inside.height());
    painter.setPen(ownerInk_);
    painter.drawText(run, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, ownerRun());
}

} // namespace tf::app::detail
