#include "core/store/Store.h"

#include "core/model/rules/RecordOrder.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/LiveRow.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tf {

namespace {

using sql::Handle;

void run(Handle& h, const QStringList& statements)
{
    for (const QString& statement : statements)
        h.execute(statement);
}

QString index(const QString& table, const QString& column)
{
    return QStringLiteral("CREATE INDEX %1_on_%2 ON %1 (%2)").arg(table, column);
}

QString addColumn(const QString& table, const QString& column, const QString& type)
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type);
}

// The three triggers that keep one search entry per source row, and the fill
// of the entries of the rows already there, as one script.
QString searchSource(const QString& table, const QString& kind, const QString& textColumn, const QString& taskColumn)
{
    const QString insert = QStringLiteral("INSERT INTO search (kind, row_id, task_id, body) "
                                          "VALUES ('%1', new.id, new.%2, new.%3);")
                               .arg(kind, taskColumn, textColumn);
    const QString remove = QStringLiteral("DELETE FROM search WHERE kind = '%1' AND row_id = old.id;").arg(kind);
    return QStringLiteral("CREATE TRIGGER search_%1_insert AFTER INSERT ON %1 BEGIN %2 END;\n"
                          "CREATE TRIGGER search_%1_update AFTER UPDATE OF %3, %4 ON %1 BEGIN %5 %2 END;\n"
                          "CREATE TRIGGER search_%1_delete AFTER DELETE ON %1 BEGIN %5 END;\n"
                          "INSERT INTO search (kind, row_id, task_id, body) SELECT '%6', id, %4, %3 FROM %1;\n")
        .arg(table, insert, textColumn, taskColumn, remove, kind);
}

// The same triggers keyed: `search_entries` holds each source row's entry
// rowid, so replacing or removing an entry is a lookup, not a scan of the
// whole index (its other columns are not indexed). The update trigger runs
// only when the indexed text or the to-do really changes.
QString keyedSearchSource(const QString& table, const QString& kind, const QString& textColumn,
                          const QString& taskColumn)
{
    const QString insert = QStringLiteral("INSERT INTO search (kind, row_id, task_id, body) "
                                          "VALUES ('%1', new.id, new.%2, new.%3); "
                                          "INSERT INTO search_entries (kind, row_id, entry) "
                                          "VALUES ('%1', new.id, last_insert_rowid());")
                               .arg(kind, taskColumn, textColumn);
    const QString remove = QStringLiteral("DELETE FROM search WHERE rowid = "
                                          "(SELECT entry FROM search_entries WHERE kind = '%1' AND row_id = old.id); "
                                          "DELETE FROM search_entries WHERE kind = '%1' AND row_id = old.id;")
                               .arg(kind);
    return QStringLiteral("DROP TRIGGER search_%1_insert; DROP TRIGGER search_%1_update; DROP TRIGGER search_%1_delete;\n"
                          "CREATE TRIGGER search_%1_insert AFTER INSERT ON %1 BEGIN %2 END;\n"
                          "CREATE TRIGGER search_%1_update AFTER UPDATE OF %3, %4 ON %1 "
                          "WHEN old.%3 IS NOT new.%3 OR old.%4 IS NOT new.%4 BEGIN %5 %2 END;\n"
                          "CREATE TRIGGER search_%1_delete AFTER DELETE ON %1 BEGIN %5 END;\n"
                          "INSERT INTO search (kind, row_id, task_id, body) SELECT '%6', id, %4, %3 FROM %1;\n")
        .arg(table, insert, textColumn, taskColumn, remove, kind);
}

void v1(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE TABLE roots (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE users (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, root_id TEXT, "
                       "name TEXT NOT NULL, email TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE lists (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "title TEXT NOT NULL, position TEXT NOT NULL, is_inbox BOOLEAN NOT NULL, "
                       "shared_folder_id TEXT, created_by_id TEXT)"),
        QStringLiteral("CREATE TABLE list_memberships (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "user_id TEXT NOT NULL, list_id TEXT NOT NULL, role TEXT NOT NULL, "
                       "can_invite BOOLEAN NOT NULL, status TEXT NOT NULL, invited_by_id TEXT, "
                       "sidebar_position TEXT NOT NULL, private_folder_id TEXT)"),
        index(QStringLiteral("list_memberships"), QStringLiteral("list_id")),
        QStringLiteral("CREATE TABLE tasks (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "list_id TEXT NOT NULL, title TEXT NOT NULL, position TEXT NOT NULL, "
                       "starred BOOLEAN NOT NULL, due_date TEXT, recurrence_type TEXT, recurrence_interval INTEGER, "
                       "completed BOOLEAN NOT NULL, completed_at TEXT, completed_by_id TEXT, assignee_id TEXT, "
                       "assigned_by_id TEXT, created_by_id TEXT)"),
        index(QStringLiteral("tasks"), QStringLiteral("list_id")),
        QStringLiteral("CREATE TABLE bases (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, json TEXT NOT NULL, "
                       "PRIMARY KEY (entity_type, entity_id))"),
        QStringLiteral("CREATE TABLE pending (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, "
                       "kind TEXT NOT NULL, generation INTEGER NOT NULL, seq INTEGER NOT NULL, "
                       "PRIMARY KEY (entity_type, entity_id))"),
        QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"),
    });
}

void v2Folders(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE TABLE private_folders (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "user_id TEXT NOT NULL, title TEXT NOT NULL, sidebar_position TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE shared_folders (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "title TEXT NOT NULL, created_by_id TEXT)"),
        QStringLiteral("CREATE TABLE folder_memberships (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "user_id TEXT NOT NULL, shared_folder_id TEXT NOT NULL, role TEXT NOT NULL, "
                       "can_invite BOOLEAN NOT NULL, status TEXT NOT NULL, invited_by_id TEXT, "
                       "sidebar_position TEXT NOT NULL)"),
        index(QStringLiteral("folder_memberships"), QStringLiteral("shared_folder_id")),
        index(QStringLiteral("lists"), QStringLiteral("shared_folder_id")),
    });
}

void v3ListPreferences(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE TABLE list_preferences (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "user_id TEXT NOT NULL, list_id TEXT NOT NULL, sort TEXT NOT NULL, "
                       "manual_order TEXT NOT NULL)"),
        index(QStringLiteral("list_preferences"), QStringLiteral("list_id")),
    });
}

