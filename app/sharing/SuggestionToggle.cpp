/*
 * Draws a round add or remove button from a single flag: show() sets the flag and the accessible
 * name, and painting derives colours and symbol from it.
 */
#include "app/sharing/SuggestionToggle.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"

#include <QPainter>

namespace tf::app {

SuggestionToggle::SuggestionToggle(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void SuggestionToggle::show(bool chosen, const QString& name)
{
    // Set before the early return, because the name can change while the state stays the same.
    setAccessibleName((chosen ? tr("Remove ") : tr("Add ")) + name);
    if (chosen == chosen_) {
        return;
    }
    chosen_ = chosen;
    update();
}

QString SuggestionToggle::symbolName() const
{
    return chosen_ ? QStringLiteral("checkmark") : QStringLiteral("plus");
}

void SuggestionToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = kit::DesktopColors::controlAccent();
    painter.setPen(Qt::NoPen);
    painter.setBrush(chosen_ ? accent : kit::DesktopColors::quaternaryLabel());
    // Half a pixel in on each side keeps the smoothed edge inside the widget: 21 across in 22.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const int symbol = 11;
    // Whole-number division: (22 - 11) / 2 puts the symbol at 5, 5.
    const QRect box((width() - symbol) / 2, (height() - symbol) / 2, symbol, symbol);
    kit::Symbols::paint(painter, box, symbolName(), chosen_ ? QColor(Qt::white) : accent);
}

} // namespace tf::app
