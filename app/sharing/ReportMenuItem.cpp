/*
 * Builds a menu item whose closure, when the item is chosen, posts the report dialog to the event
 * loop rather than opening it inside the menu's own handling.
 */
#include "app/sharing/ReportMenuItem.h"

#include "app/shell/AppModel.h"
#include "app/sharing/ClosureMenuItem.h"
#include "app/sharing/ReportDialog.h"
#include "kit/desktop/Symbols.h"

#include <QPointer>
#include <QTimer>

namespace tf::app {

ClosureMenuItem* reportMenuItem(const std::optional<ReportPrompt>& prompt, AppModel& model,
                                std::function<void()> onDone, QObject* parent)
{
    if (!prompt) {
        return nullptr;
    }
    QPointer<AppModel> weak(&model);
    // The closure copies the prompt, since the caller's reference may be gone when the item is
    // chosen. The model is the timer's context, so Qt drops a pending call if the model is
    // destroyed first.
    auto* item = new ClosureMenuItem(prompt->menuTitle(), [shown = *prompt, weak, onDone] {
        // The menu closes first; the dialog runs its own event loop.
        QTimer::singleShot(0, weak, [shown, weak, onDone] {
            static_cast<void>(showReportDialog(shown, weak, onDone));
        });
    }, parent);
    item->setIcon(kit::Symbols::inkIcon(QStringLiteral("exclamationmark.bubble")));
    return item;
}

} // namespace tf::app