void v4Phase2Entities(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE TABLE settings (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "user_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE notes (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "task_id TEXT NOT NULL, list_id TEXT NOT NULL, body BLOB NOT NULL, plain_text TEXT NOT NULL, "
                       "checklist TEXT NOT NULL, checklist_total INTEGER NOT NULL, "
                       "checklist_done INTEGER NOT NULL, created_by_id TEXT)"),
        index(QStringLiteral("notes"), QStringLiteral("task_id")),
        index(QStringLiteral("notes"), QStringLiteral("list_id")),
        QStringLiteral("CREATE TABLE comments (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "task_id TEXT NOT NULL, list_id TEXT NOT NULL, author_id TEXT NOT NULL, "
                       "text TEXT NOT NULL, edited_at TEXT)"),
        index(QStringLiteral("comments"), QStringLiteral("task_id")),
        index(QStringLiteral("comments"), QStringLiteral("list_id")),
        QStringLiteral("CREATE TABLE files (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "task_id TEXT NOT NULL, list_id TEXT NOT NULL, uploader_id TEXT NOT NULL, "
                       "name TEXT NOT NULL, content_type TEXT NOT NULL, byte_size INTEGER NOT NULL, "
                       "state TEXT NOT NULL)"),
        index(QStringLiteral("files"), QStringLiteral("task_id")),
        index(QStringLiteral("files"), QStringLiteral("list_id")),
        QStringLiteral("CREATE TABLE reminders (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "user_id TEXT NOT NULL, task_id TEXT NOT NULL, remind_at TEXT NOT NULL)"),
        index(QStringLiteral("reminders"), QStringLiteral("task_id")),
        QStringLiteral("CREATE TABLE read_markers (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "user_id TEXT NOT NULL, task_id TEXT NOT NULL, read_through_id TEXT NOT NULL)"),
        index(QStringLiteral("read_markers"), QStringLiteral("task_id")),
        QStringLiteral("CREATE TABLE file_uploads (file_id TEXT PRIMARY KEY NOT NULL, local_path TEXT NOT NULL)"),
    });
}

void v5Search(Handle& h)
{
    h.execute(QStringLiteral("CREATE VIRTUAL TABLE search USING fts5(kind UNINDEXED, row_id UNINDEXED, "
                             "task_id UNINDEXED, body, tokenize = 'unicode61 remove_diacritics 2')"));
    h.executeScript(searchSource(QStringLiteral("tasks"), QStringLiteral("task"), QStringLiteral("title"),
                                 QStringLiteral("id")));
    h.executeScript(searchSource(QStringLiteral("notes"), QStringLiteral("note"), QStringLiteral("plain_text"),
                                 QStringLiteral("task_id")));
    h.executeScript(searchSource(QStringLiteral("comments"), QStringLiteral("comment"), QStringLiteral("text"),
                                 QStringLiteral("task_id")));
}

void v9Subtasks(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE TABLE subtasks (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "task_id TEXT NOT NULL, list_id TEXT NOT NULL, title TEXT NOT NULL, "
                       "completed BOOLEAN NOT NULL, position TEXT NOT NULL, created_by_id TEXT)"),
        index(QStringLiteral("subtasks"), QStringLiteral("task_id")),
        index(QStringLiteral("subtasks"), QStringLiteral("list_id")),
    });
}

void v10MixedLists(Handle& h)
{
    run(h, {
        addColumn(QStringLiteral("lists"), QStringLiteral("mixed"), QStringLiteral("BOOLEAN")),
        addColumn(QStringLiteral("tasks"), QStringLiteral("kind"), QStringLiteral("TEXT")),
        addColumn(QStringLiteral("tasks"), QStringLiteral("url"), QStringLiteral("TEXT")),
        QStringLiteral("CREATE TABLE item_links (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "task_id TEXT NOT NULL, other_task_id TEXT NOT NULL, list_id TEXT NOT NULL, "
                       "created_by_id TEXT)"),
        index(QStringLiteral("item_links"), QStringLiteral("task_id")),
        index(QStringLiteral("item_links"), QStringLiteral("other_task_id")),
        index(QStringLiteral("item_links"), QStringLiteral("list_id")),
    });
}

void v6Undo(Handle& h)
{
    h.execute(QStringLiteral("CREATE TABLE undo_log (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                             "entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, object TEXT NOT NULL, "
                             "prior_pending TEXT)"));
}

void v7Avatars(Handle& h)
{
    h.execute(addColumn(QStringLiteral("users"), QStringLiteral("avatar_key"), QStringLiteral("TEXT")));
}

void v8Agents(Handle& h)
{
    run(h, {
        addColumn(QStringLiteral("users"), QStringLiteral("kind"), QStringLiteral("TEXT")),
        addColumn(QStringLiteral("users"), QStringLiteral("owner_id"), QStringLiteral("TEXT")),
    });
}

void v13SubtaskSearch(Handle& h)
{
    h.executeScript(searchSource(QStringLiteral("subtasks"), QStringLiteral("subtask"), QStringLiteral("title"),
                                 QStringLiteral("task_id")));
}

void v14KindAndMixedBackfill(Handle& h)
{
    run(h, {
        QStringLiteral("UPDATE tasks SET kind = 'todo' WHERE kind IS NULL"),
        QStringLiteral("UPDATE lists SET mixed = 0 WHERE mixed IS NULL"),
    });
}

void v15Links(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE TABLE links (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "task_id TEXT NOT NULL, list_id TEXT NOT NULL, url TEXT NOT NULL, title TEXT, "
                       "description TEXT, image_url TEXT, site_name TEXT, snapshot_file_id TEXT, "
                       "position TEXT NOT NULL, created_by_id TEXT)"),
        index(QStringLiteral("links"), QStringLiteral("task_id")),
        index(QStringLiteral("links"), QStringLiteral("list_id")),
    });
}

void v17Pages(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE TABLE pages (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "task_id TEXT NOT NULL, list_id TEXT NOT NULL, body BLOB NOT NULL, "
                       "plain_text TEXT NOT NULL, created_by_id TEXT)"),
        index(QStringLiteral("pages"), QStringLiteral("task_id")),
        index(QStringLiteral("pages"), QStringLiteral("list_id")),
    });
}

void v16AssignedAt(Handle& h)
{
    h.execute(addColumn(QStringLiteral("tasks"), QStringLiteral("assigned_at"), QStringLiteral("TEXT")));
}

