#pragma once

#include "kit/actions/Responder.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tf::kit {

// Menu items without targets: each item carries a selector, and the router
// finds the responder that answers it by walking the key window's chain:
// focus widget → its parents up to the window (each widget, then the
// controllers attached to it; a text field's editing commands after the
// field, the window's own commands last) → the application delegate. An item no
// responder answers is disabled. Items are validated when their menu is
// about to show and again right before a shortcut fires or an item runs,
// so a disabled item never runs.
class ActionRouter : public QObject {
    Q_OBJECT

public:
    explicit ActionRouter(QObject* parent = nullptr);
    ~ActionRouter() override;

    // Adds an item to `menu` that sends `selector` up the chain. The title
    // is plain text ("&" shows as itself).
    QAction* addItem(QMenu* menu, const QString& title, const QString& selector,
                     const QKeySequence& keys = {});
    // An item for a toolbar or button: same routing, no menu.
    QAction* makeAction(const QString& title, const QString& selector, QObject* parent);
    // Validates `menu`'s routed items each time it is about to show.
    void watch(QMenu* menu);

    // `responder` (a QObject that is a Responder) answers after `view` in the
    // chain: a view controller behind its view, a window controller behind
    // its window. It is skipped once deleted.
    void attach(QWidget* view, QObject* responder);
    // The last link of every chain.
    void setApplicationDelegate(QObject* delegate);
    // The window whose chain serves menus; QApplication::activeWindow() by
    // default.
    void setKeyWindowProvider(std::function<QWidget*()> provider);

    // The chain of `window` (the key window when none), first link first.
    std::vector<Responder*> chain(QWidget* window = nullptr) const;
    // The first responder of that chain that answers `selector`, if any.
    Responder* target(const QString& selector, QWidget* window = nullptr) const;
    // Enables or disables `item` by its target's answer; true when enabled.
    bool validate(QAction* item, QWidget* window = nullptr);
    void validateMenu(QMenu* menu, QWidget* window = nullptr);
    // Sends `selector` to its target when the target enables it; false when
    // nothing ran.
    bool send(const QString& selector, QAction* sender = nullptr, QWidget* window = nullptr);

    static QString selector(const QAction* item);
    // Gives an item its selector without routing it: a menu that runs its
    // items on a target of its own still validates them by selector.
    static void setSelector(QAction* item, const QString& selector);
    // Sets a title shown as plain text (menus would take "&" as a mnemonic).
    static void setTitle(QAction* item, const QString& title);
    // The title as built or last set, unescaped.
    static QString title(const QAction* item);
    // Tags and represented objects ride on the item's data.
    static void setTag(QAction* item, int tag);
    static int tag(const QAction* item);
    static void setRepresentedObject(QAction* item, const QVariant& value);
    static QVariant representedObject(const QAction* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* route(QAction* item, const QString& title, const QString& selector);
    void triggered(QAction* item);
    void validateShortcut(const QKeySequence& keys, QWidget* window);
    QWidget* keyWindow() const;
    void appendLinks(QWidget* widget, std::vector<Responder*>& out) const;
    // The built-in links of a text widget or a window, made on first use.
    Responder* standardLink(QWidget* widget) const;

    struct Attachment {
        QPointer<QWidget> view;
        QPointer<QObject> responder;
    };
    std::vector<Attachment> attachments_;
    QPointer<QObject> delegate_;
    std::function<QWidget*()> keyWindowProvider_;
    std::vector<QPointer<QAction>> items_;
    struct StandardLink {
        QPointer<QWidget> widget;
        std::unique_ptr<Responder> responder;
    };
    mutable std::vector<StandardLink> standard_;
    // The window whose chain the last validation asked; a triggered item is
    // sent to the same chain.
    QPointer<QWidget> validatedWindow_;
};

} // namespace tf::kit
