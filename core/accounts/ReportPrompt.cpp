/*
 * Builds the prompt for reporting or blocking a person, supplies its wording, and hands the user's
 * choice to the sync engine. The builders pair a report target with a person's id, look up name
 * and block state in the store, and go through make(), which refuses a missing person and the user
 * themselves. Once built, a prompt needs no store: its texts come from its own target, name and
 * blocked flag. Sending runs on a copy and reports whether the person is blocked afterwards; an
 * error thrown on the way can be put into words by failure().
 */
#include "core/accounts/ReportPrompt.h"

#include "core/model/values/EngineError.h"
#include "core/net/ApiError.h"
#include "core/net/LocalizedError.h"
#include "core/net/NetworkError.h"
#include "core/net/PhoenixClient.h"
#include "core/net/WebSocketError.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QtGlobal>

#include <vector>

namespace tf {

namespace {

const QString someone = QStringLiteral("Someone");

// A failed read of the dialog's facts counts as nothing found; it is still
// told to the log.
template <class Read>
auto readOrNothing(const char* what, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::exception& error) {
        qWarning("report prompt: reading %s failed: %s", what, error.what());
    }
    // The empty value of whatever `read` returns: no user row, or an empty list of blocks, which
    // then counts as "not blocked". The dialog can still open with less information.
    return {};
}

// The steps every builder shares: the person's name from their user row,
// else from a block that kept it; whether they are blocked already.
std::optional<ReportPrompt> build(ReportTarget target, const std::optional<QString>& personID, Store& store,
                                  const QString& me)
{
    // Comes before the reads because both the lambda and the loop below dereference the id.
    if (!personID)
        return std::nullopt;
    const std::optional<UserRecord> user =
        readOrNothing("the person", [&] { return store.fetch<UserRecord>(*personID); });
    const std::vector<BlockRecord> blocks = readOrNothing("the blocks", [&] { return store.blocks(); });
    // Points into `blocks`, so that vector must stay alive and unchanged until the last use of the
    // pointer.
    const BlockRecord* block = nullptr;
    for (const BlockRecord& b : blocks) {
        if (b.blockedUserID == *personID) {
            block = &b;
            break;
        }
    }
    // A user row wins even if its name is empty; the name kept with the block is used only when
    // there is no row. An empty result is replaced in make().
    QString name;
    if (user)
        name = user->name;
    else if (block && block->blockedName)
        name = *block->blockedName;
    return ReportPrompt::make(std::move(target), personID, name, me, block != nullptr);
}

// Shared by list and folder memberships, which need only the fields `status` and `invitedByID` in
// common.
template <class M>
std::optional<ReportPrompt> invitation(ReportTarget target, const M& membership, Store& store, const QString& me)
{
    // An accepted membership is no longer an invitation to report, so it gets no prompt; any other
    // status goes on.
    if (membership.status == QLatin1String("accepted"))
        return std::nullopt;
    return build(std::move(target), membership.invitedByID, store, me);
}

// The errors that mean the server could not be reached at all.
bool isConnectionError(const std::exception& error)
{
    if (dynamic_cast<const NetworkError*>(&error) || dynamic_cast<const WebSocketError*>(&error))
        return true;
    // A channel error counts as a lost connection unless its kind is joinFailed, which is left to
    // the later checks in failure().
    const auto* channel = dynamic_cast<const PhoenixClient::ClientError*>(&error);
    return channel && channel->kind() != PhoenixClient::ClientError::Kind::joinFailed;
}

// A copy of the prompt, so that the dialog may go while the call runs.
QCoro::Task<bool> sendCopy(ReportPrompt prompt, std::shared_ptr<SyncEngine> engine, QString note, bool alsoBlock,
                           bool blockOnly)
{
    // Blocking alone ignores both the note and `alsoBlock`. All parameters are taken by value so
    // that they live in the coroutine's frame across the waits below.
    if (blockOnly) {
        // Nothing is left to do, so the engine isn't called and the answer is the same as after a
        // fresh block.
        if (prompt.blocked)
            co_return true;
        QCoro::Task<BlockRecord> call = engine->block(prompt.personID);
        co_await std::move(call);
        co_return true;
    }
    // Avoids asking for a second block. With `alsoBlock` set and the person already blocked this
    // is false, yet the result below is still true.
    const bool blockToo = alsoBlock && !prompt.blocked;
    QCoro::Task<ReportResult> call = engine->report(prompt.target, note, blockToo);
    co_await std::move(call);
    // The result is the block state after the call, not the success of the report: a plain report
    // on someone not blocked returns false. Failure shows as an exception leaving co_await.
    co_return blockToo || prompt.blocked;
}

} // namespace

