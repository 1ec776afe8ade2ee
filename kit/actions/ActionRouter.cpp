/*
 * Connects menu actions to responders by a selector string stored on the action. Building an item
 * records its selector and original title and connects its triggered signal here. From then on a
 * menu opening, a matching key press or the trigger itself leads to validate(), which builds a
 * fresh chain from the focus widget and asks the first responder that handles the selector.
 * Widgets, responders and actions are held through QPointer, so objects deleted elsewhere drop out
 * of the lookups by themselves.
 */
#include "kit/actions/ActionRouter.h"

#include "kit/actions/TextCommands.h"
#include "kit/actions/WindowCommands.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace tf::kit {

namespace {

const char* const selectorProperty = "tfSelector";
// The title as built, kept apart from the action's text because a responder may retitle the item
// while validating it.
const char* const titleProperty = "tfTitle";

QString escapedTitle(const QString& title)
{
    QString escaped = title;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

Responder* asResponder(QObject* object)
{
    // A cross-cast: Responder is a separate base beside QObject, which qobject_cast on a plain
    // class could not reach. Null gives null.
    return dynamic_cast<Responder*>(object);
}

} // namespace

ActionRouter::ActionRouter(QObject* parent) : QObject(parent)
{
    // Shortcut overrides reach the focus object before Qt matches a
    // shortcut: the moment to validate the items that the key would fire.
    qApp->installEventFilter(this);
}

ActionRouter::~ActionRouter()
{
    // The application object may already be gone when the router is destroyed.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

QAction* ActionRouter::addItem(QMenu* menu, const QString& title, const QString& selector,
                               const QKeySequence& keys)
{
    QAction* item = route(new QAction(menu), title, selector);
    item->setShortcut(keys);
    menu->addAction(item);
    watch(menu);
    return item;
}

QAction* ActionRouter::makeAction(const QString& title, const QString& selector, QObject* parent)
{
    return route(new QAction(parent), title, selector);
}

QAction* ActionRouter::route(QAction* item, const QString& title, const QString& selector)
{
    setSelector(item, selector);
    setTitle(item, title);
    item->setProperty(titleProperty, title);
    connect(item, &QAction::triggered, this, [this, item] { triggered(item); });
    // The router does not own the actions; their parents do. Entries of deleted actions turn null
    // and are dropped in validateShortcut.
    items_.emplace_back(item);
    return item;
}

void ActionRouter::watch(QMenu* menu)
{
    // addItem calls this for each item, so without the mark a menu of five items would be
    // validated five times on opening.
    if (menu->property("tfRouted").toBool()) {
        return;
    }
    menu->setProperty("tfRouted", true);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
}

void ActionRouter::attach(QWidget* view, QObject* responder)
{
    attachments_.push_back({view, responder});
}

void ActionRouter::setApplicationDelegate(QObject* delegate)
{
    delegate_ = delegate;
}

void ActionRouter::setKeyWindowProvider(std::function<QWidget*()> provider)
{
    keyWindowProvider_ = std::move(provider);
}

QWidget* ActionRouter::keyWindow() const
{
    // An installed provider has the last word: if it returns null, the active window is not tried
    // instead.
    if (keyWindowProvider_) {
        return keyWindowProvider_();
    }
    return QApplication::activeWindow();
}

void ActionRouter::appendLinks(QWidget* widget, std::vector<Responder*>& out) const
{
    if (Responder* own = asResponder(widget)) {
        out.push_back(own);
    }
    // Several responders attached to one view answer in the order they were attached.
    for (const Attachment& a : attachments_) {
        if (a.view == widget && a.responder) {
            if (Responder* r = asResponder(a.responder)) {
                out.push_back(r);
            }
        }
    }
    if (Responder* standard = standardLink(widget)) {
        out.push_back(standard);
    }
}

Responder* ActionRouter::standardLink(QWidget* widget) const
{
    // The text test comes first, so a text widget that is itself a window gets the text commands.
    const bool text = TextCommands::serves(widget);
    if (!text && !widget->isWindow()) {
        return nullptr;
    }
    // Drops the links of deleted widgets, together with the responders made for them.
    standard_.erase(std::remove_if(standard_.begin(), standard_.end(),
                        [](const StandardLink& link) { return link.widget.isNull(); }),
        standard_.end());
    for (const StandardLink& link : standard_) {
        if (link.widget == widget) {
            return link.responder.get();
        }
    }
    std::unique_ptr<Responder> made;
    if (text) {
        made = std::make_unique<TextCommands>(widget);
    } else {
        made = std::make_unique<WindowCommands>(widget);
    }
    // The responder lives on the heap, so the raw pointers that chain() has already collected stay
    // valid when this vector grows.
    standard_.push_back({widget, std::move(made)});
    return standard_.back().responder.get();
}

std::vector<Responder*> ActionRouter::chain(QWidget* window) const
{
    std::vector<Responder*> out;
    if (!window) {
        window = keyWindow();
    }
    if (window) {
        // Accepts a widget inside the window as well as the window itself.
        window = window->window();
        QWidget* w = window->focusWidget() ? window->focusWidget() : window;
        // Stops at the first window, so a dialog's chain does not run on into the window that owns
        // it. For a field in a pane the walk is field, pane, further parents, window.
        for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            appendLinks(w, out);
        }
    }
    if (Responder* d = asResponder(delegate_)) {
        out.push_back(d);
    }
    return out;
}

Responder* ActionRouter::target(const QString& selector, QWidget* window) const
{
    // The first responder that handles the selector is final. If it then refuses in validate,
    // those behind it are not asked.
    for (Responder* r : chain(window)) {
        if (r->handles(selector)) {
            return r;
        }
    }
    return nullptr;
}

bool ActionRouter::validate(QAction* item, QWidget* window)
{
    validatedWindow_ = window ? window : keyWindow();
    // Start from the built title and no check mark, so what another responder set last time does
    // not linger. setChecked does not emit triggered, so this cannot run the item.
    setTitle(item, item->property(titleProperty).toString());
    if (item->isCheckable()) {
        item->setChecked(false);
    }
    Responder* r = target(selector(item), validatedWindow_);
    const bool enabled = r && r->validate(item);
    item->setEnabled(enabled);
    return enabled;
}

void ActionRouter::validateMenu(QMenu* menu, QWidget* window)
{
    if (!window) {
        window = keyWindow();
        // With no key window, the menu's own window serves as the start of the chain.
        if (!window && menu->parentWidget()) {
            window = menu->parentWidget()->window();
        }
    }
    for (QAction* item : menu->actions()) {
        // Separators, submenus and plain actions carry no selector and keep their state.
        if (!selector(item).isEmpty()) {
            validate(item, window);
        }
    }
}

bool ActionRouter::send(const QString& selector, QAction* sender, QWidget* window)
{
    Responder* r = target(selector, window);
    // The target is asked for its consent only when there is a sender to validate; a bare selector
    // is performed at once.
    if (!r || (sender && !r->validate(sender))) {
        return false;
    }
    r->perform(selector, sender);
    return true;
}

void ActionRouter::triggered(QAction* item)
{
    // Validate again: the chain may have changed since the menu opened (a
    // responder deleted, the focus moved).
    QPointer<QWidget> window = validatedWindow_ ? validatedWindow_ : QPointer<QWidget>(keyWindow());
    validatedWindow_ = nullptr;
    // Qt toggles a checkable action before emitting triggered. Validating puts the mark back to
    // what the responder says, so perform() sees that state and not the toggled one.
    if (!validate(item, window)) {
        return;
    }
    if (Responder* r = target(selector(item), window)) {
        r->perform(selector(item), item);
    }
}

void ActionRouter::validateShortcut(const QKeySequence& keys, QWidget* window)
{
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const QPointer<QAction>& a) { return a.isNull(); }),
                 items_.end());
    for (const QPointer<QAction>& item : items_) {
        // Compares whole sequences, so a single key press matches an item whose shortcut is that
        // one chord.
        if (item->shortcuts().contains(keys)) {
            validate(item, window);
        }
    }
}

