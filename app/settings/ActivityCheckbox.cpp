/*
 * Paints a box whose state is fixed at construction: a faint fill when off, the theme's solid
 * colour with a mark on top when on. Another state therefore takes a new widget.
 */
#include "app/settings/ActivityCheckbox.h"

#include "app/settings/ActivityColors.h"
#include "app/shell/ThemeColor.h"
#include "app/views/marks/ShapePaths.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {

ActivityCheckbox::ActivityCheckbox(bool on, Palette palette, QWidget* parent)
    : QWidget(parent), on_(on), palette_(std::move(palette))
{
    // Clicks fall through to the widget beneath, so a press on the box counts as a press on what
    // holds it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // What the window dump and assistive technology say of it.
    setAccessibleDescription(on_ ? QStringLiteral("checked") : QStringLiteral("unchecked"));
}

void ActivityCheckbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // The corner grows with the width: a box 16 wide gets a radius of about 4.67.
    const double radius = bounds.width() * 7 / 24;
    QPainterPath box;
    if (!on_) {
        box.addRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
        painter.fillPath(box, activityBoxColor());
        return;
    }
    box.addRoundedRect(bounds, radius, radius);
    painter.fillPath(box, themeColor(palette_.colors.solidBase));
    painter.fillPath(roundedCrossPath(bounds), themeColor(palette_.colors.onSolid));
}

} // namespace tf::app
