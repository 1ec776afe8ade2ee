/*
 * Defines the tables and indexes of the server's database as an ordered list of named steps, which
 * `migrate` hands to the migrator to run. The first step derives its tables from the record kinds;
 * the others here are fixed SQL, and two more come from the history and avatar code. Later steps
 * lean on earlier ones, by indexing or copying from tables they did not make. A step that has been
 * applied is not run again, so a change to an existing table needs a new step at the end, not an
 * edit to an old one.
 */
#include "server/store/ServerSchema.h"

#include "platform/sql/Migrator.h"
#include "server/model/Avatars.h"
#include "server/model/HistoryLog.h"
#include "server/store/RecordKind.h"
#include "server/store/RecordStore.h"

namespace tf::server::ServerSchema {

namespace {

// The tables come first, since the indexes name them and would fail without them. Besides speeding
// up lookups by list, folder or user, two of the indexes are rules: no two users share an email,
// and no user has two roots.
void createRecordTables(sql::Handle& h)
{
    for (const RecordKind& kind : RecordKinds::all())
        h.execute(RecordStore::createTable(kind));
    h.executeScript(QStringLiteral(
        "CREATE UNIQUE INDEX users_email ON users (email);"
        "CREATE INDEX list_memberships_list ON list_memberships (list_id);"
        "CREATE INDEX list_memberships_user ON list_memberships (user_id);"
        "CREATE INDEX folder_memberships_folder ON folder_memberships (shared_folder_id);"
        "CREATE INDEX folder_memberships_user ON folder_memberships (user_id);"
        "CREATE INDEX lists_folder ON lists (shared_folder_id);"
        "CREATE INDEX tasks_list ON tasks (list_id);"
        "CREATE INDEX notes_list ON notes (list_id);"
        "CREATE INDEX comments_list ON comments (list_id);"
        "CREATE INDEX files_list ON files (list_id);"
        "CREATE INDEX subtasks_list ON subtasks (list_id);"
        "CREATE INDEX item_links_list ON item_links (list_id);"
        "CREATE INDEX links_list ON links (list_id);"
        "CREATE INDEX pages_list ON pages (list_id);"
        "CREATE UNIQUE INDEX roots_user ON roots (user_id);"));
}

// An id has its row in `ids` apart from the record's own table, with a `deleted` mark, so it can
// stay taken after the record is gone. The key of `codes` allows one row for a purpose and
// address, so a new code has to replace the old one. `code_requests` has no key, so repeated
// requests from one address each keep a row, and its index finds those of an address by time.
void createServerTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        // Every id ever stored, never used for another record.
        "CREATE TABLE ids (id TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, creator_id TEXT,"
        " revision INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE tombstones (id TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, json TEXT NOT NULL,"
        " group_id TEXT NOT NULL, deleted_at TEXT NOT NULL);"
        "CREATE INDEX tombstones_group ON tombstones (group_id);"
        // Session tokens, stored only as hashes.
        "CREATE TABLE devices (id TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL, token_hash TEXT NOT NULL UNIQUE,"
        " name TEXT NOT NULL, created_at TEXT NOT NULL, last_used_at TEXT NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX devices_user ON devices (user_id);"
        // Mailed codes, hashed, with expiry and wrong tries.
        "CREATE TABLE codes (purpose TEXT NOT NULL, email TEXT NOT NULL, code_hash TEXT NOT NULL,"
        " expires_at INTEGER NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (purpose, email));"
        "CREATE TABLE code_requests (email TEXT NOT NULL, at INTEGER NOT NULL);"
        "CREATE INDEX code_requests_email ON code_requests (email, at);"
        "CREATE TABLE push_devices (device_id TEXT NOT NULL, token TEXT NOT NULL, platform TEXT NOT NULL,"
        " environment TEXT NOT NULL, bundle_id TEXT NOT NULL, PRIMARY KEY (device_id, token));"));
}

