/*
 * Makes the feed's small symbol labels, drawn at the parent's pixel ratio, or at 1.0 without a
 * parent.
 */
#include "app/settings/ActivityLink.h"

#include "kit/desktop/Symbols.h"

namespace tf::app {

ActivityLink::ActivityLink(QWidget* parent) : ActivityClickable(parent) {}

QLabel* ActivityLink::symbolView(const QString& name, bool small, const QColor& tint, QWidget* parent)
{
    auto* view = new QLabel(parent);
    view->setObjectName(name);
    view->setAlignment(Qt::AlignCenter);
    const int pixels = small ? 9 : 12;
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    const QPixmap symbol = kit::Symbols::pixmap(name, QSize(pixels, pixels), tint, ratio);
    // The label is returned even with no picture, so an unknown name gives a blank label, not
    // null.
    if (!symbol.isNull()) {
        view->setPixmap(symbol);
    }
    return view;
}

} // namespace tf::app
