/*
 * Sorts links by scheme: known web and mail schemes go straight to the workspace, others first to
 * the prompter, whose callback opens them after a yes.
 */
#include "kit/desktop/OutsideLink.h"

#include "kit/actions/Prompter.h"
#include "kit/desktop/Workspace.h"

#include <QCoreApplication>

namespace tf::kit {

bool opensWithoutAsking(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

void openOutsideLink(const QUrl& url, Workspace& workspace, Prompter& prompter, QWidget* window)
{
    // Without a scheme, as in "example.org/page", there is no telling what would open, so nothing
    // happens.
    if (!url.isValid() || url.scheme().isEmpty()) {
        return;
    }
    if (opensWithoutAsking(url)) {
        workspace.openUrl(url);
        return;
    }
    Prompt prompt;
    prompt.kind = Prompt::Kind::confirm;
    prompt.style = Prompt::Style::warning;
    prompt.message = QCoreApplication::translate("OutsideLink", "Open this link?");
    prompt.informative = QCoreApplication::translate("OutsideLink",
        "%1\n\nIt was written by someone else and opens in another program.")
                             .arg(url.toDisplayString());
    // The order matters: the callback takes button 0 as the yes.
    prompt.buttons = {QCoreApplication::translate("OutsideLink", "Open"),
        QCoreApplication::translate("OutsideLink", "Cancel")};
    prompt.window = window;
    // The workspace is the program's and outlives any sheet.
    prompter.askSheet(prompt, [url, &workspace](const PromptAnswer& answer) {
        if (answer.button == 0) {
            workspace.openUrl(url);
        }
    });
}

} // namespace tf::kit
