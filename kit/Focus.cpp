/*
 * Finds where the keyboard goes inside a widget by walking Qt's circular focus chain from `root`
 * until it leaves `root` or comes round.
 */
#include "kit/Focus.h"

#include <QWidget>

namespace tf::kit::Focus {

QWidget* firstIn(QWidget* root)
{
    QWidget* w = root;
    do {
        // Visibility is judged relative to the window, so this works before the window is shown.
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

} // namespace tf::kit::Focus
