#pragma once

#include "platform/error/TfError.h"
#include "platform/keychain/SecretStore.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tf {
struct SignedIn;
}

namespace tf::app {

// Who is signed in on this computer, and against which server. account.json
// in the application home holds "server", "email" and "userID"; the token
// lives in the secret store, one item per user and server, and never in the
// file, a log line or an error text.
struct Account {
    QString server;
    QString email;
    QString token;
    QString userID;

    SecretStore::Key tokenItem() const { return {userID, server}; }

    // The home folder (with its parents), the token's item, then the file,
    // written atomically. Throws FileAccessError, or whatever the secret store
    // throws; a failed save leaves the earlier file whole. Tells whether the
    // token was kept for good or only for this session.
    QCoro::Task<SecretStore::Kept> save(SecretStore& secrets) const;

    // The saved account, or none when the file is missing or unreadable, is no
    // object, lacks one of the three texts, or no token is found. Never throws
    // and reports nothing: there is then simply no one signed in. An earlier
    // version's file with the token in it loads, and the token moves into the
    // secret store.
    static QCoro::Task<std::optional<Account>> load(SecretStore& secrets);

    bool operator==(const Account&) const = default;

    // Signing in. Every call that makes a session saves the account before
    // it answers; `keep`, when given, is asked once the server has answered
    // and before anything is saved: false (the window that asked is gone)
    // saves nothing and throws SignInDropped. A server text that does not
    // read as an address (an empty one included) throws AppError "That
    // server address doesn't look right." before any request.
    using Keep = std::function<bool()>;
    struct CodeSent {
        std::optional<QString> devCode;
        std::optional<QString> message;
    };
    struct Verified;
    static QCoro::Task<CodeSent> requestCode(QString server, QString email);
    // A refused code is AppError "That code isn't right." (401 "wrong_code")
    // or "That code has expired. Send a new one." (any other 401).
    static QCoro::Task<Verified> verify(QString server, QString email, QString code, SecretStore& secrets, Keep keep = {});
    // A guest account; a server's refusal becomes AppError with its sentence.
    static QCoro::Task<Account> guest(QString server, SecretStore& secrets, Keep keep = {});
    static QCoro::Task<Account> devSignIn(QString server, QString email, QString name, SecretStore& secrets);
    // The account of a finished sign-in, saved; the e-mail is the reply's
    // when `email` is none.
    static QCoro::Task<Verified> saveSignedIn(
        QString server, std::optional<QString> email, SignedIn reply, SecretStore& secrets, Keep keep = {});
    // The server text as an address, or none.
    static std::optional<QUrl> serverURL(const QString& server);
    // The same, or AppError "That server address doesn't look right.".
    static QUrl requireServerURL(const QString& server);
    // What the server calls this computer among the user's devices.
    static QString deviceName();
};

struct Account::Verified {
    Account account;
    // Only for a new account: the name to propose, empty when none.
    std::optional<QString> guess;
};

// The one who asked for a sign-in is gone; nothing was saved.
class SignInDropped : public TfError {
public:
    using TfError::TfError;
};

// Sign-out: the token item of the account the file names, the files the
// program keeps in the home and its upload folder, then the home itself when
// nothing else is left in it. A folder named by TF_APP_HOME may hold the
// user's own files: they and the folder stay. Reports nothing.
QCoro::Task<void> removeAppHome(SecretStore& secrets);

} // namespace tf::app
