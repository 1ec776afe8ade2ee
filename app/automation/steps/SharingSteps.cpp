/*
 * Turns script steps about sharing into calls on the app's own windows and state, handed out by
 * name through the table that bodies() returns. The share step waits for a list and opens its
 * sharing window. The later sharing steps look that window up afresh and do nothing when none
 * shows, so share has to run before them; they then act through the window's SharingState. The
 * unblock step works on the settings window instead. A name that matches nobody ends a step
 * quietly, while an unknown shareShow action is recorded as skipped.
 */
#include "app/automation/steps/SharingSteps.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptDriver.h"
#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/Settle.h"
#include "app/automation/windows/SnapshotDialogs.h"
#include "app/automation/SnapshotLog.h"
#include "app/automation/SnapshotScript.h"
#include "app/settings/SettingsAccountTab.h"
#include "app/settings/SettingsWindowController.h"
#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingSheetView.h"
#include "app/sharing/SharingState.h"
#include "app/sharing/SharingWindowController.h"
#include "app/shell/AppModel.h"
#include "core/accounts/BlockedPeople.h"
#include "core/store/Store.h"

#include <QAbstractButton>

namespace tf::app::SharingSteps {

namespace {

// In seconds on the clock that Settle uses: at 9.9 s a share step still waits, at 10.1 s it has
// given up.
constexpr double shareLimit = 10.0;
const QString inviteRole = QStringLiteral("editor");

// The sharing window opened last, while it shows.
SharingWindowController* openWindow()
{
    // Walked from the back, so the newest window wins; one that is open but not showing is passed
    // over in favour of an older one.
    const std::vector<SharingWindowController*> open = SharingWindowController::openControllers();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if ((*it)->isShowing()) {
            return *it;
        }
    }
    return nullptr;
}

// Null when no sharing window shows, which callers take as "do nothing". The state belongs to the
// window, so the pointer is looked up per step and not kept between steps.
SharingState* openSharing()
{
    SharingWindowController* window = openWindow();
    return window ? &window->state() : nullptr;
}

// The invite view over the sharing window, as its Invite People row opens it.
void presentInviteView(SharingWindowController& window)
{
    // The opener is a replaceable function and may be unset, so it is tested before the call,
    // along with the host and its view.
    SharingSheetHost* host = window.window();
    if (host && host->view() && SharingSheetView::inviteSheetOpener()) {
        SharingSheetView::inviteSheetOpener()(*host->view());
    }
}

// ScriptLookups::sharingRow is given a vector while the sheet holds a QList, so the rows are
// copied. The copy also means a row found in it does not point into the sheet.
std::vector<SharingSheet::Row> rowsOf(const SharingState& state)
{
    const QList<SharingSheet::Row>& rows = state.sheet().rows;
    return {rows.begin(), rows.end()};
}

// The argument is taken by value so that it lives in the coroutine frame; a reference could dangle
// once the step suspends.
QCoro::Task<void> share(ScriptCommands& commands, QString argument)
{
    const ScriptCommands::Context& c = commands.context();
    if (!c.settle || !c.model) {
        co_return;
    }
    // The model may go away while the step waits. The QPointer then reads as null, both in the
    // probe and after the await.
    QPointer<AppModel> model = c.model;
    // Asked again until it yields a list or the limit passes. It captures copies, so it does not
    // depend on this frame.
    std::function<std::optional<ListRecord>()> probe = [model, argument]() -> std::optional<ListRecord> {
        return model ? ScriptFinders::list(argument, model->store()) : std::nullopt;
    };
    // Made before the await: this compiler destroys temporaries of an await
    // expression twice.
    QCoro::Task<std::optional<ListRecord>> waiting = c.settle->until<ListRecord>(shareLimit, std::move(probe));
    const std::optional<ListRecord> list = co_await std::move(waiting);
    // No list means the wait ran out: the step ends without opening a window and without an error.
    if (list && model) {
        SharingWindowController::show(*model, ShareTarget::list(*list));
    }
}

// The invite view, pre-filled with the tokens the pieces of `value` read as.
void invite(SharingWindowController& window, const QString& value)
{
    SharingState& state = window.state();
    const std::vector<InviteSuggestion> suggestions = state.inviteSuggestions();
    const std::vector<InviteTokens::Token> tokens = ScriptLookups::inviteTokens(
        SnapshotScript::pieces(value), QList<InviteSuggestion>(suggestions.begin(), suggestions.end()));
    // The opener is handed nothing but the host's view, so the tokens reach the invite view by way
    // of the state. They are set before it opens for that reason.
    state.setInvitePrefill(QList<InviteTokens::Token>(tokens.begin(), tokens.end()));
    state.setInviting(true);
    presentInviteView(window);
}

// "invite", "stop", "reset", "leave" and "remove" put the invite view or a
// confirmation on screen; answering it is a later step.
bool showState(SharingWindowController& window, const QString& action, const QString& value)
{
    // False is returned for an unknown action alone. A known action with nothing to act on, such
    // as "remove:Nobody" or "leave" on a list one owns, still returns true and so is not recorded
    // as skipped.
    SharingState& state = window.state();
    using Confirmation = SharingState::Confirmation;
    if (action == QStringLiteral("invite")) {
        invite(window, value);
    } else if (action == QStringLiteral("stop")) {
        state.setConfirming(Confirmation::stopSharing());
    } else if (action == QStringLiteral("reset")) {
        state.setConfirming(Confirmation::resetLink());
    } else if (action == QStringLiteral("leave")) {
        const std::optional<SharingSheet::Ending>& ending = state.sheet().ending;
        // The sheet's ending may be absent or of another kind; leaving needs the membership id
        // that the leave kind carries.
        if (ending && ending->kind == SharingSheet::Ending::Kind::leave) {
            state.setConfirming(Confirmation::leave(ending->membershipID));
        }
    } else if (action == QStringLiteral("remove")) {
        if (std::optional<SharingSheet::Row> row = ScriptLookups::sharingRow(value, rowsOf(state))) {
            state.setConfirming(Confirmation::remove(std::move(*row)));
        }
    } else {
        return false;
    }
    return true;
}

QCoro::Task<void> shareShow(ScriptCommands&, QString argument)
{
    SharingWindowController* window = openWindow();
    if (!window) {
        co_return;
    }
    // "remove:Bob" splits into the action "remove" and the value "Bob"; "stop" has no value.
    const auto [action, value] = SnapshotScript::splitStep(argument);
    if (!showState(*window, action, value)) {
        ScriptCommands::recordSkipped(QStringLiteral("shareShow"), argument);
    }
}

QCoro::Task<void> invitePerson(ScriptCommands&, QString argument)
{
    QPointer<SharingState> state = openSharing();
    if (!state) {
        co_return;
    }
    const std::optional<InviteSuggestion> person = ScriptLookups::personSuggestion(argument, state->inviteSuggestions());
    if (!person) {
        co_return;
    }
    // Held in a variable before the await for the same reason as in share.
    QCoro::Task<std::vector<SharingState::Problem>> sending = state->invite({InviteTokens::token(*person)}, inviteRole);
    // The invite view shows an attempt's problems only for its own sends.
    for (const SharingState::Problem& problem : co_await std::move(sending)) {
        snapshotLog(QStringLiteral("snapshot: invitePerson: ") + problem.sentence);
    }
}

// The early co_return is what makes this function a coroutine, as nothing in it is awaited. The
// link calls are started and the step ends without looking at their outcome.
QCoro::Task<void> inviteLink(ScriptCommands&, QString argument)
{
    SharingState* state = openSharing();
    if (!state) {
        co_return;
    }
    // A failed link call shows in the window's link section.
    if (argument == QStringLiteral("new")) {
        // "new" leads to a fresh link either way: an existing one is replaced, otherwise the link
        // is switched on.
        if (state->hasLink()) {
            state->resetLink();
        } else {
            state->setLinkEnabled(true);
        }
    } else if (argument == QStringLiteral("off")) {
        state->setLinkEnabled(false);
    } else {
        // Whatever is neither "new" nor "off" is passed on as a role, for example "viewer".
        state->changeLinkRole(argument);
    }
}

QCoro::Task<void> reportPerson(ScriptCommands&, QString argument)
{
    SharingState* state = openSharing();
    if (!state) {
        co_return;
    }
    const std::optional<SharingSheet::Row> row = ScriptLookups::sharingRow(argument, rowsOf(*state));
    // A row can be found and still not be reportable, as with the signed-in person's own row.
    if (row && row->reportable()) {
        state->report(*row);
    }
}

QCoro::Task<void> unblock(ScriptCommands&, QString argument)
{
    // Each link of this chain may be missing; without an open settings window the step does
    // nothing, even if the person is blocked.
    SettingsWindowController* settings = SettingsWindowController::current();
    AppModel* model = settings ? settings->model() : nullptr;
    SettingsAccountTab* account = settings ? settings->accountTab() : nullptr;
    if (!model || !account) {
        co_return;
    }
    const std::optional<BlockedPeople::Row> person
        = ScriptLookups::blockedPerson(argument, BlockedPeople::rows(model->store()));
    if (!person) {
        co_return;
    }
    // A list of button pointers does not convert to a list of widget pointers, so the elements are
    // copied one by one.
    QList<QWidget*> buttons;
    for (QAbstractButton* button : SnapshotDialogs::buttons(account->blockedStack())) {
        buttons << button;
    }
    // The button is found by the row's id, not by its caption, and pressed so that the unblocking
    // takes the same path as a user's click. The cast gives null when no view matches.
    if (auto* button = qobject_cast<QAbstractButton*>(ScriptDriver::firstView(person->id, buttons))) {
        button->click();
    }
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The keys are the step names that scripts use.
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("share"), &share},
        {QStringLiteral("shareShow"), &shareShow},
        {QStringLiteral("invitePerson"), &invitePerson},
        {QStringLiteral("inviteLink"), &inviteLink},
        {QStringLiteral("reportPerson"), &reportPerson},
        {QStringLiteral("unblock"), &unblock},
    };
    return table;
}

} // namespace tf::app::SharingSteps
