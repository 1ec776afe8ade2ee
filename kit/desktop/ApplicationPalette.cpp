#include "kit/desktop/ApplicationPalette.h"

#include <QApplication>
#include <QStyle>

#include <optional>

namespace tf::kit {
namespace {

struct State {
    // The palette we set, as the application resolved it.
    std::optional<QPalette> ours;
    // The desktop's, from before ours.
    QPalette desktop;
};

State& state()
{
    static State s;
    return s;
}

bool oursInForce()
{
    const State& s = state();
    return s.ours && QApplication::palette() == *s.ours;
}

} // namespace

QPalette ApplicationPalette::desktop()
{
    return oursInForce() ? state().desktop : QApplication::palette();
}

bool ApplicationPalette::isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

bool ApplicationPalette::show(bool dark)
{
    State& s = state();
    const bool ours = oursInForce();
    const QPalette desktopPalette = desktop();
    if (isDark(desktopPalette) == dark) {
        if (!ours) {
            return false;
        }
        s.ours.reset();
        QApplication::setPalette(desktopPalette);
        return true;
    }
    const QPalette wanted = dark ? ApplicationPalette::dark() : light();
    if (ours && isDark(*s.ours) == dark) {
        return false;
    }
    // Known as ours before it is set: the change event reaches the
    // appearance service inside setPalette.
    s.desktop = desktopPalette;
    s.ours = wanted;
    QApplication::setPalette(wanted);
    s.ours = QApplication::palette();
    return true;
}

QPalette ApplicationPalette::dark()
{
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xee, 0xee, 0xee);
    const QColor muted(0x80, 0x80, 0x80);
    const QColor accent(0x35, 0x84, 0xe4);
    QPalette p(window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    p.setColor(QPalette::LinkVisited, QColor(0xb5, 0x8c, 0xe8));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, muted);
    }
    // Disabled text is etched with the light colour, which on a dark
    // window reads as a second, brighter copy of the text.
    p.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    return p;
}

QPalette ApplicationPalette::light()
{
    return QApplication::style()->standardPalette();
}

} // namespace tf::kit
