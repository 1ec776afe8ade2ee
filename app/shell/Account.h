#pragma once

#include "platform/keychain/SecretStore.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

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
};

// Sign-out: the token item of the account the file names, the files the
// program keeps in the home and its upload folder, then the home itself when
// nothing else is left in it. A folder named by TF_APP_HOME may hold the
// user's own files: they and the folder stay. Reports nothing.
QCoro::Task<void> removeAppHome(SecretStore& secrets);

} // namespace tf::app
