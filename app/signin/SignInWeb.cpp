// Sign in with Apple through the server's web page, in the desktop's browser.
#include "app/signin/SignInWindowController.h"

#include "core/net/ApiError.h"

#include <QUrlQuery>

namespace tf::app {
namespace {

// The session is given this scheme to recognise the address that leads back from the page, so it
// has to match the one the server redirects to.
const QString callbackScheme = QStringLiteral("tallyforge");

// The first item with the name wins. A name without a value, as in "code=", gives an empty string,
// which is not the same as no item at all.
std::optional<QString> queryValue(const QString& name, const QList<std::pair<QString, QString>>& items)
{
    for (const auto& [key, value] : items) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

QString SignInWindowController::webFailed()
{
    return tr("Sign in with Apple didn't work. Try again.");
}

QString SignInWindowController::noEmailFromApple()
{
    return tr("Apple didn't share an email for this account. Sign in with your email once to link it.");
}

void SignInWindowController::signInWithApple()
{
    startWebAppleSignIn();
}

void SignInWindowController::startWebAppleSignIn()
{
    const QString address = serverAddress();
    const std::optional<QUrl> url = Account::serverURL(address);
    // One web sign-in at a time: a second call while a session is open does nothing.
    if (!url || webSession || !setup_.webSessions) {
        return;
    }
    setProblem({});
    EmailAuth::AppleWebStart started;
    try {
        started = EmailAuth::startAppleWeb(*url, Account::deviceName(), setup_.random);
    } catch (const RandomSourceError&) {
        // A verifier that is not random would be no proof at all.
        setProblem(tr("This computer couldn't make a secure key for Sign in with Apple. Try again."));
        return;
    }
    // Kept until the session ends, so that the code goes back to the server that issued it even if
    // another one is chosen meanwhile.
    webServer_ = address;
    verifier_ = started.verifier;
    webSession = setup_.webSessions();
    // The callback compares this pointer with the session now held, so a late answer from an
    // earlier session is ignored. The session is stored and rendered before start(), which also
    // covers a callback that runs inside start().
    WebAuthSession* session = webSession.get();
    QPointer<SignInWindowController> self(this);
    render();
    session->start(started.start, callbackScheme, [self, session](WebAuthSession::Outcome outcome) {
        if (self && self->webSession.get() == session) {
            self->webSessionEnded(outcome);
        }
    });
}

void SignInWindowController::cancelWebSignIn()
{
    if (webSession) {
        // The session is not released here; that happens in webSessionEnded(), once the session
        // reports its outcome.
        webSession->cancel();
    }
}

void SignInWindowController::webSessionEnded(const WebAuthSession::Outcome& outcome)
{
    // Released first, so that each render below shows the wait as over. The outcome belongs to the
    // callback's own parameter and outlives the session.
    webSession.reset();
    // Taking the verifier out of the window means it serves one attempt only.
    const QString verifier = std::exchange(verifier_, QString());
    const QString serverText = webServer_;
    using Kind = WebAuthSession::Outcome::Kind;
    if (outcome.kind == Kind::cancelled) {
        render();
        return;
    }
    if (outcome.kind == Kind::failed) {
        setProblem(outcome.message);
        return;
    }
    const QList<std::pair<QString, QString>> items = outcome.callback
        ? QUrlQuery(*outcome.callback).queryItems(QUrl::FullyDecoded)
        : QList<std::pair<QString, QString>>();
    // A code is looked for before an error, so "?error=no_email&code=c1" still signs in.
    if (const std::optional<QString> code = queryValue(QStringLiteral("code"), items);
        code && Account::serverURL(serverText)) {
        render();
        runFinishWeb(serverText, *code, verifier);
        return;
    }
    const std::optional<QString> error = queryValue(QStringLiteral("error"), items);
    if (error == QStringLiteral("cancelled")) {
        render();
        return;
    }
    // A reply with neither code nor error, or with no address at all, also ends here, with the
    // general message.
    setProblem(error == QStringLiteral("no_email") ? noEmailFromApple() : webFailed());
}

void SignInWindowController::showWebFailure(const std::exception_ptr& failure)
{
    // Rethrowing is how the stored exception's type is found out. Anything but an ApiError falls
    // through to showFailure().
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        // The server's own sentence, never its reply's other members.
        setProblem(error.message().value_or(webFailed()));
        return;
    } catch (...) {
    }
    showFailure(failure);
}

QCoro::Task<void> SignInWindowController::runFinishWeb(QString serverText, QString code, QString verifier)
{
    QPointer<SignInWindowController> self(this);
    const std::uint64_t generation = generation_;
    const auto call = setup_.calls.finishWeb;
    // Refers to the store itself, not to the window, so the window may close during the waits; the
    // store has to outlive them.
    SecretStore& secrets = *setup_.secrets;
    const Account::Keep stillWanted = keep();
    std::optional<Account::Verified> verified;
    std::exception_ptr failure;
    try {
        SignedIn reply = co_await call(QUrl(serverText), code, verifier);
        // Finishing and saving share one try block, so a failure to save is reported in the same
        // way as a refusal by the server.
        verified = co_await Account::saveSignedIn(serverText, std::nullopt, std::move(reply), secrets, stillWanted);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !current(generation)) {
        co_return;
    }
    if (failure) {
        showWebFailure(failure);
        co_return;
    }
    // Without a failure, verified has been set. Existing accounts come this way as well as new
    // ones.
    askName(verified->account, verified->guess);
}

} // namespace tf::app