// Reports to the operator: who reported what, and their note.
void createReportTables(sql::Handle& h)
{
    // The index is on `blocks`, a table this script does not create, so it must be there before
    // this step runs.
    h.executeScript(QStringLiteral(
        "CREATE TABLE reports (id INTEGER PRIMARY KEY, reporter_id TEXT NOT NULL, kind TEXT NOT NULL,"
        " target_id TEXT NOT NULL, note TEXT NOT NULL, created_at TEXT NOT NULL);"
        "CREATE INDEX blocks_user ON blocks (user_id);"));
}

// What happened to each account's sign-ins.
void createSecurityTables(sql::Handle& h)
{
    // AUTOINCREMENT keeps a `seq` from being used again even after the newest rows are deleted, so
    // the order holds. The index on user and `seq` gives one account's events in that order
    // without a sort.
    h.executeScript(QStringLiteral(
        // `seq` keeps the order they happened in.
        "CREATE TABLE security_events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
        " user_id TEXT NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL, created_at TEXT NOT NULL);"
        "CREATE INDEX security_events_user ON security_events (user_id, seq);"));
}

// One invite link per list or shared folder.
void createInviteLinkTables(sql::Handle& h)
{
    // The pair of `container` and `container_id` is unique, not the id alone, so a second link for
    // the same container is refused. `token` is unique too, so a token leads to one container at
    // most.
    h.executeScript(QStringLiteral(
        "CREATE TABLE invite_links (id TEXT PRIMARY KEY NOT NULL, container TEXT NOT NULL, container_id TEXT NOT NULL,"
        " token TEXT NOT NULL UNIQUE, role TEXT NOT NULL, created_by_id TEXT NOT NULL, UNIQUE (container, container_id));"));
}

// Every address of every account (its main one among them), the mailed
// links that add one, linked sign-in identities, and web sign-ins waiting
// for their verifier. Secrets are stored only as hashes.
void createAccountTables(sql::Handle& h)
{
    // The INSERT carries over the accounts that exist when the step runs, each with its address as
    // the main one; in a new database it copies nothing. It needs `users` to be there, and relies
    // on its emails being unique, as `email` is the key here and a duplicate would make the step
    // fail. Accounts made later get no row from this. `linked_identities` is unique both ways: one
    // account for an identity, and one identity for an account.
    h.executeScript(QStringLiteral(
        "CREATE TABLE account_emails (email TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL, main INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX account_emails_user ON account_emails (user_id);"
        "INSERT INTO account_emails (email, user_id, main) SELECT email, id, 1 FROM users;"
        "CREATE TABLE email_links (token_hash TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL, email TEXT NOT NULL,"
        " expires_at INTEGER NOT NULL);"
        "CREATE TABLE linked_identities (subject TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL UNIQUE);"
        "CREATE TABLE web_logins (code_hash TEXT PRIMARY KEY NOT NULL, challenge TEXT NOT NULL, device TEXT NOT NULL,"
        " email TEXT NOT NULL, expires_at INTEGER NOT NULL);"));
}

} // namespace

// The order of the calls is the order the steps depend on: the account emails, for one, are copied
// from the `users` table of the first step.
sql::Migrator migrator()
{
    sql::Migrator migrator;
    migrator.add(QStringLiteral("v1 records"), createRecordTables);
    migrator.add(QStringLiteral("v1 server tables"), createServerTables);
    migrator.add(QStringLiteral("v2 reports"), createReportTables);
    migrator.add(QStringLiteral("v3 security events"), createSecurityTables);
    migrator.add(QStringLiteral("v4 invite links"), createInviteLinkTables);
    migrator.add(QStringLiteral("v5 history"), HistoryLog::createTables);
    migrator.add(QStringLiteral("v6 avatars"), Avatars::createTables);
    migrator.add(QStringLiteral("v7 account emails"), createAccountTables);
    return migrator;
}

// Builds the full list of steps at each call, so it can be called at every start: steps already
// applied are passed over.
void migrate(sql::Database& db)
{
    migrator().run(db);
}

} // namespace tf::server::ServerSchema