void v18EncryptedLists(Handle& h)
{
    run(h, {
        addColumn(QStringLiteral("lists"), QStringLiteral("encrypted"), QStringLiteral("BOOLEAN")),
        addColumn(QStringLiteral("lists"), QStringLiteral("key_generation"), QStringLiteral("INTEGER")),
    });
}

void v19FileKeys(Handle& h)
{
    h.execute(addColumn(QStringLiteral("files"), QStringLiteral("content_key"), QStringLiteral("TEXT")));
}

void v20CreatedAndUpdatedTimes(Handle& h)
{
    for (const char* table : {"lists", "tasks", "notes", "comments", "files", "subtasks", "links", "pages",
                              "item_links"}) {
        h.execute(addColumn(QString::fromLatin1(table), QStringLiteral("created_at"), QStringLiteral("TEXT")));
        h.execute(addColumn(QString::fromLatin1(table), QStringLiteral("updated_at"), QStringLiteral("TEXT")));
    }
}

void v21ItemLinksToOtherLists(Handle& h)
{
    h.execute(addColumn(QStringLiteral("item_links"), QStringLiteral("other_list_id"), QStringLiteral("TEXT")));
}

void v22PageSearch(Handle& h)
{
    h.executeScript(searchSource(QStringLiteral("pages"), QStringLiteral("page"), QStringLiteral("plain_text"),
                                 QStringLiteral("task_id")));
}

void v23NoteKindIsPage(Handle& h)
{
    run(h, {
        QStringLiteral("UPDATE tasks SET kind = 'page' WHERE kind = 'note'"),
        QStringLiteral("UPDATE bases SET json = json_set(json, '$.kind', 'page') "
                       "WHERE json_extract(json, '$.kind') = 'note'"),
    });
}

void v24MCPActivity(Handle& h)
{
    run(h, {
        addColumn(QStringLiteral("tasks"), QStringLiteral("created_via"), QStringLiteral("TEXT")),
        addColumn(QStringLiteral("tasks"), QStringLiteral("completed_via"), QStringLiteral("TEXT")),
        addColumn(QStringLiteral("tasks"), QStringLiteral("assigned_via"), QStringLiteral("TEXT")),
        addColumn(QStringLiteral("tasks"), QStringLiteral("agent_claimed"), QStringLiteral("BOOLEAN")),
        addColumn(QStringLiteral("comments"), QStringLiteral("created_via"), QStringLiteral("TEXT")),
    });
}

void v25SentCreates(Handle& h)
{
    h.execute(QStringLiteral("CREATE TABLE sent_creates (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, "
                             "generation INTEGER NOT NULL, json TEXT NOT NULL, "
                             "PRIMARY KEY (entity_type, entity_id))"));
}

void v26ReminderRules(Handle& h)
{
    const QStringList present = h.columns(QStringLiteral("reminders"));
    const std::pair<const char*, const char*> rules[] = {
        {"mode", "TEXT"}, {"day_offset", "INTEGER"}, {"local_time", "TEXT"}, {"time_zone", "TEXT"}};
    for (const auto& [column, type] : rules) {
        if (!present.contains(QString::fromLatin1(column)))
            h.execute(addColumn(QStringLiteral("reminders"), QString::fromLatin1(column), QString::fromLatin1(type)));
    }
}

void v27Blocks(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE TABLE blocks (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, "
                       "user_id TEXT NOT NULL, blocked_user_id TEXT NOT NULL, blocked_name TEXT, "
                       "blocked_email TEXT)"),
        index(QStringLiteral("blocks"), QStringLiteral("blocked_user_id")),
    });
    h.execute(QStringLiteral("DELETE FROM meta WHERE key = ?"), {QStringLiteral("personal_fingerprint")});
}

void v28AgentColours(Handle& h)
{
    h.execute(addColumn(QStringLiteral("users"), QStringLiteral("agent_color"), QStringLiteral("TEXT")));
}

// For the reads the interface runs after every commit: the user's own rows
// for the sidebar and settings, the smart lists and their counts, each list's
// open count. The count indexes hold list_id, so a count reads the index alone.
void v29ReadIndexes(Handle& h)
{
    run(h, {
        index(QStringLiteral("list_memberships"), QStringLiteral("user_id")),
        index(QStringLiteral("folder_memberships"), QStringLiteral("user_id")),
        index(QStringLiteral("private_folders"), QStringLiteral("user_id")),
        index(QStringLiteral("users"), QStringLiteral("owner_id")),
        QStringLiteral("CREATE INDEX settings_on_user_id_key ON settings (user_id, key)"),
        QStringLiteral("CREATE INDEX tasks_on_completed_list_id ON tasks (completed, list_id)"),
        QStringLiteral("CREATE INDEX tasks_open_on_list_id_due_date ON tasks (list_id, due_date) WHERE completed = 0"),
        QStringLiteral("CREATE INDEX tasks_open_on_assignee_id ON tasks (assignee_id, list_id) WHERE completed = 0"),
        QStringLiteral("CREATE INDEX tasks_open_starred_on_list_id ON tasks (list_id) WHERE completed = 0 AND starred = 1"),
    });
}

// Reads the index alone can answer. A partial index does not answer for the
// columns of its own condition, so the open to-dos' indexes are made again
// with those columns in them, and every count reads no table row. The Today
// and Tomorrow lists read every column of their to-dos: an index that holds
// them all, for open to-dos with a due date, spares a table lookup per to-do.
void v30CoveringReadIndexes(Handle& h)
{
    run(h, {
        QStringLiteral("DROP INDEX tasks_open_on_list_id_due_date"),
        QStringLiteral("CREATE INDEX tasks_open_on_list_id_due_date ON tasks (list_id, due_date, completed) "
                       "WHERE completed = 0"),
        QStringLiteral("DROP INDEX tasks_open_on_assignee_id"),
        QStringLiteral("CREATE INDEX tasks_open_on_assignee_id ON tasks (assignee_id, list_id, completed) "
                       "WHERE completed = 0"),
        QStringLiteral("DROP INDEX tasks_open_starred_on_list_id"),
        QStringLiteral("CREATE INDEX tasks_open_starred_on_list_id ON tasks (list_id, completed, starred) "
                       "WHERE completed = 0 AND starred = 1"),
        QStringLiteral("CREATE INDEX tasks_open_dated_rows ON tasks (list_id, due_date, id, revision, title, "
                       "position, starred, recurrence_type, recurrence_interval, completed, completed_at, "
                       "completed_by_id, assignee_id, assigned_by_id, created_by_id, kind, url, assigned_at, "
                       "created_at, updated_at, created_via, completed_via, assigned_via, agent_claimed) "
                       "WHERE completed = 0 AND due_date IS NOT NULL"),
    });
}

