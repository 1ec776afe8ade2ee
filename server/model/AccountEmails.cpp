/*
 * Stores which account uses which address, with plain SQL on the caller's handle. The primary key
 * on the address is what keeps it with one account. Addresses are stored and compared as given,
 * and users.email is not touched here, so normalising and keeping the two in step is up to the
 * caller.
 */
#include "server/model/AccountEmails.h"

#include "platform/sql/Handle.h"

namespace tf::server::AccountEmails {

void createTables(sql::Handle& h)
{
    // The last statement copies from users, so that table has to exist first.
    h.executeScript(QStringLiteral(
        "CREATE TABLE account_emails (email TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL, main INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX account_emails_user ON account_emails (user_id);"
        "INSERT INTO account_emails (email, user_id, main) SELECT email, id, 1 FROM users;"));
}

std::vector<Address> of(sql::Handle& h, const QString& userId)
{
    std::vector<Address> out;
    for (const sql::Row& row : h.query(
             QStringLiteral("SELECT email, main FROM account_emails WHERE user_id = ? ORDER BY main DESC, rowid"), {userId}))
        out.push_back(Address{row.text(QStringLiteral("email")), row.integer(QStringLiteral("main")) != 0});
    return out;
}

std::optional<QString> ownerOf(sql::Handle& h, const QString& email)
{
    auto id = h.scalar(QStringLiteral("SELECT user_id FROM account_emails WHERE email = ?"), {email});
    if (!id || !id->text())
        return std::nullopt;
    return *id->text();
}

void insert(sql::Handle& h, const QString& userId, const QString& email, bool main)
{
    h.execute(QStringLiteral("INSERT INTO account_emails (email, user_id, main) VALUES (?, ?, ?)"), {email, userId, main ? 1 : 0});
}

void erase(sql::Handle& h, const QString& email)
{
    h.execute(QStringLiteral("DELETE FROM account_emails WHERE email = ?"), {email});
}

void makeMain(sql::Handle& h, const QString& userId, const QString& email)
{
    // One statement sets the chosen row to 1 and the account's others to 0, so two main addresses
    // never coexist. The address must already belong to the account, or no row would be left as
    // main.
    h.execute(QStringLiteral("UPDATE account_emails SET main = (email = ?) WHERE user_id = ?"), {email, userId});
}

void eraseAll(sql::Handle& h, const QString& userId)
{
    h.execute(QStringLiteral("DELETE FROM account_emails WHERE user_id = ?"), {userId});
}

} // namespace tf::server::AccountEmails
