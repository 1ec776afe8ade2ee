/*
 * Keeps an item's text colour in dynamic properties on its QAction and reads them back through a
 * proxy style while a menu paints. The setters write the properties and put the style on menus
 * that already hold the action; an event filter on the application does it for menus that gain the
 * action later. While painting, the style finds the action by the item's position and either
 * passes Qt a recoloured option or joins two pictures of the item. The properties must be written
 * before an action is added, or the filter takes it for a plain one.
 */
#include "kit/actions/MenuInk.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace tf::kit::MenuInk {
namespace {

const char* const inkProperty = "tfMenuInk";
const char* const tailProperty = "tfMenuTail";
const char* const tailInkProperty = "tfMenuTailInk";

bool inked(const QAction& action)
{
    return action.property(inkProperty).isValid() || action.property(tailProperty).isValid();
}

// Only the active and inactive groups change. A style that draws disabled or selected text from
// the Disabled group or HighlightedText keeps its usual colours there.
QStyleOptionMenuItem withInk(const QStyleOptionMenuItem& item, const QColor& ink)
{
    QStyleOptionMenuItem out(item);
    // Styles differ in which of these roles they use for a menu's text, so all three get the ink.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
        out.palette.setColor(QPalette::Active, role, ink);
        out.palette.setColor(QPalette::Inactive, role, ink);
    }
    return out;
}

// Draws an item whose action has an ink with that colour as its text.
class InkStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (element == CE_MenuItem && item && menu) {
            // The option carries no action, so it is looked up by the centre of the item's
            // rectangle, which is in the menu's coordinates.
            if (const QAction* action = menu->actionAt(item->rect.center())) {
                const std::optional<QColor> ink = of(*action);
                const QStyleOptionMenuItem own = ink ? withInk(*item, *ink) : *item;
                const std::optional<QString> tail = tailOf(*action);
                // The option's text still has each ampersand doubled while the tail is plain, so a
                // tail "A & B" is compared as "A && B". A text that does not end with the tail is
                // drawn in one ink.
                if (tail && !(item->state & State_Selected)
                    && item->text.endsWith(QString(*tail).replace(QLatin1Char('&'), QStringLiteral("&&")))) {
                    drawWithTail(own, *tail, action->property(tailInkProperty).value<QColor>(), painter, widget);
                    return;
                }
                if (ink) {
                    QProxyStyle::drawControl(element, &own, painter, widget);
                    return;
                }
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // Qt draws an item's text in one colour, at a place only the style
    // knows: the item is drawn once in each ink, and the first column where
    // the two differ is where the text begins; the tail's ink takes over
    // after the head's width.
    void drawWithTail(const QStyleOptionMenuItem& item, const QString& tail, const QColor& tailInk, QPainter* painter,
                      const QWidget* widget) const
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QRect area = item.rect;
        const auto drawn = [&](const QStyleOptionMenuItem& option) {
            // The picture is in device pixels: an item of 200 by 24 at scale 2 gives 400 by 48.
            QImage image(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            QPainter into(&image);
            // The option's rectangle keeps its place in the menu; the shift brings it to the
            // picture's corner.
            into.translate(-area.topLeft());
            // Calls the base class by name, since this class's own drawControl would come back
            // here without end.
            QProxyStyle::drawControl(CE_MenuItem, &option, &into, widget);
            return image;
        };
        const QImage head = drawn(item);
        const QImage rest = drawn(withInk(item, tailInk));
        int start = -1;
        for (int x = 0; x < head.width() && start < 0; ++x) {
            for (int y = 0; y < head.height(); ++y) {
                if (head.pixel(x, y) != rest.pixel(x, y)) {
                    start = x;
                    break;
                }
            }
        }
        // With no differing pixel, as when both inks are equal, the first picture already is the
        // whole item.
        if (start < 0) {
            painter->drawImage(area.topLeft(), head);
            return;
        }
        QString shown = item.text;
        shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
        // "Scout && Co Ann" becomes "Scout & Co Ann", 14 characters; without the 3 of "Ann" the
        // head is "Scout & Co ", its last space included.
        const QString before = shown.left(shown.size() - tail.size());
        // Counted in device pixels, as start is: start 60 and a head 70 wide at scale 2 split at
        // 200, which is 100 in the painter's units.
        const int split = start + static_cast<int>(QFontMetricsF(item.font).horizontalAdvance(before) * scale);
        painter->drawImage(QRectF(area.left(), area.top(), split / scale, area.height()), head,
                           QRectF(0, 0, split, head.height()));
        painter->drawImage(QRectF(area.left() + split / scale, area.top(), (head.width() - split) / scale, area.height()),
                           rest, QRectF(split, 0, head.width() - split, head.height()));
    }
};

// Qt tells the menu, not the action, when an action is added, so one
// watcher over the application installs the style on any menu that gets an
// inked action.
class InkWatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ActionAdded) {
            auto* menu = qobject_cast<QMenu*>(watched);
            const QAction* action = static_cast<QActionEvent*>(event)->action();
            if (menu && action && inked(*action)) {
                install(*menu);
            }
        }
        // The event goes on to the menu, which still has to take the action in.
        return false;
    }
};

void watchMenus()
{
    // The watcher belongs to the application object and dies with it. The QPointer then turns
    // null, so a later application gets a new watcher.
    static QPointer<InkWatcher> watcher;
    if (!watcher && QCoreApplication::instance()) {
        watcher = new InkWatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
    }
}

} // namespace

void set(QAction& action, const QColor& color)
{
    watchMenus();
    action.setProperty(inkProperty, color);
    for (QObject* object : action.associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            install(*menu);
        }
    }
}

void setTail(QAction& action, const QString& tail, const QColor& color)
{
    watchMenus();
    action.setProperty(tailProperty, tail);
    action.setProperty(tailInkProperty, color);
    for (QObject* object : action.associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            install(*menu);
        }
    }
}

std::optional<QString> tailOf(const QAction& action)
{
    const QVariant value = action.property(tailProperty);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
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
    // Keeps repeated calls from stacking styles. InkStyle has no Q_OBJECT, so qobject_cast could
    // not tell it apart.
    if (dynamic_cast<InkStyle*>(menu.style())) {
        return;
    }
    auto* style = new InkStyle;
    // setStyle does not take ownership; as the menu's child the style is deleted with it.
    style->setParent(&menu);
    menu.setStyle(style);
}

} // namespace tf::kit::MenuInk