// The index is made again from its sources, with the entry of each row in
// `search_entries`.
void v31KeyedSearch(Handle& h)
{
    run(h, {
        QStringLiteral("DROP TABLE search"),
        QStringLiteral("CREATE VIRTUAL TABLE search USING fts5(kind UNINDEXED, row_id UNINDEXED, "
                       "task_id UNINDEXED, body, tokenize = 'unicode61 remove_diacritics 2')"),
        QStringLiteral("CREATE TABLE search_entries (kind TEXT NOT NULL, row_id TEXT NOT NULL, "
                       "entry INTEGER NOT NULL, PRIMARY KEY (kind, row_id)) WITHOUT ROWID"),
    });
    const char* sources[][4] = {{"tasks", "task", "title", "id"},
                                {"notes", "note", "plain_text", "task_id"},
                                {"comments", "comment", "text", "task_id"},
                                {"subtasks", "subtask", "title", "task_id"},
                                {"pages", "page", "plain_text", "task_id"}};
    for (const auto& source : sources)
        h.executeScript(keyedSearchSource(QString::fromLatin1(source[0]), QString::fromLatin1(source[1]),
                                          QString::fromLatin1(source[2]), QString::fromLatin1(source[3])));
    h.execute(QStringLiteral("INSERT INTO search_entries (kind, row_id, entry) SELECT kind, row_id, rowid FROM search"));
}

// The order of one list: its first and last keys are a lookup instead of a
// scan of the list, and the list's rows come in their order without a sort.
void v32TaskOrderIndex(Handle& h)
{
    h.execute(QStringLiteral("CREATE INDEX tasks_on_list_id_position ON tasks (list_id, position, id)"));
}

// The deletes the server accepted outlive the program: a late echo after a
// restart must not bring one back before a walk confirms it.
void v33AcceptedDeletions(Handle& h)
{
    h.execute(QStringLiteral("CREATE TABLE accepted_deletions (entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, "
                             "revision INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY (entity_type, entity_id))"));
}

// The day lists' first screenful: their order (position, then id, whatever
// the list) read off this index stops at the rows asked for, where the
// per-list index finds every row of the day and a sort must see them all.
// The due day and list are in it, so the rows passed over read no table row.
void v34DayOrderIndex(Handle& h)
{
    h.execute(QStringLiteral("CREATE INDEX tasks_open_dated_in_day_order ON tasks (position, id, due_date, list_id) "
                             "WHERE completed = 0 AND due_date IS NOT NULL"));
}

// The Completed list's first screenful: newest completion first, read
// backwards off this index, stops at the rows asked for instead of sorting
// every completed to-do.
void v35CompletionOrderIndex(Handle& h)
{
    h.execute(QStringLiteral("CREATE INDEX tasks_done_in_completion_order ON tasks (completed_at, id, list_id) "
                             "WHERE completed = 1"));
}

// The search index merges its segments in small steps at the end of each
// write that added to it (SearchMerge), not in bursts of its own: its
// automatic merge is off, and a level is merged at once only from 64
// segments on, which a write reaches only when its own statements add that
// many before its steps run.
void v36SearchMergesInSteps(Handle& h)
{
    run(h, {
        QStringLiteral("INSERT INTO search (search, rank) VALUES ('automerge', 0)"),
        QStringLiteral("INSERT INTO search (search, rank) VALUES ('crisismerge', 64)"),
    });
}

// A long list's first screenful through a type pill: the open items that
// are not to-dos, by kind and in the list's order, so that a kind's presence
// is a lookup and its first rows a walk of its own, however many to-dos the
// list holds.
void v37OpenItemKindIndex(Handle& h)
{
    h.execute(QStringLiteral("CREATE INDEX tasks_open_items_on_list_id_kind ON tasks (list_id, kind, position, id, completed) "
                             "WHERE completed = 0 AND kind IN ('page', 'note', 'link', 'file')"));
}

// A list by title walks its open to-dos off an index in that order, ASCII
// case ignored, which is the order's own for titles and ids in ASCII. The
// others, few, are found off an index of their own and sorted with them.
// Both indexes hold what SQLite alone computes, so that every program that
// opens the file can keep them.
void v38OpenTitleOrderIndex(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE INDEX tasks_open_on_list_id_title ON tasks (list_id, title COLLATE NOCASE, id) "
                       "WHERE completed = 0"),
        QStringLiteral("CREATE INDEX tasks_open_outside_ascii_on_list_id ON tasks (list_id) WHERE completed = 0 "
                       "AND (length(CAST(title AS BLOB)) <> length(title) OR length(CAST(id AS BLOB)) <> length(id))"),
    });
}

// By title in sections by due date, the walk passes over the to-dos of
// other sections off the index itself: it holds their due dates; and it
// holds the titles in ASCII alone, so a list kept in another language has
// no others to pass over. Those outside ASCII are many there: their index
// holds all that the order needs (id and title) and the due dates, so that
// reading them touches no row of the table; only the few kept are read whole.
void v39OpenTitleOrderWithDueDates(Handle& h)
{
    run(h, {
        QStringLiteral("DROP INDEX tasks_open_on_list_id_title"),
        QStringLiteral("DROP INDEX tasks_open_outside_ascii_on_list_id"),
        QStringLiteral("CREATE INDEX tasks_open_on_list_id_title ON tasks (list_id, title COLLATE NOCASE, id, due_date) "
                       "WHERE completed = 0 "
                       "AND NOT (length(CAST(title AS BLOB)) <> length(title) OR length(CAST(id AS BLOB)) <> length(id))"),
        QStringLiteral("CREATE INDEX tasks_open_outside_ascii_on_list_id_title ON tasks (list_id, title, id, due_date, "
                       "completed) WHERE completed = 0 "
                       "AND (length(CAST(title AS BLOB)) <> length(title) OR length(CAST(id AS BLOB)) <> length(id))"),
    });
}

