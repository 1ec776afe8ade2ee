/*
 * Fills the widget with one colour, the bgBase of the theme's light or dark set. Both setters ask
 * for a repaint only on a real change but rebuild the accessible name on each call.
 */
#include "app/views/controls/ListBackgroundView.h"

#include "app/shell/ThemeColor.h"
#include "core/themes/ColorSetColors.h"

#include <QPainter>

namespace tf::app {

ListBackgroundView::ListBackgroundView(QWidget* parent) : QWidget(parent), theme_(Theme::named(std::nullopt))
{
    // Tells Qt not to clear the widget before painting, which holds only while paintEvent covers
    // the whole rectangle with an opaque colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    name();
}

void ListBackgroundView::setTheme(const Theme& theme)
{
    if (!(theme == theme_)) {
        theme_ = theme;
        update();
    }
    name();
}

void ListBackgroundView::setDark(bool dark)
{
    if (dark != dark_) {
        dark_ = dark;
        update();
    }
    name();
}

void ListBackgroundView::name()
{
    setAccessibleName(QStringLiteral("theme ") + theme_.name + (dark_ ? QStringLiteral(" dark") : QString()));
}

// The whole rectangle, whatever part needs painting: the colour is one.
void ListBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeColor(theme_.set(dark_).colors().bgBase));
}

} // namespace tf::app
