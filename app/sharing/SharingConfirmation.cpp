/*
 * Turns the state's pending confirmation into a sheet on the model's prompter and carries out the
 * answer. A change in the state leads to confirmingChanged(), which builds the texts, notes the
 * request's identity and asks. The answer comes back through a callback to answered(), which runs
 * the operation for the confirm button and then ends the confirming. The state, the window and
 * this object are held through weak pointers, since the answer may come after they are gone.
 */
#include "app/sharing/SharingConfirmation.h"

#include "app/shell/AppModel.h"

namespace tf::app {

namespace {

struct Words {
    QString title;
    QString message;
    QString button;
};

// Removing Bob from Groceries asks “Remove Bob from “Groceries”?” if he has joined, but “Cancel
// the invitation to Bob?” while his row is pending.
Words words(const SharingState& state, const SharingState::Confirmation& request)
{
    using Kind = SharingState::Confirmation::Kind;
    const QString name = state.subjectName();
    const QString quotedName = QStringLiteral("\u201c") + name + QStringLiteral("\u201d");
    switch (request.kind) {
    case Kind::remove:
        if (request.row.isPending) {
            return {SharingConfirmation::tr("Cancel the invitation to ") + request.row.name + QStringLiteral("?"),
                SharingConfirmation::tr("Their invitation goes away. You can invite them again."),
                SharingConfirmation::tr("Cancel Invitation")};
        }
        return {SharingConfirmation::tr("Remove ") + request.row.name + SharingConfirmation::tr(" from ") + quotedName
                + QStringLiteral("?"),
            SharingConfirmation::tr("They lose access to ")
                + (state.sheet().subject == SharingSheet::Subject::folder
                        ? SharingConfirmation::tr("every list in the folder")
                        : SharingConfirmation::tr("the list"))
                + SharingConfirmation::tr(". What they added stays."),
            SharingConfirmation::tr("Remove")};
    case Kind::leave:
        return {SharingConfirmation::tr("Leave ") + quotedName + QStringLiteral("?"),
            SharingConfirmation::tr("You can only come back if someone invites you again."),
            SharingConfirmation::tr("Leave")};
    case Kind::stopSharing:
        return {SharingConfirmation::tr("Stop sharing ") + quotedName + QStringLiteral("?"),
            state.sheet().stopSharingMessage(state.hasLink()), SharingConfirmation::tr("Stop Sharing")};
    case Kind::resetLink:
        // Handled after the switch, so the function returns a value on every path.
        break;
    }
    return {SharingConfirmation::tr("Reset the invite link?"),
        SharingConfirmation::tr(
            "The current link stops working and a new one takes its place. People who already joined stay."),
        SharingConfirmation::tr("Reset Link")};
}

} // namespace

SharingConfirmation::SharingConfirmation(SharingState& state, QWidget* window, QObject* parent)
    : QObject(parent), state_(&state), window_(window)
{
    connect(&state, &SharingState::confirmingChanged, this, &SharingConfirmation::confirmingChanged);
}

kit::Prompt SharingConfirmation::prompt(const SharingState& state, const SharingState::Confirmation& request)
{
    const Words w = words(state, request);
    kit::Prompt p;
    p.kind = kit::Prompt::Kind::confirm;
    p.style = kit::Prompt::Style::warning;
    p.message = w.title;
    p.informative = w.message;
    p.buttons = {w.button, tr("Cancel")};
    // An index into the buttons: 1 is Cancel, and 0 is the confirm button that answered() tests
    // for.
    p.defaultButton = 1;
    return p;
}

void SharingConfirmation::confirmingChanged()
{
    // While a sheet is up, showing_ is set and further changes are ignored, so a second sheet
    // can't open over the first.
    if (!state_ || !state_->confirming() || !showing_.isEmpty()) {
        return;
    }
    kit::Prompter* prompter = state_->hasModel() ? state_->model().prompter() : nullptr;
    if (!prompter) {
        // With nobody to ask, the request is dropped without running, and the state isn't left
        // confirming.
        state_->setConfirming(std::nullopt);
        return;
    }
    // A copy, so the answer acts on what was asked even if the state's request changes meanwhile.
    const SharingState::Confirmation request = *state_->confirming();
    kit::Prompt asked = prompt(*state_, request);
    asked.window = window_ ? window_->window() : nullptr;
    // Set before asking: if a prompter answered at once, setting it afterwards would undo the
    // clear in answered() and block later alerts.
    showing_ = request.identity();
    QPointer<SharingConfirmation> self(this);
    prompter->askSheet(asked, [self, request](const kit::PromptAnswer& answer) {
        if (self) {
            self->answered(request, answer);
        }
    });
}

void SharingConfirmation::answered(const SharingState::Confirmation& request, const kit::PromptAnswer& answer)
{
    // Cleared before the state is checked, so showing() is empty once the sheet is answered,
    // whatever became of the state.
    showing_.clear();
    if (!state_) {
        return;
    }
    QPointer<SharingState> state = state_;
    if (answer.button == 0) {
        run(*state, request);
    }
    // Leaving closes the window; the state may be gone by now.
    if (state) {
        state->setConfirming(std::nullopt);
    }
}

// Takes its arguments from the request that was confirmed: the row to remove or the membership to
// leave. The other two kinds need none.
void SharingConfirmation::run(SharingState& state, const SharingState::Confirmation& request)
{
    using Kind = SharingState::Confirmation::Kind;
    switch (request.kind) {
    case Kind::remove:
        state.remove(request.row);
        return;
    case Kind::leave:
        state.leave(request.membershipID);
        return;
    case Kind::stopSharing:
        state.stopSharing();
        return;
    case Kind::resetLink:
        state.resetLink();
        return;
    }
}

} // namespace tf::app