// Sections by tag open with the least tag of a list's open titles: this index
// holds the words of the titles that hold a "#", so the candidates are read
// off its terms in order (TagSectionHeads). A word is a run of letters,
// digits, "#", "_", "-" and anything outside ASCII, as far as ASCII's other
// characters; the white space outside ASCII that a tag may follow (what the
// tag pattern's \s finds) is a space here, so each tag's "#" starts a word.
QString tagText(const QString& title)
{
    const char16_t spaces[] = {0x85, 0xA0, 0x1680, 0x180E, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
        0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    QString text = title;
    for (const char16_t space : spaces)
        text = QStringLiteral("replace(%1, char(%2), ' ')").arg(text).arg(static_cast<int>(space));
    return text;
}

// The titles' tags index, its entries' bodies made by `body` of a row of
// tasks ("new" in the triggers, "tasks" in the fill); and the triggers that
// keep one entry per titled row, the entry written again when `kept` (a
// list of the columns that change it) changes.
void titleTags(Handle& h, const std::function<QString(const QString& row)>& body, const QStringList& kept)
{
    const QString add = QStringLiteral("INSERT INTO title_tags (task_id, body) SELECT new.id, %1 "
                                       "WHERE instr(new.title, '#') > 0; "
                                       "INSERT INTO title_tag_entries (task_id, entry) SELECT new.id, last_insert_rowid() "
                                       "WHERE instr(new.title, '#') > 0;")
                            .arg(body(QStringLiteral("new")));
    const QString remove = QStringLiteral("DELETE FROM title_tags WHERE rowid = "
                                          "(SELECT entry FROM title_tag_entries WHERE task_id = old.id); "
                                          "DELETE FROM title_tag_entries WHERE task_id = old.id;");
    QStringList changed;
    for (const QString& column : kept)
        changed.append(QStringLiteral("old.%1 IS NOT new.%1").arg(column));
    run(h, {
        QStringLiteral("CREATE VIRTUAL TABLE title_tags USING fts5(task_id UNINDEXED, body, "
                       "tokenize = \"ascii tokenchars '#_-'\", detail = none)"),
        QStringLiteral("CREATE TABLE title_tag_entries (task_id TEXT PRIMARY KEY NOT NULL, entry INTEGER NOT NULL) "
                       "WITHOUT ROWID"),
        QStringLiteral("CREATE VIRTUAL TABLE title_tag_terms USING fts5vocab(title_tags, 'row')"),
        QStringLiteral("CREATE VIRTUAL TABLE title_tag_docs USING fts5vocab(title_tags, 'instance')"),
        QStringLiteral("INSERT INTO title_tags (task_id, body) SELECT id, %1 FROM tasks WHERE instr(title, '#') > 0")
            .arg(body(QStringLiteral("tasks"))),
        QStringLiteral("INSERT INTO title_tag_entries (task_id, entry) SELECT task_id, rowid FROM title_tags"),
        // It merges in the writes' steps, as the search index does.
        QStringLiteral("INSERT INTO title_tags (title_tags, rank) VALUES ('automerge', 0)"),
        QStringLiteral("INSERT INTO title_tags (title_tags, rank) VALUES ('crisismerge', 64)"),
    });
    // As a script, so that no statement of the triggers stays prepared.
    h.executeScript(QStringLiteral("CREATE TRIGGER title_tags_insert AFTER INSERT ON tasks BEGIN %1 END;\n"
                                   "CREATE TRIGGER title_tags_update AFTER UPDATE OF %3 ON tasks "
                                   "WHEN %4 BEGIN %2 %1 END;\n"
                                   "CREATE TRIGGER title_tags_delete AFTER DELETE ON tasks BEGIN %2 END;\n")
                        .arg(add, remove, kept.join(QStringLiteral(", ")), changed.join(QStringLiteral(" OR "))));
}

void v40TitleTags(Handle& h)
{
    titleTags(
        h, [](const QString& row) { return tagText(row + QStringLiteral(".title")); },
        {QStringLiteral("title"), QStringLiteral("id")});
}

// Newest first, a list walks its open to-dos off an index of their ids,
// however many to-dos it holds: without one each step of the walk sorted
// the whole list.
void v41OpenNewestOrderIndex(Handle& h)
{
    h.execute(QStringLiteral("CREATE INDEX tasks_open_on_list_id_id ON tasks (list_id, id, completed) WHERE completed = 0"));
}

// A type pill reads the name of each file item's first file, a thousand
// items at once: off this index that is one step of it per item, where the
// task's index left a table row to read and its files to sort. It serves
// every lookup the task's index served.
void v42FirstFileNameIndex(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE INDEX files_on_task_id_id_name ON files (task_id, id, name)"),
        QStringLiteral("DROP INDEX files_on_task_id"),
    });
}

// A smart list in sections by person or by agent finds each section's first
// rows in these indexes alone: the assignee's open to-dos in each list in
// the list's order, with what the smart lists' conditions read, and the
// day order with each to-do's assignee (and the column of its own
// condition, which a partial index does not answer for).
void v43AssigneeOrderIndex(Handle& h)
{
    run(h, {
        QStringLiteral("DROP INDEX tasks_open_on_assignee_id"),
        QStringLiteral("CREATE INDEX tasks_open_on_assignee_id ON tasks (assignee_id, list_id, position, id, due_date, "
                       "starred, completed) WHERE completed = 0"),
        QStringLiteral("DROP INDEX tasks_open_dated_in_day_order"),
        QStringLiteral("CREATE INDEX tasks_open_dated_in_day_order ON tasks (position, id, due_date, list_id, "
                       "assignee_id, completed) WHERE completed = 0 AND due_date IS NOT NULL"),
    });
}

// A smart list in sections by due date reads each list's to-dos of one day,
// or of none, in the list's order off the due dates' index alone, with what
// the smart lists' conditions read.
void v44DueDateOrderIndex(Handle& h)
{
    run(h, {
        QStringLiteral("DROP INDEX tasks_open_on_list_id_due_date"),
        QStringLiteral("CREATE INDEX tasks_open_on_list_id_due_date ON tasks (list_id, due_date, position, id, "
                       "starred, assignee_id, completed) WHERE completed = 0"),
    });
}

