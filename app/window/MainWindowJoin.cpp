/*
 * Asks in a sheet for an invite link and hands the answer to the model to join. The field starts
 * with the caller's text, or else with copied text that holds an invite token.
 */
#include "app/window/MainWindowController.h"

#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "core/model/records/InviteLink.h"
#include "kit/actions/Prompts.h"
#include "kit/desktop/AppPasteboard.h"

namespace tf::app {

void MainWindowController::joinWithLink(const std::optional<QString>& offered)
{
    // Without a prompter nothing is joined, not even an offered link.
    kit::Prompter* prompter = model_.prompter();
    if (!prompter) {
        return;
    }
    QString initial;
    // Offered text is shown as it is, without the token check.
    if (offered) {
        initial = *offered;
    } else if (const std::optional<QString> copied = ProgramPasteboard::shared().text(); copied && InviteLink::tokenIn(*copied)) {
        // Only a link is offered back: other copied text starts empty.
        initial = *copied;
    }
    kit::Prompts::askForTextSheet(*prompter, window_, tr("Join with Invite Link"),
        tr("Paste the link someone sent you."), tr("https://\u2026/join/\u2026"), initial,
        [self = QPointer<MainWindowController>(this)](const std::optional<QString>& answer) {
            // A window closed meanwhile joins nothing.
            if (self && answer) {
                static_cast<void>(self->model_.join(*answer));
            }
        });
}

} // namespace tf::app