QString ReportPrompt::rawValue(What what)
{
    switch (what) {
    case What::invitation:
        return QStringLiteral("invitation");
    case What::comment:
        return QStringLiteral("comment");
    case What::person:
        // Leaves the switch for the return at the end, which also gives a result for a value
        // outside the enumerators. With no default label, compilers that check switches can point
        // out a new enumerator.
        break;
    }
    return QStringLiteral("person");
}

std::optional<ReportPrompt::What> ReportPrompt::whatFromRawValue(QStringView raw)
{
    // Inverts rawValue() by trying its results, so the spellings live in one place. A new
    // enumerator has to be added to this list too, or its text will not be read back. The
    // comparison minds case.
    for (const What what : {What::invitation, What::comment, What::person}) {
        if (raw == rawValue(what))
            return what;
    }
    return std::nullopt;
}

std::optional<ReportPrompt> ReportPrompt::make(ReportTarget target, const std::optional<QString>& personID,
                                               const QString& name, const QString& me, bool blocked)
{
    // Nobody gets a prompt about themselves, for instance on their own comment. The null test must
    // come first, as the second half dereferences the id.
    if (!personID || *personID == me)
        return std::nullopt;
    // An empty name would leave gaps in the sentences built from it; with the replacement the
    // intro reads "Report Someone to the people who run Tallyforge?".
    return ReportPrompt{std::move(target), *personID, name.isEmpty() ? someone : name, blocked};
}

std::optional<ReportPrompt> ReportPrompt::listInvitation(const MembershipRecord& membership, Store& store,
                                                         const QString& me)
{
    return invitation(ReportTarget::listInvitation(membership.id), membership, store, me);
}

std::optional<ReportPrompt> ReportPrompt::folderInvitation(const FolderMembershipRecord& membership, Store& store,
                                                           const QString& me)
{
    return invitation(ReportTarget::folderInvitation(membership.id), membership, store, me);
}

std::optional<ReportPrompt> ReportPrompt::comment(const CommentRecord& comment, Store& store, const QString& me)
{
    return build(ReportTarget::comment(comment.id), comment.authorID, store, me);
}

std::optional<ReportPrompt> ReportPrompt::person(const QString& userID, Store& store, const QString& me)
{
    // The same id is both what is reported and who may be blocked.
    return build(ReportTarget::person(userID), userID, store, me);
}

ReportPrompt::What ReportPrompt::what() const
{
    // List and folder invitations share one wording here; the difference stays in `target`, which
    // is what gets sent.
    switch (target.kind) {
    case ReportTarget::Kind::listInvitation:
    case ReportTarget::Kind::folderInvitation:
        return What::invitation;
    case ReportTarget::Kind::comment:
        return What::comment;
    case ReportTarget::Kind::person:
        break;
    }
    return What::person;
}

QString ReportPrompt::menuTitle() const
{
    return what() == What::comment ? QStringLiteral("Report Comment\u2026") : QStringLiteral("Report or Block\u2026");
}

QString ReportPrompt::title() const
{
    return what() == What::comment ? QStringLiteral("Report Comment") : QStringLiteral("Report or Block");
}

QString ReportPrompt::intro() const
{
    // Starts with a space because it follows the name directly: "Report this comment by " + "Dana"
    // + this text.
    const QString who = QStringLiteral(" to the people who run Tallyforge?");
    switch (what()) {
    case What::invitation:
        return QStringLiteral("Report this invitation from ") + name + who;
    case What::comment:
        return QStringLiteral("Report this comment by ") + name + who;
    case What::person:
        break;
    }
    return QStringLiteral("Report ") + name + who;
}