// An agent's status on a to-do is other than queued only once it claimed the
// to-do or made something on it: these find those to-dos from the agent's
// side, however many more it holds queued (the columns of a partial
// index's own condition are in it, as it does not answer for them).
void v45AgentMarksIndexes(Handle& h)
{
    run(h, {
        QStringLiteral("CREATE INDEX comments_on_author_id_task_id ON comments (author_id, task_id)"),
        QStringLiteral("CREATE INDEX links_on_created_by_id_task_id ON links (created_by_id, task_id)"),
        QStringLiteral("CREATE INDEX subtasks_on_created_by_id_task_id ON subtasks (created_by_id, task_id)"),
        QStringLiteral("CREATE INDEX tasks_open_claimed_on_assignee_id ON tasks (assignee_id, id, agent_claimed, "
                       "completed) WHERE completed = 0 AND agent_claimed = 1"),
    });
}

// Tells which of the agents' marks are on open to-dos they hold without
// reading the to-dos' rows: a long-lived agent's marks are mostly on done
// ones.
void v46OpenAssignedTasksIndex(Handle& h)
{
    h.execute(QStringLiteral("CREATE INDEX tasks_open_assigned_on_id ON tasks (id, assignee_id, list_id, completed) "
                             "WHERE completed = 0 AND assignee_id IS NOT NULL"));
}

// A list's sections by tag are read off the words of its own open titles'
// tags: an open title's entry also holds each of its words that start a tag
// (a "#" after the start or white space) after its list's words' start
// (OpenListWords). So a tag held by thousands of titles of other lists, or
// done ones, costs a list nothing. The entry is written again when the
// to-do moves, is done or is reopened.
void v47TitleTagsOfOpenLists(Handle& h)
{
    run(h, {
        QStringLiteral("DROP TRIGGER title_tags_insert"),
        QStringLiteral("DROP TRIGGER title_tags_update"),
        QStringLiteral("DROP TRIGGER title_tags_delete"),
        QStringLiteral("DROP TABLE title_tag_docs"),
        QStringLiteral("DROP TABLE title_tag_terms"),
        QStringLiteral("DROP TABLE title_tag_entries"),
        QStringLiteral("DROP TABLE title_tags"),
    });
    titleTags(
        h,
        [](const QString& row) {
            // The list's words start at each "#" that starts a tag: after
            // the start or white space, ASCII's too. The title's text is
            // named once, as SQLite's parser holds only so many calls within
            // calls.
            QString spaced = QStringLiteral("' ' || text");
            for (int c = 9; c <= 13; ++c)
                spaced = QStringLiteral("replace(%1, char(%2), ' ')").arg(spaced).arg(c);
            return QStringLiteral("(SELECT text || CASE WHEN completed = 0 "
                                  "THEN replace(%1, ' #', ' _o' || lower(hex(list_id)) || '#') ELSE '' END "
                                  "FROM (SELECT %2 AS text, %3.completed AS completed, %3.list_id AS list_id))")
                .arg(spaced, tagText(row + QStringLiteral(".title")), row);
        },
        {QStringLiteral("title"), QStringLiteral("id"), QStringLiteral("list_id"), QStringLiteral("completed")});
}

// Whether the to-do `row` names is open and its assignee claimed it or made
// a comment, link or subtask on it.
QString workedOn(const QString& row)
{
    QStringList made;
    for (const auto& [table, maker] : StoreStatements::actTables())
        made.append(QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 = %3.assignee_id AND task_id = %3.id)")
                        .arg(table, maker, row));
    return QStringLiteral("%1.completed = 0 AND %1.assignee_id IS NOT NULL AND (%1.agent_claimed = 1 OR %2)")
        .arg(row, made.join(QStringLiteral(" OR ")));
}

// The columns of a to-do that a worked entry holds, and each of them of
// `row`, both joined by ", ": "position" too where `placed`.
std::pair<QString, QString> workedColumns(const QString& row, bool placed)
{
    QStringList columns{QStringLiteral("assignee_id"), QStringLiteral("list_id")};
    if (placed)
        columns.append(QStringLiteral("position"));
    QStringList ofRow{row + QStringLiteral(".id")};
    for (const QString& column : columns)
        ofRow.append(row + u'.' + column);
    return {QStringLiteral("task_id, ") + columns.join(QStringLiteral(", ")), ofRow.join(QStringLiteral(", "))};
}

// The to-do of `task`'s entry as it now stands, for a trigger of a table of
// its children.
QString workedAgain(const QString& task, bool placed)
{
    const auto [columns, ofRow] = workedColumns(QStringLiteral("r"), placed);
    return QStringLiteral("DELETE FROM worked_tasks WHERE task_id = %1; "
                          "INSERT INTO worked_tasks (%3) SELECT %4 FROM tasks AS r WHERE r.id = %1 AND %2;")
        .arg(task, workedOn(QStringLiteral("r")), columns, ofRow);
}

// The triggers that keep the worked entries as the to-dos and their acts
// stand; where `placed`, each entry's position too.
void workedTriggers(Handle& h, bool placed)
{
    const auto [columns, ofNew] = workedColumns(QStringLiteral("new"), placed);
    const QString add = QStringLiteral("INSERT INTO worked_tasks (%2) SELECT %3 WHERE %1;")
                            .arg(workedOn(QStringLiteral("new")), columns, ofNew);
    const QString remove = QStringLiteral("DELETE FROM worked_tasks WHERE task_id = old.id;");
    const QString watched = placed ? QStringLiteral("id, assignee_id, list_id, completed, agent_claimed, position")
                                   : QStringLiteral("id, assignee_id, list_id, completed, agent_claimed");
    QString script = QStringLiteral(
        "CREATE TRIGGER worked_tasks_insert AFTER INSERT ON tasks WHEN new.assignee_id IS NOT NULL BEGIN %1 END;\n"
        "CREATE TRIGGER worked_tasks_update AFTER UPDATE OF %3 "
        "ON tasks WHEN old.assignee_id IS NOT NULL OR new.assignee_id IS NOT NULL BEGIN %2 %1 END;\n"
        "CREATE TRIGGER worked_tasks_delete AFTER DELETE ON tasks WHEN old.assignee_id IS NOT NULL BEGIN %2 END;\n")
                         .arg(add, remove, watched);
    const QString ofTask = workedColumns(QStringLiteral("tasks"), placed).second;
    for (const auto& [table, maker] : StoreStatements::actTables()) {
        // A new act makes its to-do worked on where its maker holds it open:
        // nothing else need be read.
        const QString made = QStringLiteral("INSERT OR IGNORE INTO worked_tasks (%2) "
                                            "SELECT %3 FROM tasks WHERE id = new.task_id AND "
                                            "assignee_id = new.%1 AND completed = 0;")
                                 .arg(maker, columns, ofTask);
        script += QStringLiteral(
            "CREATE TRIGGER worked_tasks_%1_insert AFTER INSERT ON %1 WHEN new.%2 IS NOT NULL BEGIN %3 END;\n"
            "CREATE TRIGGER worked_tasks_%1_update AFTER UPDATE OF task_id, %2 ON %1 BEGIN %4 %5 END;\n"
            "CREATE TRIGGER worked_tasks_%1_delete AFTER DELETE ON %1 WHEN old.%2 IS NOT NULL BEGIN %4 END;\n")
                      .arg(table, maker, made, workedAgain(QStringLiteral("old.task_id"), placed),
                          workedAgain(QStringLiteral("new.task_id"), placed));
    }
    // As a script, so that no statement of the triggers stays prepared.
    h.executeScript(script);
}