bool ActionRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // The field's own editing keys never reach a menu item.
        if (TextCommands::ownsKeys(qobject_cast<QWidget*>(watched), *keyEvent)) {
            // An accepted override makes Qt deliver the key as ordinary input instead of trying it
            // as a shortcut.
            keyEvent->accept();
            return true;
        }
        // Without the keypad flag, Ctrl with 3 on the keypad equals the shortcut Ctrl+3.
        const Qt::KeyboardModifiers mods = keyEvent->modifiers() & ~Qt::KeypadModifier;
        const int key = keyEvent->key();
        if (key != 0 && key != Qt::Key_unknown && key != Qt::Key_Control && key != Qt::Key_Shift
            && key != Qt::Key_Alt && key != Qt::Key_Meta) {
            QWidget* window = nullptr;
            // The filter sits on the application and also sees objects that are not widgets; for
            // those the window stays null and validate() falls back to the key window.
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                window = w->window();
            }
            validateShortcut(QKeySequence(QKeyCombination(mods, Qt::Key(key))), window);
        }
    }
    // The event goes on its way. The filter has just brought the enabled state up to date, and Qt
    // does not fire the shortcut of a disabled action.
    return QObject::eventFilter(watched, event);
}

QString ActionRouter::selector(const QAction* item)
{
    return item->property(selectorProperty).toString();
}

void ActionRouter::setSelector(QAction* item, const QString& selector)
{
    item->setProperty(selectorProperty, selector);
}

void ActionRouter::setTitle(QAction* item, const QString& title)
{
    // The text carries the doubled ampersands for menus, the icon text the plain title, which
    // title() reads back without unescaping.
    item->setText(escapedTitle(title));
    item->setIconText(title);
}

QString ActionRouter::title(const QAction* item)
{
    return item->iconText();
}

void ActionRouter::setTag(QAction* item, int tag)
{
    // Shares the action's single data slot with the represented object, so setting one replaces
    // the other.
    item->setData(tag);
}

int ActionRouter::tag(const QAction* item)
{
    const QVariant data = item->data();
    // Checks the type instead of converting, so a represented string such as "12" does not pass
    // for tag 12.
    return data.typeId() == QMetaType::Int ? data.toInt() : 0;
}

void ActionRouter::setRepresentedObject(QAction* item, const QVariant& value)
{
    item->setData(value);
}

QVariant ActionRouter::representedObject(const QAction* item)
{
    return item->data();
}

} // namespace tf::kit
