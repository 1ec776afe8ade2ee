#include "kit/actions/MenuInk.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace tf::kit::MenuInk {
namespace {

const char* const inkProperty = "tfMenuInk";

// Draws an item whose action has an ink with that colour as its text.
class InkStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (element == CE_MenuItem && item && menu) {
            if (const QAction* action = menu->actionAt(item->rect.center())) {
                if (const std::optional<QColor> ink = of(*action)) {
                    QStyleOptionMenuItem inked(*item);
                    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
                        inked.palette.setColor(QPalette::Active, role, *ink);
                        inked.palette.setColor(QPalette::Inactive, role, *ink);
                    }
                    QProxyStyle::drawControl(element, &inked, painter, widget);
                    return;
                }
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void set(QAction& action, const QColor& color)
{
    action.setProperty(inkProperty, color);
    for (QObject* object : action.associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            install(*menu);
        }
    }
}

std::optional<QColor> of(const QAction& action)
{
    const QVariant value = action.property(inkProperty);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.value<QColor>();
}

void install(QMenu& menu)
{
    if (dynamic_cast<InkStyle*>(menu.style())) {
        return;
    }
    auto* style = new InkStyle;
    style->setParent(&menu);
    menu.setStyle(style);
}

} // namespace tf::kit::MenuInk
