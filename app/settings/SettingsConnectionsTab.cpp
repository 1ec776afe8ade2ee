/*
 * Fills the Connections tab's rows and runs the calendar subscription behind its button. A click
 * asks first; on a yes, a coroutine gets a feed URL through the engine, turns it into a webcal
 * address and asks the desktop to open it. If that fails, a prompt shows the address and can copy
 * it. The coroutine is static and holds a weak model pointer and a shared engine, so it can finish
 * after this tab is gone.
 */
#include "app/settings/SettingsConnectionsTab.h"

#include "app/shell/AppModel.h"
#include "app/shell/Questions.h"
#include "app/shell/ShowError.h"
#include "core/agents/AccountFeatures.h"
#include "kit/actions/Prompter.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/desktop/Workspace.h"

#include <QLabel>
#include <QPushButton>

namespace tf::app {

SettingsConnectionsTab::SettingsConnectionsTab(SettingsWindowController& controller)
    : QObject(&controller), controller_(controller)
{
}

void SettingsConnectionsTab::addConnectionRows(SettingsWindowController::Rows& rows)
{
    auto label = [](const QString& text) {
        auto* made = new QLabel(text);
        made->setTextFormat(Qt::PlainText);
        made->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return made;
    };
    auto* subscribing = new QPushButton(tr("Subscribe in Calendar…"));
    connect(subscribing, &QPushButton::clicked, this, &SettingsConnectionsTab::subscribeCalendar);
    rows.emplace_back(label(tr("Calendar:")), subscribing);
    controller_.addNoteRow(rows, tr("To-dos with due dates as all-day events."));
    auto* soon = new QLabel(tr("Coming soon"));
    soon->setTextFormat(Qt::PlainText);
    rows.emplace_back(label(tr("Mail:")), soon);
    controller_.addNoteRow(rows, tr("Send an email to make a to-do."));
}

void SettingsConnectionsTab::subscribeCalendar()
{
    AppModel* model = controller_.model();
    // The question comes before the request because the new URL ends any older one; a no leaves
    // existing subscriptions working.
    if (!model ||
        !confirm(model->prompter(), tr("Subscribe to your to-dos in Calendar?"),
                 tr("To-dos with due dates show up as all-day events. This makes a new private URL; any older one "
                    "stops working."),
                 tr("Subscribe"))) {
        return;
    }
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. Nobody awaits it, so subscribe() has to catch its own errors.
    static_cast<void>(subscribe(QPointer<AppModel>(model), model->engineHandle()));
}

std::optional<QUrl> SettingsConnectionsTab::calendarAddress(const QUrl& feed)
{
    const QString scheme = feed.scheme();
    if (!feed.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return std::nullopt;
    }
    QUrl address = feed;
    address.setScheme(QStringLiteral("webcal"));
    if (!address.isValid()) {
        return std::nullopt;
    }
    return address;
}

QCoro::Task<void> SettingsConnectionsTab::subscribe(QPointer<AppModel> model, std::shared_ptr<SyncEngine> engine)
{
    try {
        const QUrl feed = co_await agents::calendarFeedURL(*engine);
        const std::optional<QUrl> address = calendarAddress(feed);
        // The model can be destroyed during the await, which leaves the QPointer null, so it is
        // tested again here.
        if (!address || !model) {
            co_return;
        }
        if (!kit::Workspace::shared().openUrl(*address)) {
            offerCopy(*model, *address);
        }
    } catch (...) {
        if (model && model->prompter()) {
            showError(std::current_exception(), *model->prompter(), model->mainWindow());
        }
    }
}

void SettingsConnectionsTab::offerCopy(AppModel& model, const QUrl& address)
{
    if (!model.prompter()) {
        return;
    }
    kit::Prompt prompt;
    prompt.message = tr("No calendar program opened the subscription");
    prompt.informative = tr("Add this address to your calendar as a subscription:") + QLatin1Char('\n') +
                         address.toString(QUrl::FullyEncoded);
    prompt.buttons = {tr("Copy"), tr("OK")};
    // The answer is an index into the buttons above, so 0 is Copy and that order must stay.
    if (model.prompter()->ask(prompt).button == 0) {
        SettingsWindowController::pasteboard().setText(address.toString(QUrl::FullyEncoded));
    }
}

} // namespace tf::app