QString ReportPrompt::privacy() const
{
    // Fills the middle of a list whose commas are in the sentence below. For a person it reads
    // "who you are, who you're reporting, when you report and your note", so a new wording must
    // fit between that comma and " and".
    QString seen;
    switch (what()) {
    case What::invitation:
        seen = QStringLiteral("the list or folder's name");
        break;
    case What::comment:
        seen = QStringLiteral("the comment");
        break;
    case What::person:
        seen = QStringLiteral("when you report");
        break;
    }
    return QStringLiteral("We'll see who you are, who you're reporting, ") + seen
        + QStringLiteral(" and your note. They won't know you reported them.");
}

QString ReportPrompt::alsoBlockTitle() const
{
    return QStringLiteral("Also block ") + name;
}

bool ReportPrompt::alsoBlockByDefault() const
{
    // Preselects blocking for invitations; for a comment or a person the user has to choose it.
    return what() == What::invitation;
}

QString ReportPrompt::blockedAlready() const
{
    return QStringLiteral("You've blocked ") + name + QStringLiteral(".");
}

QString ReportPrompt::blockQuestion() const
{
    return QStringLiteral("Block ") + name + QStringLiteral("?");
}

std::optional<QString> ReportPrompt::blockedNote(bool isBlocked) const
{
    // Goes by the argument and not by the `blocked` field, so a caller can pass a state that
    // changed after the prompt was built.
    if (!isBlocked)
        return std::nullopt;
    return name + QStringLiteral(" is blocked: their invitations won't reach you. Settings lists who you've blocked.");
}

QString ReportPrompt::blockedDone() const
{
    return name + QStringLiteral(" is blocked. Their invitations won't reach you. Settings lists who you've blocked.");
}

QString ReportPrompt::notePlaceholder() { return QStringLiteral("What happened? (optional)"); }
QString ReportPrompt::reportButton() { return QStringLiteral("Report"); }
QString ReportPrompt::blockButton() { return QStringLiteral("Block without reporting"); }
QString ReportPrompt::blockExplanation()
{
    return QStringLiteral(
        "Their invitations won't reach you, and any waiting are declined. They aren't told. You can unblock them in "
        "Settings.");
}
QString ReportPrompt::blockConfirm() { return QStringLiteral("Block"); }
QString ReportPrompt::thanks() { return QStringLiteral("Thanks for telling us. We'll look at it soon."); }
QString ReportPrompt::needsConnection()
{
    return QStringLiteral("Reporting and blocking need a connection to the server. Try again when you're online.");
}

QCoro::Task<bool> ReportPrompt::send(std::shared_ptr<SyncEngine> engine, QString note, bool alsoBlock,
                                     bool blockOnly) const
{
    // This is a plain function, not a coroutine: `*this` is copied into the parameter during the
    // call. A member coroutine would keep only the `this` pointer, which would dangle if the
    // prompt were destroyed while the call waits.
    return sendCopy(*this, std::move(engine), std::move(note), alsoBlock, blockOnly);
}

QString ReportPrompt::failure(const std::exception& error)
{
    // Engine errors of other kinds are not answered here and fall through to the checks below.
    if (const auto* engine = dynamic_cast<const EngineError*>(&error)) {
        if (engine->kind() == EngineError::Kind::Offline)
            return needsConnection();
        if (engine->kind() == EngineError::Kind::Invalid)
            return engine->text();
    }
    // Stands before the checks that use an error's own text, so connection errors all get this one
    // sentence whatever description they carry.
    if (isConnectionError(error))
        return needsConnection();
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        // An API error without a message is not final: it can still supply a description through
        // LocalizedError below.
        if (std::optional<QString> message = api->message())
            return *message;
    }
    if (const auto* localized = dynamic_cast<const LocalizedError*>(&error)) {
        const QString description = localized->localizedDescription();
        // An empty description would show the user a blank failure, so it is passed over.
        if (!description.isEmpty())
            return description;
    }
    return needsConnection();
}

QString ReportPrompt::failure(const std::exception_ptr& error)
{
    try {
        // rethrow_exception requires a non-null pointer; a null error takes the final return
        // instead.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        // Picks the std::exception overload, and the reference keeps the dynamic type that its
        // casts look at.
        return failure(caught);
    } catch (...) {
    }
    return needsConnection();
}

} // namespace tf
