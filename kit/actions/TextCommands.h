#pragma once

#include "kit/actions/Responder.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace tf::kit {

// The editing commands of a text field or text view in the responder
// chain: Undo, Redo, Cut, Copy, Paste, Delete and Select All, each enabled
// only when the field can do it now. Qt's text widgets keep their own keys;
// this answers the menu items.
class TextCommands : public Responder {
public:
    // Whether `widget` is one of Qt's editable text widgets.
    static bool serves(const QWidget* widget);
    // Whether `keys` edit text in `widget` (Ctrl+Backspace deletes a word)
    // and so must stay the field's rather than fire a menu item.
    static bool ownsKeys(const QWidget* widget, const QKeyEvent& keys);

    explicit TextCommands(QWidget* widget) : widget_(widget) {}
    QWidget* widget() const { return widget_; }

    bool handles(const QString& selector) const override;
    bool validate(QAction* item) override;
    void perform(const QString& selector, QAction* sender) override;

private:
    QPointer<QWidget> widget_;
};

} // namespace tf::kit
