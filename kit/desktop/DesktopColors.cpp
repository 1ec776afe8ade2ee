/*
 * Reads colours from the application palette, with nothing cached; the fainter labels and the
 * separator are label() with another alpha.
 */
#include "kit/desktop/DesktopColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace tf::kit::DesktopColors {
namespace {

QColor role(QPalette::ColorRole which)
{
    return QGuiApplication::palette().color(which);
}

QColor labelAt(float alpha)
{
    QColor color = label();
    // Replaces the palette colour's own alpha instead of scaling it: 0.5 gives half opacity
    // whatever it was before.
    color.setAlphaF(alpha);
    return color;
}

} // namespace

QColor label()
{
    return role(QPalette::WindowText);
}

QColor secondaryLabel()
{
    return labelAt(0.5f);
}

QColor tertiaryLabel()
{
    return labelAt(0.26f);
}

QColor quaternaryLabel()
{
    return labelAt(0.1f);
}

QColor separator()
{
    return labelAt(0.1f);
}

QColor controlBackground()
{
    return role(QPalette::Base);
}

QColor textBackground()
{
    return role(QPalette::Base);
}

QColor controlAccent()
{
    return role(QPalette::Highlight);
}

QColor windowBackground()
{
    return role(QPalette::Window);
}

} // namespace tf::kit::DesktopColors
