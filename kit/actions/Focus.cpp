/*
 * Finds and sets keyboard focus inside a widget subtree, and tests whether an object belongs to
 * one.
 */
#include "kit/actions/Focus.h"

#include <QWidget>

namespace tf::kit::Focus {

QWidget* firstIn(QWidget* root)
{
    QWidget* w = root;
    do {
        // Tests the TabFocus bit, so StrongFocus qualifies and ClickFocus does not.
        if (w->isVisibleTo(root->window()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            return w;
        }
        w = w->nextInFocusChain();
    } while (w && w != root && root->isAncestorOf(w));
    return nullptr;
}

void enter(QWidget* root)
{
    QWidget* target = firstIn(root);
    (target ? target : root)->setFocus(Qt::PopupFocusReason);
}

bool within(const QObject* object, const QObject* root)
{
    // Follows QObject parents, so a dialog parented inside root counts as within; a null object
    // gives false.
    for (const QObject* o = object; o; o = o->parent()) {
        if (o == root) {
            return true;
        }
    }
    return false;
}

} // namespace tf::kit::Focus