// The open to-dos their assignees worked on, by assignee and list: an agent's
// status sections read those alone, every other to-do it holds open being
// queued. So a long-lived agent's thousands of comments on done to-dos cost
// its head nothing. Triggers of the to-dos and of their comments, links and
// subtasks keep the table as they stand; the old indexes of the agents'
// marks read them all.
void v48WorkedTasks(Handle& h)
{
    run(h, {
        QStringLiteral("DROP INDEX tasks_open_claimed_on_assignee_id"),
        QStringLiteral("DROP INDEX tasks_open_assigned_on_id"),
        QStringLiteral("CREATE TABLE worked_tasks (task_id TEXT PRIMARY KEY NOT NULL, assignee_id TEXT NOT NULL, "
                       "list_id TEXT NOT NULL) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX worked_tasks_on_assignee_id_list_id ON worked_tasks (assignee_id, list_id)"),
        QStringLiteral("INSERT INTO worked_tasks (task_id, assignee_id, list_id) SELECT id, assignee_id, list_id "
                       "FROM tasks WHERE %1")
            .arg(workedOn(QStringLiteral("tasks"))),
    });
    workedTriggers(h, false);
}

// By title, the open to-dos whose title or id lies outside ASCII are walked
// off an index of their keys (lower-cased and composed, which the store
// writes with each to-do, DerivedColumns), in the order's own; the index of
// their raw titles read every title that starts with the same letter before
// any of them could be placed. A program that writes a to-do without the
// key leaves it out of the walk, never out of the list. The index of the
// dated to-dos' rows holds every column again, the key too.
void v49TitleKeys(Handle& h)
{
    const QString outside
        = QStringLiteral("(length(CAST(title AS BLOB)) <> length(title) OR length(CAST(id AS BLOB)) <> length(id))");
    h.execute(addColumn(QStringLiteral("tasks"), QStringLiteral("title_key"), QStringLiteral("TEXT")));
    std::vector<std::pair<std::int64_t, QString>> keyed;
    h.eachInPlace(QStringLiteral("SELECT rowid, title FROM tasks NOT INDEXED WHERE %1").arg(outside), {},
        [&](const sql::LiveRow& row) { keyed.emplace_back(row.integer(0), RecordOrder::titleKey(row.text(1))); });
    for (const auto& [rowid, key] : keyed)
        h.execute(QStringLiteral("UPDATE tasks SET title_key = ? WHERE rowid = ?"), {key, rowid});
    run(h, {
        QStringLiteral("DROP INDEX tasks_open_outside_ascii_on_list_id_title"),
        QStringLiteral("CREATE INDEX tasks_open_outside_ascii_on_list_id_title_key ON tasks (list_id, title_key, id, "
                       "due_date, completed) WHERE completed = 0 AND %1")
            .arg(outside),
        QStringLiteral("DROP INDEX tasks_open_dated_rows"),
        QStringLiteral("CREATE INDEX tasks_open_dated_rows ON tasks (list_id, due_date, id, revision, title, "
                       "position, starred, recurrence_type, recurrence_interval, completed, completed_at, "
                       "completed_by_id, assignee_id, assigned_by_id, created_by_id, kind, url, assigned_at, "
                       "created_at, updated_at, created_via, completed_via, assigned_via, agent_claimed, title_key) "
                       "WHERE completed = 0 AND due_date IS NOT NULL"),
    });
}

// An agent's to-dos are quiet a day after its last act or their assignment:
// by agent status, those it may have been at since are found off its acts'
// times and its claimed to-dos' times of assignment in UTC, where it worked
// on thousands too many to read each one's acts. An act's time is its id's
// first twelve digits; upper case, they compare as the times do.
void v50RecentWorkIndexes(Handle& h)
{
    QStringList statements;
    for (const auto& [table, maker] : StoreStatements::actTables())
        statements.append(QStringLiteral("CREATE INDEX %1_on_%2_made_at ON %1 (%2, %3, task_id)")
                              .arg(table, maker, StoreStatements::madeAtKey(QStringLiteral("id"))));
    statements.append(QStringLiteral("CREATE INDEX tasks_open_claimed_on_assignee_id_assigned_at ON tasks "
                                     "(assignee_id, datetime(assigned_at)) WHERE completed = 0 AND agent_claimed = 1"));
    run(h, statements);
}

// The times of the assignments kept only where the program reads them the
// same, so that a claimed to-do of any other form is always found.
void v51ReadableAssignmentTimes(Handle& h)
{
    run(h, {QStringLiteral("DROP INDEX tasks_open_claimed_on_assignee_id_assigned_at"),
               QStringLiteral("CREATE INDEX tasks_open_claimed_on_assignee_id_assigned_at ON tasks (assignee_id, %1) "
                              "WHERE completed = 0 AND agent_claimed = 1")
                   .arg(StoreStatements::assignedInstant())});
}

// An agent's queued to-dos are among those it did not claim: where it
// claims nearly every one, these few are found without a walk of its others.
void v52OpenUnclaimedTasksIndex(Handle& h)
{
    h.execute(QStringLiteral("CREATE INDEX tasks_open_unclaimed_on_assignee_id ON tasks (assignee_id, list_id, id) "
                             "WHERE completed = 0 AND assignee_id IS NOT NULL AND agent_claimed IS NOT 1"));
}

