/*
 * Paints one theme as a fixed-size button and reports a click by the theme's name. The setters
 * only store a mark and ask for a repaint; `paintEvent` then works out colours and fonts afresh
 * from `theme_`, `dark_`, `selected_` and `shownFont_`. `pick` changes none of that state, so a
 * click alone does not move the selection ring.
 */
#include "app/settings/ThemeCard.h"

#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "kit/drawing/BottomUp.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {

ThemeCard::ThemeCard(Theme theme, std::function<void(const QString&)> onPick, QWidget* parent)
    : QAbstractButton(parent), theme_(std::move(theme)), onPick_(std::move(onPick))
{
    setFixedSize(cardWidth, cardHeight);
    setCursor(Qt::PointingHandCursor);
    // Reads `theme_` from here on, because the parameter `theme` has already been moved from.
    setAccessibleName(theme_.name);
    setToolTip(theme_.name + QStringLiteral(" \u00B7 \u266A ") + soundName(theme_));
    connect(this, &QAbstractButton::clicked, this, &ThemeCard::pick);
}

QString ThemeCard::soundName(const Theme& theme)
{
    return label(theme.sound());
}

bool ThemeCard::setSelected(bool selected)
{
    if (selected == selected_) {
        return false;
    }
    selected_ = selected;
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    // Only queues a repaint, so several marks changed in one go end in a single paint event.
    update();
    return true;
}

bool ThemeCard::setDark(bool dark)
{
    if (dark == dark_) {
        return false;
    }
    dark_ = dark;
    update();
    return true;
}

bool ThemeCard::setShownFont(Theme::Font font)
{
    if (font == shownFont_) {
        return false;
    }
    shownFont_ = font;
    update();
    return true;
}

void ThemeCard::pick()
{
    // An empty callback is allowed; the click then does nothing.
    if (onPick_) {
        onPick_(theme_.name);
    }
}

// Written with the origin at the bottom left, as the card was designed.
void ThemeCard::paintEvent(QPaintEvent*)
{
    const Appearance look(theme_, dark_ ? Appearance::Mode::dark : Appearance::Mode::light, rawValue(shownFont_), true);
    const Palette palette = Palette::make(look, dark_);
    const ColorSet::Colors& c = palette.colors;
    const double w = this->width();
    const double h = this->height();
    const kit::BottomUp up(QRectF(0, 0, w, h));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath shape;
    // A pen is centred on its path, so the 1.5 inset lets the 3 pixel ring cover exactly 0 to 3
    // from the edge without being clipped. The 1 pixel border covers 1 to 2.
    shape.addRoundedRect(QRectF(0, 0, w, h).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
    painter.fillPath(shape, themeColor(c.bgBase));
    painter.strokePath(shape, QPen(themeColor(selected_ ? c.buttons : c.borderSubtle), selected_ ? 3 : 1));

    QPainterPath swatch;
    swatch.addRoundedRect(up.rect(10, h - 22, 10, 10), 2, 2);
    painter.fillPath(swatch, themeColor(c.buttons));

    const QFont nameFont = palette.font(12, QFont::Bold);
    // With h = 72 the box runs from 9 to 26 pixels below the top; its width of w - 34 = 116 leaves
    // 8 pixels free at the right, and longer names are elided to it.
    const QRectF nameBox = up.rect(26, h - 26, w - 34, 17);
    painter.setFont(nameFont);
    painter.setPen(themeColor(c.fgPrimary));
    const QString name = QFontMetricsF(nameFont).elidedText(theme_.name, Qt::ElideRight, nameBox.width());
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);

    const QFont regular = palette.font(11, QFont::Normal);
    const QFont bold = palette.font(11, QFont::Bold);
    const QFontMetricsF line(regular);
    double x = 10;
    // `drawText` with a point places the baseline, so the descent is taken off to make the line's
    // bottom sit 45 pixels below the top. The bold word shares this baseline.
    const double baseline = up.y(h - 45) - line.descent();
    // The font pointers refer to the two locals above, which outlive the loop.
    const std::pair<QString, std::pair<const QFont*, QString>> words[] = {
        {QStringLiteral("Lorem "), {&regular, c.fgPrimary}},
        {QStringLiteral("ipsum "), {&bold, c.fgPrimary}},
        {QStringLiteral("dolor"), {&regular, c.due}},
    };
    for (const auto& [text, look] : words) {
        painter.setFont(*look.first);
        painter.setPen(themeColor(look.second));
        painter.drawText(QPointF(x, baseline), text);
        // The trailing space in a word is part of its advance and makes the gap before the next
        // one.
        x += QFontMetricsF(*look.first).horizontalAdvance(text);
    }

    const QFont small = palette.font(10, QFont::Normal);
    painter.setFont(small);
    painter.setPen(themeColor(c.fgSecondary));
    painter.drawText(QPointF(10, up.y(8) - QFontMetricsF(small).descent()), QStringLiteral("\u266A ") + soundName(theme_));
}

} // namespace tf::app
