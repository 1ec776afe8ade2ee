/*
 * Paints a glass shape, a thin border and then the content, which is either a tinted icon alone or
 * the icon and title drawn by ButtonFace. The glass goes through a kept layer that is looked up by
 * a key, while border and content are drawn afresh at each paint.
 */
#include "app/views/controls/GlassButton.h"

#include "app/views/controls/ButtonFace.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"

#include <QPainter>

namespace tf::app {

GlassButton::GlassButton(QWidget* parent)
    : QAbstractButton(parent),
      glass_(kit::DesktopColors::controlBackground()),
      border_(kit::DesktopColors::separator()),
      ink_(kit::DesktopColors::label())
{
    // A click leaves the keyboard where it was, in a text field for example.
    setFocusPolicy(Qt::NoFocus);
}

void GlassButton::setGlass(const QColor& color)
{
    glass_ = color;
    update();
}

void GlassButton::setBorder(const QColor& color)
{
    border_ = color;
    update();
}

void GlassButton::setInk(const QColor& color)
{
    ink_ = color;
    update();
}

void GlassButton::setCircle(bool circle)
{
    isCircle_ = circle;
    update();
    updateGeometry();
}

void GlassButton::setCornerRadius(std::optional<double> radius)
{
    cornerRadius_ = radius;
    update();
}

void GlassButton::setExactFrame(bool exact)
{
    exactFrame_ = exact;
    updateGeometry();
}

QSize GlassButton::sizeHint() const
{
    const QSize base = ButtonFace::contentSize(*this);
    // A title adds 24 to the width: content 40 wide asks for 64.
    return {base.width() + (text().isEmpty() ? 0 : 24), base.height()};
}

void GlassButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Half a pixel in on each side leaves room for the border; with a corner radius set, the glass
    // fills the bounds.
    QRectF r = cornerRadius_ ? bounds : bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    if (isCircle_ || text().isEmpty()) {
        // The largest square that fits, centred: 90 by 30 without a title gives a circle 29
        // across.
        const double side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    // A given radius of 8 in bounds 28 high becomes 8 * 28 / 27, about 8.3. The lower limit of 1
    // prevents dividing by zero at a height of 1.
    const double radius =
        cornerRadius_ ? *cornerRadius_ * r.height() / std::max(1.0, bounds.height() - 1) : r.height() / 2;
    // The key has to cover everything the painting below depends on, or an old picture would be
    // reused.
    const QString shape = kit::FillLayer::keyOf(glass_, {r.x(), r.y(), r.width(), r.height(), radius});
    glassLayer_.paint(painter, bounds, shape, [&](QPainter& into) {
        into.setRenderHint(QPainter::Antialiasing);
        into.setPen(Qt::NoPen);
        into.setBrush(glass_);
        into.drawRoundedRect(r, radius, radius);
    });
    painter.setPen(QPen(border_, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, radius, radius);
    if (isCircle_ && !icon().isNull()) {
        drawCircleImage(painter);
        return;
    }
    ButtonFace::drawContent(painter, *this, bounds);
}

// The icon alone, in `ink`, no larger than a button as tall as it is wide
// allows; nothing once that scale is next to nothing.
void GlassButton::drawCircleImage(QPainter& painter)
{
    const double side = std::min(width(), height());
    // A button 20 wide and 40 high gives 0.5, so a 14 pixel icon is drawn at 7. At a height of 1
    // or less, the side itself is the scale.
    double k = height() > 1 ? side / height() : side;
    k = std::min(k, 1.0);
    const QSizeF size = QSizeF(iconSize()) * k;
    if (k <= 0.01 || size.isEmpty()) {
        return;
    }
    const QRectF at(width() / 2.0 - size.width() / 2, height() / 2.0 - size.height() / 2, size.width(), size.height());
    // A tiny size can round to 0, so at least one pixel is asked for; the device's ratio keeps the
    // icon sharp on dense screens.
    const QPixmap tinted = kit::Symbols::tinted(icon(), size.toSize().expandedTo(QSize(1, 1)), ink_,
                                                painter.device()->devicePixelRatioF());
    painter.drawPixmap(at, tinted, QRectF(tinted.rect()));
}

} // namespace tf::app