// The acts' indexes by maker and time hold their ids too, so that finding an
// agent's acts of the day reads no act's row: the time in them is made of
// the id, which SQLite otherwise fetches from the table for each.
void v53CoveringRecentWorkIndexes(Handle& h)
{
    QStringList statements;
    for (const auto& [table, maker] : StoreStatements::actTables()) {
        statements.append(QStringLiteral("DROP INDEX %1_on_%2_made_at").arg(table, maker));
        statements.append(QStringLiteral("CREATE INDEX %1_on_%2_made_at ON %1 (%2, %3, task_id, id)")
                              .arg(table, maker, StoreStatements::madeAtKey(QStringLiteral("id"))));
    }
    run(h, statements);
}

// An entry holds its to-do's position too, so that the heads by agent status
// put the worked to-dos in a list's own order, or All's, off the entries
// alone, and read whole only those they tell: seeking their rows, spread all
// over the table, cost more than the rest of the head.
void v54WorkedPositions(Handle& h)
{
    run(h, {QStringLiteral("ALTER TABLE worked_tasks ADD COLUMN position TEXT"),
               QStringLiteral("UPDATE worked_tasks SET position = (SELECT position FROM tasks WHERE id = task_id)")});
    for (const char* table : {"", "comments_", "links_", "subtasks_"}) {
        for (const char* when : {"delete", "insert", "update"})
            h.execute(QStringLiteral("DROP TRIGGER worked_tasks_%1%2").arg(QLatin1String(table), QLatin1String(when)));
    }
    workedTriggers(h, true);
}

} // namespace

sql::Migrator Store::migrator()
{
    // Registration order is the order the steps run in; it is not the
    // numeric order of their names.
    sql::Migrator m;
    m.add(QStringLiteral("v1"), v1);
    m.add(QStringLiteral("v2 folders"), v2Folders);
    m.add(QStringLiteral("v3 list preferences"), v3ListPreferences);
    m.add(QStringLiteral("v4 phase 2 entities"), v4Phase2Entities);
    m.add(QStringLiteral("v5 search"), v5Search);
    m.add(QStringLiteral("v9 subtasks"), v9Subtasks);
    m.add(QStringLiteral("v10 mixed lists"), v10MixedLists);
    m.add(QStringLiteral("v6 undo"), v6Undo);
    m.add(QStringLiteral("v7 avatars"), v7Avatars);
    m.add(QStringLiteral("v8 agents"), v8Agents);
    m.add(QStringLiteral("v13 subtask search"), v13SubtaskSearch);
    m.add(QStringLiteral("v14 kind and mixed backfill"), v14KindAndMixedBackfill);
    m.add(QStringLiteral("v15 links"), v15Links);
    m.add(QStringLiteral("v17 pages"), v17Pages);
    m.add(QStringLiteral("v16 assigned at"), v16AssignedAt);
    m.add(QStringLiteral("v18 encrypted lists"), v18EncryptedLists);
    m.add(QStringLiteral("v19 file keys"), v19FileKeys);
    m.add(QStringLiteral("v20 created and updated times"), v20CreatedAndUpdatedTimes);
    m.add(QStringLiteral("v21 item links to other lists"), v21ItemLinksToOtherLists);
    m.add(QStringLiteral("v22 page search"), v22PageSearch);
    m.add(QStringLiteral("v23 note kind is page"), v23NoteKindIsPage);
    m.add(QStringLiteral("v24 MCP activity"), v24MCPActivity);
    m.add(QStringLiteral("v25 sent creates"), v25SentCreates);
    m.add(QStringLiteral("v26 reminder rules"), v26ReminderRules);
    m.add(QStringLiteral("v27 blocks"), v27Blocks);
    m.add(QStringLiteral("v28 agent colours"), v28AgentColours);
    m.add(QStringLiteral("v29 read indexes"), v29ReadIndexes);
    m.add(QStringLiteral("v30 covering read indexes"), v30CoveringReadIndexes);
    m.add(QStringLiteral("v31 keyed search"), v31KeyedSearch);
    m.add(QStringLiteral("v32 task order index"), v32TaskOrderIndex);
    m.add(QStringLiteral("v33 accepted deletions"), v33AcceptedDeletions);
    m.add(QStringLiteral("v34 day order index"), v34DayOrderIndex);
    m.add(QStringLiteral("v35 completion order index"), v35CompletionOrderIndex);
    m.add(QStringLiteral("v36 search merges in steps"), v36SearchMergesInSteps);
    m.add(QStringLiteral("v37 open item kind index"), v37OpenItemKindIndex);
    m.add(QStringLiteral("v38 open title order index"), v38OpenTitleOrderIndex);
    m.add(QStringLiteral("v39 open title order with due dates"), v39OpenTitleOrderWithDueDates);
    m.add(QStringLiteral("v40 title tags"), v40TitleTags);
    m.add(QStringLiteral("v41 open newest order index"), v41OpenNewestOrderIndex);
    m.add(QStringLiteral("v42 first file name index"), v42FirstFileNameIndex);
    m.add(QStringLiteral("v43 assignee order index"), v43AssigneeOrderIndex);
    m.add(QStringLiteral("v44 due date order index"), v44DueDateOrderIndex);
    m.add(QStringLiteral("v45 agent marks indexes"), v45AgentMarksIndexes);
    m.add(QStringLiteral("v46 open assigned tasks index"), v46OpenAssignedTasksIndex);
    m.add(QStringLiteral("v47 title tags of open lists"), v47TitleTagsOfOpenLists);
    m.add(QStringLiteral("v48 worked tasks"), v48WorkedTasks);
    m.add(QStringLiteral("v49 title keys"), v49TitleKeys);
    m.add(QStringLiteral("v50 recent work indexes"), v50RecentWorkIndexes);
    m.add(QStringLiteral("v51 readable assignment times"), v51ReadableAssignmentTimes);
    m.add(QStringLiteral("v52 open unclaimed tasks index"), v52OpenUnclaimedTasksIndex);
    m.add(QStringLiteral("v53 covering recent work indexes"), v53CoveringRecentWorkIndexes);
    m.add(QStringLiteral("v54 worked positions"), v54WorkedPositions);
    return m;
}

} // namespace tf
