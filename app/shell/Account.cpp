/*
 * Saves, loads and removes the signed-in account, which is split between a JSON file and a secret
 * store. The file names the user and server, and those two form the key of the token's item, so
 * loading reads the file first and the store second. Saving goes the other way, token before file,
 * so the file is not replaced when storing the token throws. Removal has to read the file before
 * deleting it, or the key would be lost.
 */
#include "app/shell/Account.h"

#include "app/shell/AppHome.h"
#include "core/model/values/JSONValue.h"
#include "core/net/FileAccessError.h"
#include "platform/keychain/SecretStoreError.h"

#include <QDir>
#include <QFileInfo>

namespace tf::app {
namespace {

// What account.json says; `token` only in an earlier version's file.
struct AccountFile {
    Account account;
    bool legacyToken = false;
};

std::optional<AccountFile> readAccountFile()
{
    const std::optional<QByteArray> bytes = AppHome::read(AppHome::path(AppHome::accountFile()));
    if (!bytes) {
        return std::nullopt;
    }
    const std::optional<JSONValue> json = JSONValue::tryParse(*bytes);
    if (!json || !json->isObject()) {
        return std::nullopt;
    }
    auto text = [&](const char* key) { return (*json)[QString::fromLatin1(key)].value_or(JSONValue()).stringValue(); };
    const std::optional<QString> server = text("server");
    const std::optional<QString> email = text("email");
    const std::optional<QString> userID = text("userID");
    // An empty text passes here, as the value is present; for the token below, empty counts as
    // none.
    if (!server || !email || !userID) {
        return std::nullopt;
    }
    // The token starts empty; load() fills it from the store unless the file itself had one.
    AccountFile file{Account{*server, *email, QString(), *userID}};
    if (const std::optional<QString> token = text("token"); token && !token->isEmpty()) {
        file.account.token = *token;
        file.legacyToken = true;
    }
    return file;
}

void writeAccountFile(const Account& account)
{
    const JSONValue json = JSONValue::object({
        {QStringLiteral("server"), account.server},
        {QStringLiteral("email"), account.email},
        {QStringLiteral("userID"), account.userID},
    });
    // The token is left out on purpose: rewriting an earlier version's file this way is what takes
    // the token out of it.
    AppHome::writeAtomically(AppHome::path(AppHome::accountFile()), json.serialize());
}

void makeHome()
{
    const QString home = appHomeDirectory();
    if (QFileInfo(home).isDir()) {
        return;
    }
    if (!QDir().mkpath(home)) {
        throw FileAccessError(home, QStringLiteral("the folder could not be made"));
    }
    // Applies to a home made just now; one that already existed has returned above with its
    // permissions untouched.
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QCoro::Task<SecretStore::Kept> saveAccount(Account account, SecretStore& secrets)
{
    makeHome();
    // A token kept for this session alone does not stop the save: the file is still written and
    // the caller learns it from `kept`.
    const SecretStore::Kept kept = co_await secrets.write(account.tokenItem(), account.token);
    writeAccountFile(account);
    co_return kept;
}

// The file keeps the token until the store holds it for good: rewritten
// earlier, a store that keeps it only for this session would sign the user
// out at the next start.
QCoro::Task<void> moveLegacyToken(Account account, SecretStore& secrets)
{
    try {
        if (co_await secrets.write(account.tokenItem(), account.token) == SecretStore::Kept::stored) {
            writeAccountFile(account);
        }
    } catch (const TfError& error) {
        qWarning("account: the token stays in account.json for now: %s", error.what());
    }
}

QCoro::Task<std::optional<QString>> readToken(SecretStore::Key key, SecretStore& secrets)
{
    try {
        co_return co_await secrets.read(key);
    } catch (const SecretStoreError&) {
        // No token means no account: the launch goes on to the sign-in.
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<SecretStore::Kept> Account::save(SecretStore& secrets) const
{
    // The task works on its own copy of the account, so this object may go away before it
    // finishes; the store must outlive it.
    return saveAccount(*this, secrets);
}

QCoro::Task<std::optional<Account>> Account::load(SecretStore& secrets)
{
    std::optional<AccountFile> file = readAccountFile();
    if (!file) {
        co_return std::nullopt;
    }
    Account account = file->account;
    if (file->legacyToken) {
        // Whether or not the move succeeds, `account` here still holds the token, so the load goes
        // on with it.
        co_await moveLegacyToken(account, secrets);
    } else {
        account.token = (co_await readToken(account.tokenItem(), secrets)).value_or(QString());
    }
    if (account.token.isEmpty()) {
        co_return std::nullopt;
    }
    co_return account;
}

QCoro::Task<void> removeAppHome(SecretStore& secrets)
{
    if (const std::optional<AccountFile> file = readAccountFile()) {
        try {
            co_await secrets.remove(file->account.tokenItem());
        } catch (const SecretStoreError& error) {
            // A token that cannot be removed does not hold up the rest: the files below still go.
            qWarning("sign-out: the token item stays: %s", error.what());
        }
    }
    const QDir home(appHomeDirectory());
    // Goes by the list of known names instead of emptying the folder, which may hold files of the
    // user's own.
    for (const QString& name : AppHome::knownFiles()) {
        QFile::remove(home.filePath(name));
    }
    QDir(home.filePath(AppHome::uploadFolder())).removeRecursively();
    // Fails, as it should, while anything else is left in the folder.
    home.rmdir(home.absolutePath());
}

} // namespace tf::app
