#include "core/store/Store.h"

#include "platform/sql/MigrationError.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace tf {
namespace {

using sql::Handle;

// The order is the order in which the steps run, not that of their numbers: "v9 subtasks" and "v10
// mixed lists" come before "v6 undo", and "v17 pages" before "v16 assigned at". Both the
// migrator's own list and the steps recorded in a file are compared with this one, so a new step
// has to be added here in its running place. Tests also take the first seven entries as the state
// after "v10 mixed lists", so an insertion before that point changes them too.
const QStringList allSteps{
    "v1",
    "v2 folders",
    "v3 list preferences",
    "v4 phase 2 entities",
    "v5 search",
    "v9 subtasks",
    "v10 mixed lists",
    "v6 undo",
    "v7 avatars",
    "v8 agents",
    "v13 subtask search",
    "v14 kind and mixed backfill",
    "v15 links",
    "v17 pages",
    "v16 assigned at",
    "v18 encrypted lists",
    "v19 file keys",
    "v20 created and updated times",
    "v21 item links to other lists",
    "v22 page search",
    "v23 note kind is page",
    "v24 MCP activity",
    "v25 sent creates",
    "v26 reminder rules",
    "v27 blocks",
    "v28 agent colours",
    "v29 read indexes",
    "v30 covering read indexes",
    "v31 keyed search",
    "v32 task order index",
    "v33 accepted deletions",
    "v34 day order index",
    "v35 completion order index",
    "v36 search merges in steps",
    "v37 open item kind index",
    "v38 open title order index",
    "v39 open title order with due dates",
    "v40 title tags",
    "v41 open newest order index",
    "v42 first file name index",
    "v43 assignee order index",
    "v44 due date order index",
    "v45 agent marks indexes",
    "v46 open assigned tasks index",
    "v47 title tags of open lists",
    "v48 worked tasks",
    "v49 title keys",
    "v50 recent work indexes",
    "v51 readable assignment times",
    "v52 open unclaimed tasks index",
    "v53 covering recent work indexes",
    "v54 worked positions",
};

// Every table with its columns as PRAGMA table_info gives them:
// name, declared type, then NN for not null and PK for a key column (and
// DEFAULT with its value, which no column may have).
const std::map<QString, QString> expectedTables{
    {"roots", "id TEXT NN PK, revision INTEGER NN"},
    {"users",
     "id TEXT NN PK, revision INTEGER NN, root_id TEXT, name TEXT NN, email TEXT NN, avatar_key TEXT, kind TEXT, "
     "owner_id TEXT, agent_color TEXT"},
    {"lists",
     "id TEXT NN PK, revision INTEGER NN, title TEXT NN, position TEXT NN, is_inbox BOOLEAN NN, "
     "shared_folder_id TEXT, created_by_id TEXT, mixed BOOLEAN, encrypted BOOLEAN, key_generation INTEGER, "
     "created_at TEXT, updated_at TEXT"},
    {"list_memberships",
     "id TEXT NN PK, revision INTEGER NN, user_id TEXT NN, list_id TEXT NN, role TEXT NN, can_invite BOOLEAN NN, "
     "status TEXT NN, invited_by_id TEXT, sidebar_position TEXT NN, private_folder_id TEXT"},
    {"tasks",
     "id TEXT NN PK, revision INTEGER NN, list_id TEXT NN, title TEXT NN, position TEXT NN, starred BOOLEAN NN, "
     "due_date TEXT, recurrence_type TEXT, recurrence_interval INTEGER, completed BOOLEAN NN, completed_at TEXT, "
     "completed_by_id TEXT, assignee_id TEXT, assigned_by_id TEXT, created_by_id TEXT, kind TEXT, url TEXT, "
     "assigned_at TEXT, created_at TEXT, updated_at TEXT, created_via TEXT, completed_via TEXT, "
     "assigned_via TEXT, agent_claimed BOOLEAN, title_key TEXT"},
    {"bases", "entity_type TEXT NN PK, entity_id TEXT NN PK, json TEXT NN"},
    {"pending",
     "entity_type TEXT NN PK, entity_id TEXT NN PK, kind TEXT NN, generation INTEGER NN, seq INTEGER NN"},
    {"meta", "key TEXT NN PK, value TEXT NN"},
    {"private_folders",
     "id TEXT NN PK, revision INTEGER NN, user_id TEXT NN, title TEXT NN, sidebar_position TEXT NN"},
    {"shared_folders", "id TEXT NN PK, revision INTEGER NN, title TEXT NN, created_by_id TEXT"},
    {"folder_memberships",
     "id TEXT NN PK, revision INTEGER NN, user_id TEXT NN, shared_folder_id TEXT NN, role TEXT NN, "
     "can_invite BOOLEAN NN, status TEXT NN, invited_by_id TEXT, sidebar_position TEXT NN"},
    {"list_preferences",
     "id TEXT NN PK, revision INTEGER NN, user_id TEXT NN, list_id TEXT NN, sort TEXT NN, manual_order TEXT NN"},
    {"settings", "id TEXT NN PK, revision INTEGER NN, user_id TEXT NN, key TEXT NN, value TEXT NN"},
    {"notes",
     "id TEXT NN PK, revision INTEGER NN, task_id TEXT NN, list_id TEXT NN, body BLOB NN, plain_text TEXT NN, "
     "checklist TEXT NN, checklist_total INTEGER NN, checklist_done INTEGER NN, created_by_id TEXT, "
     "created_at TEXT, updated_at TEXT"},
    {"comments",
     "id TEXT NN PK, revision INTEGER NN, task_id TEXT NN, list_id TEXT NN, author_id TEXT NN, text TEXT NN, "
     "edited_at TEXT, created_at TEXT, updated_at TEXT, created_via TEXT"},
    {"files",
     "id TEXT NN PK, revision INTEGER NN, task_id TEXT NN, list_id TEXT NN, uploader_id TEXT NN, name TEXT NN, "
     "content_type TEXT NN, byte_size INTEGER NN, state TEXT NN, content_key TEXT, created_at TEXT, "
     "updated_at TEXT"},
    {"reminders",
     "id TEXT NN PK, revision INTEGER NN, user_id TEXT NN, task_id TEXT NN, remind_at TEXT NN, mode TEXT, "
     "day_offset INTEGER, local_time TEXT, time_zone TEXT"},
    {"read_markers",
     "id TEXT NN PK, revision INTEGER NN, user_id TEXT NN, task_id TEXT NN, read_through_id TEXT NN"},
    {"file_uploads", "file_id TEXT NN PK, local_path TEXT NN"},
    {"search", "kind , row_id , task_id , body "},
    {"search_entries", "kind TEXT NN PK, row_id TEXT NN PK, entry INTEGER NN"},
    {"title_tags", "task_id , body "},
    {"title_tag_entries", "task_id TEXT NN PK, entry INTEGER NN"},
    {"title_tag_terms", "term , doc , cnt "},
    {"title_tag_docs", "term , doc , col , offset "},
    {"worked_tasks", "task_id TEXT NN PK, assignee_id TEXT NN, list_id TEXT NN, position TEXT"},
    {"subtasks",
     "id TEXT NN PK, revision INTEGER NN, task_id TEXT NN, list_id TEXT NN, title TEXT NN, completed BOOLEAN NN, "
     "position TEXT NN, created_by_id TEXT, created_at TEXT, updated_at TEXT"},
    {"item_links",
     "id TEXT NN PK, revision INTEGER NN, task_id TEXT NN, other_task_id TEXT NN, list_id TEXT NN, "
     "created_by_id TEXT, created_at TEXT, updated_at TEXT, other_list_id TEXT"},
    {"undo_log",
     "seq INTEGER PK, entity_type TEXT NN, entity_id TEXT NN, object TEXT NN, prior_pending TEXT"},
    {"links",
     "id TEXT NN PK, revision INTEGER NN, task_id TEXT NN, list_id TEXT NN, url TEXT NN, title TEXT, "
     "description TEXT, image_url TEXT, site_name TEXT, snapshot_file_id TEXT, position TEXT NN, "
     "created_by_id TEXT, created_at TEXT, updated_at TEXT"},
    {"pages",
     "id TEXT NN PK, revision INTEGER NN, task_id TEXT NN, list_id TEXT NN, body BLOB NN, plain_text TEXT NN, "
     "created_by_id TEXT, created_at TEXT, updated_at TEXT"},
    {"sent_creates", "entity_type TEXT NN PK, entity_id TEXT NN PK, generation INTEGER NN, json TEXT NN"},
    {"accepted_deletions", "entity_type TEXT NN PK, entity_id TEXT NN PK, revision INTEGER NN, seq INTEGER NN"},
    {"blocks",
     "id TEXT NN PK, revision INTEGER NN, user_id TEXT NN, blocked_user_id TEXT NN, blocked_name TEXT, "
     "blocked_email TEXT"},
    {"migrations", "identifier TEXT NN PK"},
};

// The list is compared as a whole, so it must stay in the binary name order of the query in
// schemaIndexes. A part of an index that is an expression appears as "expression". The condition
// of a partial index is not part of the text, so a changed WHERE clause goes unnoticed here.
const QStringList expectedIndexes{
    "blocks_on_blocked_user_id ON blocks (blocked_user_id)",
    "comments_on_author_id_made_at ON comments (author_id, expression, task_id, id)",
    "comments_on_author_id_task_id ON comments (author_id, task_id)",
    "comments_on_list_id ON comments (list_id)",
    "comments_on_task_id ON comments (task_id)",
    "files_on_list_id ON files (list_id)",
    "files_on_task_id_id_name ON files (task_id, id, name)",
    "folder_memberships_on_shared_folder_id ON folder_memberships (shared_folder_id)",
    "folder_memberships_on_user_id ON folder_memberships (user_id)",
    "item_links_on_list_id ON item_links (list_id)",
    "item_links_on_other_task_id ON item_links (other_task_id)",
    "item_links_on_task_id ON item_links (task_id)",
    "links_on_created_by_id_made_at ON links (created_by_id, expression, task_id, id)",
    "links_on_created_by_id_task_id ON links (created_by_id, task_id)",
    "links_on_list_id ON links (list_id)",
    "links_on_task_id ON links (task_id)",
    "list_memberships_on_list_id ON list_memberships (list_id)",
    "list_memberships_on_user_id ON list_memberships (user_id)",
    "list_preferences_on_list_id ON list_preferences (list_id)",
    "lists_on_shared_folder_id ON lists (shared_folder_id)",
    "notes_on_list_id ON notes (list_id)",
    "notes_on_task_id ON notes (task_id)",
    "pages_on_list_id ON pages (list_id)",
    "pages_on_task_id ON pages (task_id)",
    "private_folders_on_user_id ON private_folders (user_id)",
    "read_markers_on_task_id ON read_markers (task_id)",
    "reminders_on_task_id ON reminders (task_id)",
    "settings_on_user_id_key ON settings (user_id, key)",
    "subtasks_on_created_by_id_made_at ON subtasks (created_by_id, expression, task_id, id)",
    "subtasks_on_created_by_id_task_id ON subtasks (created_by_id, task_id)",
    "subtasks_on_list_id ON subtasks (list_id)",
    "subtasks_on_task_id ON subtasks (task_id)",
    "tasks_done_in_completion_order ON tasks (completed_at, id, list_id)",
    "tasks_on_completed_list_id ON tasks (completed, list_id)",
    "tasks_on_list_id ON tasks (list_id)",
    "tasks_on_list_id_position ON tasks (list_id, position, id)",
    "tasks_open_claimed_on_assignee_id_assigned_at ON tasks (assignee_id, expression)",
    "tasks_open_dated_in_day_order ON tasks (position, id, due_date, list_id, assignee_id, completed)",
    "tasks_open_dated_rows ON tasks (list_id, due_date, id, revision, title, position, starred, recurrence_type, "
    "recurrence_interval, completed, completed_at, completed_by_id, assignee_id, assigned_by_id, created_by_id, "
    "kind, url, assigned_at, created_at, updated_at, created_via, completed_via, assigned_via, agent_claimed, "
    "title_key)",
    "tasks_open_items_on_list_id_kind ON tasks (list_id, kind, position, id, completed)",
    "tasks_open_on_assignee_id ON tasks (assignee_id, list_id, position, id, due_date, starred, completed)",
    "tasks_open_on_list_id_due_date ON tasks (list_id, due_date, position, id, starred, assignee_id, completed)",
    "tasks_open_on_list_id_id ON tasks (list_id, id, completed)",
    "tasks_open_on_list_id_title ON tasks (list_id, title, id, due_date)",
    "tasks_open_outside_ascii_on_list_id_title_key ON tasks (list_id, title_key, id, due_date, completed)",
    "tasks_open_starred_on_list_id ON tasks (list_id, completed, starred)",
    "tasks_open_unclaimed_on_assignee_id ON tasks (assignee_id, list_id, id)",
    "users_on_owner_id ON users (owner_id)",
    "worked_tasks_on_assignee_id_list_id ON worked_tasks (assignee_id, list_id)",
};

// Gives one string such as "id TEXT NN PK, revision INTEGER NN". Columns follow cid, the order in
// the table, so one added later by ALTER TABLE stands at the end and the expected strings have to
// list it there.
QString describeColumns(Handle& h, const QString& table)
{
    QStringList parts;
    for (const auto& row : h.query(QStringLiteral("SELECT * FROM pragma_table_info(?) ORDER BY cid"), {table})) {
        // The space is added even when the declared type is empty, as it is for the columns of the
        // full-text tables; that is why their expected strings read "kind , row_id , task_id ,
        // body ".
        QString part = row.text("name") + QLatin1Char(' ') + row.text("type");
        if (row.integer("notnull"))
            part += QStringLiteral(" NN");
        // pk holds the column's place in the key, counted from 1, so both columns of a two-column
        // key pass this test. The order within the key is not written out.
        if (row.integer("pk"))
            part += QStringLiteral(" PK");
        // dflt_value is null for a column without a default. None of the expected strings has a
        // DEFAULT, so a default that slips into a step makes the comparison fail.
        if (!row.isNull("dflt_value"))
            part += QStringLiteral(" DEFAULT ") + row.text("dflt_value");
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

// Keyed by table name, so the order in which the steps created the tables has no effect on a
// comparison.
std::map<QString, QString> schemaTables(Store& store)
{
    return store.read([](Handle& h) {
        std::map<QString, QString> out;
        // Virtual tables have the type 'table' too, so search and title_tags are described like
        // ordinary ones. The excluded names are the tables FTS5 keeps behind those two, along with
        // SQLite's own, such as sqlite_sequence; their layout belongs to the library and not to
        // the steps.
        const auto tables = h.query(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "AND name NOT IN ('search_data', 'search_idx', 'search_content', 'search_docsize', 'search_config', "
            "'title_tags_data', 'title_tags_idx', 'title_tags_content', 'title_tags_docsize', 'title_tags_config')"));
        for (const auto& row : tables)
            out.emplace(row.text("name"), describeColumns(h, row.text("name")));
        return out;
    });
}

// Writes each index as "name ON table (columns)". Origin 'c' keeps those made by CREATE INDEX and
// drops the automatic ones SQLite builds for primary keys and unique constraints.
QStringList schemaIndexes(Store& store)
{
    return store.read([](Handle& h) {
        QStringList out;
        const QString sql = QStringLiteral(
            "SELECT l.name AS name, m.name AS tbl, l.\"unique\" AS uniq, "
            "(SELECT group_concat(coalesce(i.name, 'expression'), ', ') FROM pragma_index_info(l.name) i) AS cols "
            "FROM sqlite_master m, pragma_index_list(m.name) l "
            "WHERE m.type = 'table' AND l.origin = 'c' ORDER BY l.name");
        for (const auto& row : h.query(sql)) {
            // None of the store's own indexes is unique. A unique one fails the test but is still
            // listed, so the comparison that follows stays readable. It has to be EXPECT and not
            // ASSERT, since ASSERT returns without a value and this lambda returns a list.
            EXPECT_EQ(row.integer("uniq"), 0) << row.text("name").toStdString();
            out.append(QStringLiteral("%1 ON %2 (%3)").arg(row.text("name"), row.text("tbl"), row.text("cols")));
        }
        return out;
    });
}

// Gives the names only; what the triggers do is checked by the tests that write rows and read the
// indexes back.
QStringList triggers(Store& store)
{
    return store.read([](Handle& h) {
        QStringList out;
        for (const auto& row :
             h.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name")))
            out.append(row.text("name"));
        return out;
    });
}

// Returns the first value of any query that gives an integer, not just of a count: one test reads
// a rowid with it. The query must yield a row with a non-null integer, because both results are
// dereferenced without a check.
std::int64_t count(Store& store, const QString& sql)
{
    return store.read([&](Handle& h) { return *h.scalar(sql)->integer(); });
}

// The tag index's words with a "#", as "task word", and the words of the
// open titles' lists, as "task list:word", in that order; each entry kept
// for a to-do names a document of that to-do, and no document is left
// without one.
QStringList tagEntries(Store& store)
{
    return store.read([](Handle& h) {
        QStringList out;
        // Each pair is a half-open range that selects a prefix: "$" is the character right after
        // "#", so from "#" up to "$" means every term starting with "#", and "_o" up to "_p" means
        // every term starting with "_o".
        for (const auto& [from, to] : {std::pair{"#", "$"}, std::pair{"_o", "_p"}}) {
            // A term row knows its document only by rowid, so the join on title_tags supplies the
            // to-do. There is no DISTINCT: a word indexed twice would come out twice and fail the
            // comparison.
            for (const auto& row : h.query(QStringLiteral("SELECT title_tags.task_id, title_tag_docs.term FROM title_tag_docs "
                                                          "JOIN title_tags ON title_tags.rowid = title_tag_docs.doc "
                                                          "WHERE title_tag_docs.term >= ? AND title_tag_docs.term < ?"),
                     {QString::fromLatin1(from), QString::fromLatin1(to)})) {
                QString term = row.text("term");
                // A list's word is "_o", the list id's UTF-8 bytes in hex, then the tag. For
                // "_o6c31#milk" the "#" is at 6, so mid(2, 4) is "6c31", which decodes to "l1",
                // and the result is "l1:#milk".
                if (term.startsWith(QLatin1String("_o"))) {
                    const qsizetype hash = term.indexOf(QLatin1Char('#'));
                    term = QString::fromUtf8(QByteArray::fromHex(term.mid(2, hash - 2).toLatin1()))
                        + QLatin1Char(':') + term.mid(hash);
                }
                out.append(row.text("task_id") + QLatin1Char(' ') + term);
            }
        }
        // The two passes and the index's own order would otherwise show through. Since "#" sorts
        // before letters, a to-do's plain tags come ahead of its list words: "t1 #milk", then "t1
        // l1:#milk".
        out.sort();
        // Uses the handle of this read, so the counts describe the same state as the rows gathered
        // above.
        const auto number = [&](const char* sql) { return *h.scalar(QString::fromLatin1(sql))->integer(); };
        // Equal totals alone could hide an entry that points at the wrong document. As task_id is
        // the key of title_tag_entries and a rowid names one document, a join that also gives this
        // total means entries and documents pair up one to one.
        const std::int64_t documents = number("SELECT count(*) FROM title_tags");
        EXPECT_EQ(number("SELECT count(*) FROM title_tag_entries"), documents);
        EXPECT_EQ(number("SELECT count(*) FROM title_tag_entries JOIN title_tags "
                         "ON title_tags.rowid = title_tag_entries.entry "
                         "AND title_tags.task_id = title_tag_entries.task_id"),
                  documents);
        return out;
    });
}

// A database at `path` as a version that stopped at `lastStep` left it.
void makeOlderDatabase(const QString& path, const QString& lastStep, const std::function<void(Handle&)>& fill)
{
    // SQLite creates a missing file but not a missing folder, and the paths passed in lie in
    // folders that don't exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sql::Database db(path);
    const auto all = Store::migrator();
    // indexOf counts from 0, so the 1 is added to include lastStep itself: "v10 mixed lists" is at
    // 6 and gives a prefix of 7 steps. A misspelt name gives -1 and so a prefix of 0 steps, which
    // then shows as missing tables when the rows are filled in.
    all.prefix(all.identifiers().indexOf(lastStep) + 1).run(db);
    // Calling an empty std::function throws, hence the test. The rows are written against the old
    // schema, so a fill may name only columns that exist at lastStep. The database closes when the
    // function returns, before a test opens a Store on the file.
    if (fill)
        db.write(fill);
}

// The search entries of one kind as "row_id task_id body", in row order.
QStringList searchEntries(Store& store, const QString& kind)
{
    // Ordering by rowid means a replaced entry, which gets a higher rowid, moves to the end. A
    // subtask's entry reads "s1 t1 step one".
    return store.read([&](Handle& h) {
        QStringList out;
        for (const auto& row :
             h.query(QStringLiteral("SELECT row_id, task_id, body FROM search WHERE kind = ? ORDER BY rowid"), {kind}))
            out.append(QStringList{row.text("row_id"), row.text("task_id"), row.text("body")}.join(' '));
        return out;
    });
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder of its
// own.
class StoreMigrationsTest : public ::testing::Test {
protected:
    // The "home" folder is not created here. A test that opens a Store on a fresh path therefore
    // also relies on the Store making the folder.
    QString path() const { return dir.filePath(QStringLiteral("home/store.sqlite")); }

    // Fills the fixture's own path; a test that needs several files calls the free function of the
    // same name with a path instead.
    void makeOlderDatabase(const QString& lastStep, const std::function<void(Handle&)>& fill = {})
    {
        // The qualification is needed: inside the class the bare name finds this member, which
        // hides the free function.
        tf::makeOlderDatabase(path(), lastStep, fill);
    }

    // The folder is deleted with the fixture. Stores and databases are locals of the test bodies,
    // so they are closed by then.
    QTemporaryDir dir;
};

// If a step is added without updating the constants at the top, this test fails, and it shows
// which of steps, tables, indexes or triggers no longer agree.
TEST_F(StoreMigrationsTest, AFreshStoreRecordsEveryStepInOrderAndHasTheWholeSchema)
{
    EXPECT_EQ(Store::migrator().identifiers(), allSteps);
    Store store(path());
    // A second connection reads the recorded steps from the file itself, while the Store is still
    // open.
    sql::Database raw(path());
    EXPECT_EQ(sql::Migrator::applied(raw), allSteps);

    const auto tables = schemaTables(store);
    // Going table by table names the one that differs, where comparing whole maps would print
    // everything. ASSERT stops the test before the end iterator would be dereferenced.
    for (const auto& [table, columns] : expectedTables) {
        auto found = tables.find(table);
        ASSERT_NE(found, tables.end()) << table.toStdString();
        EXPECT_EQ(found->second, columns) << table.toStdString();
    }
    // Every expected table was found above, so an equal number of tables means that there are no
    // extra ones.
    EXPECT_EQ(tables.size(), expectedTables.size());
    EXPECT_EQ(schemaIndexes(store), expectedIndexes);

    QStringList expectedTriggers;
    // Five sources with three triggers each give 15 names here; with the 3 for title tags and the
    // 12 for worked tasks below, the store has 30 triggers.
    for (const char* table : {"comments", "notes", "pages", "subtasks", "tasks"})
        for (const char* when : {"delete", "insert", "update"})
            expectedTriggers.append(QStringLiteral("search_%1_%2").arg(QLatin1String(table), QLatin1String(when)));
    for (const char* when : {"delete", "insert", "update"})
        expectedTriggers.append(QStringLiteral("title_tags_%1").arg(QLatin1String(when)));
    // The empty string stands for the tasks table, whose triggers carry no table name:
    // "worked_tasks_delete" beside "worked_tasks_comments_delete".
    for (const char* table : {"", "comments_", "links_", "subtasks_"})
        for (const char* when : {"delete", "insert", "update"})
            expectedTriggers.append(QStringLiteral("worked_tasks_%1%2").arg(QLatin1String(table), QLatin1String(when)));
    // The names were built group by group, while the query orders them by name:
    // "worked_tasks_comments_delete" belongs before "worked_tasks_delete".
    expectedTriggers.sort();
    EXPECT_EQ(triggers(store), expectedTriggers);
}

// The blocks matter: each connection is closed before the next one opens the file, so what is read
// at the end must have come from disk.
TEST_F(StoreMigrationsTest, ReopeningRunsNothingAndKeepsTheData)
{
    {
        Store store(path());
        store.setMeta(QStringLiteral("user_id"), QStringLiteral("u1"));
    }
    {
        sql::Database raw(path());
        // run returns the steps it carried out, so an empty result means that the file already had
        // them all.
        EXPECT_TRUE(Store::migrator().run(raw).isEmpty());
    }
    Store again(path());
    // setMeta wrote the value under the key "user_id", and currentUserID must find it there after
    // two more opens.
    EXPECT_EQ(again.currentUserID(), QStringLiteral("u1"));
}

TEST_F(StoreMigrationsTest, ADatabaseStoppedAfterMixedListsGetsUndoAndEverythingAfterIt)
{
    // The rows leave out or hold old forms of what later steps fill in: t1 has no kind, t2 has the
    // kind 'note', the list has no mixed value, and the subtask is written before subtasks had
    // search triggers.
    makeOlderDatabase(QStringLiteral("v10 mixed lists"), [](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO lists (id, revision, title, position, is_inbox) "
                                 "VALUES ('l1', 1, 'Inbox', 'a0', 1)"));
        h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                 "VALUES ('t1', 1, 'l1', 'old', 'a0', 0, 0)"));
        h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed, "
                                 "kind) VALUES ('t2', 1, 'l1', 'page', 'a1', 0, 0, 'note')"));
        h.execute(QStringLiteral("INSERT INTO subtasks (id, revision, task_id, list_id, title, completed, position) "
                                 "VALUES ('s1', 1, 't1', 'l1', 'buy oranges', 0, 'a0')"));
        // Bases keep a whole object as JSON, so the change of kind has to reach inside the text.
        // The base of t1 has no kind and must come through unchanged.
        h.execute(QStringLiteral("INSERT INTO bases (entity_type, entity_id, json) VALUES "
                                 "('task', 't2', '{\"kind\":\"note\",\"title\":\"page\"}'), "
                                 "('task', 't1', '{\"title\":\"old\"}')"));
        h.execute(QStringLiteral("INSERT INTO meta (key, value) VALUES ('personal_fingerprint', 'abc')"));
    });
    {
        sql::Database raw(path());
        // "v10 mixed lists" is the seventh step in running order, so the file must record exactly
        // the first seven.
        EXPECT_EQ(sql::Migrator::applied(raw), allSteps.mid(0, 7));
    }

    Store store(path());
    sql::Database raw(path());
    EXPECT_EQ(sql::Migrator::applied(raw), allSteps);
    // Compares the whole map, column order included: an upgraded file must end up with the same
    // tables as a fresh one.
    EXPECT_EQ(schemaTables(store), expectedTables);

    // The backfills reached the rows that were already there.
    EXPECT_EQ(count(store, "SELECT count(*) FROM tasks WHERE id = 't1' AND kind = 'todo'"), 1);
    // t2 was written as 'note'. The value reaches 'page' through the steps, in the row here and in
    // its base below.
    EXPECT_EQ(count(store, "SELECT count(*) FROM tasks WHERE id = 't2' AND kind = 'page'"), 1);
    EXPECT_EQ(count(store, "SELECT count(*) FROM lists WHERE mixed = 0"), 1);
    EXPECT_EQ(count(store, "SELECT count(*) FROM bases WHERE json_extract(json, '$.kind') = 'page'"), 1);
    // An exact comparison of text: had the step rewritten this JSON, even by only adding a kind,
    // the row would no longer match.
    EXPECT_EQ(count(store, "SELECT count(*) FROM bases WHERE json = '{\"title\":\"old\"}'"), 1);
    // The row was there before the upgrade, so a count of 0 shows that a step deleted it.
    EXPECT_EQ(count(store, "SELECT count(*) FROM meta WHERE key = 'personal_fingerprint'"), 0);
    // The subtask search fill found the subtask written before its triggers.
    EXPECT_EQ(count(store, "SELECT count(*) FROM search WHERE search MATCH 'orange*' AND kind = 'subtask' "
                           "AND task_id = 't1'"),
              1);
}

TEST_F(StoreMigrationsTest, ReminderRulesAddOnlyTheMissingColumns)
{
    // Two of the four reminder columns are put in place ahead of "v26 reminder rules". SQLite
    // refuses to add a column name twice, so the open succeeds only if the step skips those that
    // exist.
    makeOlderDatabase(QStringLiteral("v25 sent creates"), [](Handle& h) {
        h.execute(QStringLiteral("ALTER TABLE reminders ADD COLUMN mode TEXT"));
        h.execute(QStringLiteral("ALTER TABLE reminders ADD COLUMN day_offset INTEGER"));
    });
    Store store(path());
    // The order holds as well: mode and day_offset are already there, and local_time and time_zone
    // follow them, as in a store that got all four from the step.
    EXPECT_EQ(schemaTables(store).at("reminders"), expectedTables.at("reminders"));
}

TEST_F(StoreMigrationsTest, SearchTriggersFollowEverySource)
{
    Store store(path());
    // Everything happens in one write, so the triggers must also cope with rows inserted and then
    // changed or deleted in the same transaction. The second update changes only starred and must
    // leave the new title findable.
    store.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                 "VALUES ('t1', 0, 'l1', 'Café visit', 'a0', 0, 0)"));
        h.execute(QStringLiteral("INSERT INTO comments (id, revision, task_id, list_id, author_id, text) "
                                 "VALUES ('c1', 0, 't1', 'l1', 'u1', 'bring umbrella')"));
        h.execute(QStringLiteral("INSERT INTO pages (id, revision, task_id, list_id, body, plain_text) "
                                 "VALUES ('p1', 0, 't1', 'l1', X'00', 'page words')"));
        h.execute(QStringLiteral("UPDATE tasks SET title = 'Tea visit' WHERE id = 't1'"));
        h.execute(QStringLiteral("UPDATE tasks SET starred = 1 WHERE id = 't1'"));
        h.execute(QStringLiteral("DELETE FROM comments WHERE id = 'c1'"));
    });
    // Gives each match as "kind/task". The search text is bound as a value, and a trailing * makes
    // it a prefix search.
    const auto hits = [&](const char* match) {
        return store.read([&](Handle& h) {
            QStringList out;
            for (const auto& row : h.query(QStringLiteral("SELECT kind, task_id FROM search WHERE search MATCH ? "
                                                          "ORDER BY kind"),
                                           {QString::fromUtf8(match)}))
                out.append(row.text("kind") + QLatin1Char('/') + row.text("task_id"));
            return out;
        });
    };
    // The first title was replaced, so its words must no longer lead to t1.
    EXPECT_THAT(hits("cafe*"), ::testing::IsEmpty());
    EXPECT_THAT(hits("tea*"), ::testing::ElementsAre("task/t1"));
    EXPECT_THAT(hits("umbrella"), ::testing::IsEmpty());
    EXPECT_THAT(hits("words"), ::testing::ElementsAre("page/t1"));
    // Two of the three sources still have a row, the to-do and the page. The comment's entry went
    // with the comment, and the rename left no second entry for the to-do.
    EXPECT_EQ(count(store, "SELECT count(*) FROM search"), 2);
}

// Every source keeps exactly one entry per row: an insert adds it, a change
// of the text or the to-do column replaces it, a change of any other column
// leaves it alone, a delete removes it.
TEST_F(StoreMigrationsTest, EachSearchSourceKeepsOneEntryPerRow)
{
    // What differs between the sources. The body of the test is the same for all of them and
    // builds its statements from these names.
    struct Source {
        const char* table;
        const char* kind;
        const char* textColumn;
        // For tasks this is the id itself, which serves as both row_id and task_id, so changing it
        // alters both parts of the entry. For the others only task_id changes.
        const char* taskColumn;
        const char* insert; // row "r1" (the to-do "t1" itself for tasks) of to-do "t1" with the text "alpha"
    };
    const Source sources[] = {
        {"tasks", "task", "title", "id",
         "INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
         "VALUES ('t1', 0, 'l1', 'alpha', 'a0', 0, 0)"},
        {"notes", "note", "plain_text", "task_id",
         "INSERT INTO notes (id, revision, task_id, list_id, body, plain_text, checklist, checklist_total, "
         "checklist_done) VALUES ('r1', 0, 't1', 'l1', X'00', 'alpha', '[]', 0, 0)"},
        {"comments", "comment", "text", "task_id",
         "INSERT INTO comments (id, revision, task_id, list_id, author_id, text) "
         "VALUES ('r1', 0, 't1', 'l1', 'u1', 'alpha')"},
        {"subtasks", "subtask", "title", "task_id",
         "INSERT INTO subtasks (id, revision, task_id, list_id, title, completed, position) "
         "VALUES ('r1', 0, 't1', 'l1', 'alpha', 0, 'a0')"},
        {"pages", "page", "plain_text", "task_id",
         "INSERT INTO pages (id, revision, task_id, list_id, body, plain_text) "
         "VALUES ('r1', 0, 't1', 'l1', X'00', 'alpha')"},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.table);
        // A new store without a file for each source, so the counts and matches below see nothing
        // from the source before.
        Store store(std::nullopt);
        const QString table = QString::fromLatin1(source.table);
        const QString kind = QString::fromLatin1(source.kind);
        const bool isTask = table == QLatin1String("tasks");
        // Fills %1 with the table name. The statements have no WHERE clause because the table
        // holds a single row.
        const auto change = [&](const QString& sql) { store.write([&](Handle& h) { h.execute(sql.arg(table)); }); };
        // Reads a rowid and not a number of rows, so it needs an entry of this kind to exist. An
        // unchanged rowid shows that an entry was left alone, which its text alone can't show.
        const auto entryRowID = [&] {
            return count(store, QStringLiteral("SELECT rowid FROM search WHERE kind = '%1'").arg(kind));
        };
        const auto matches = [&](const char* word) {
            return count(store, QStringLiteral("SELECT count(*) FROM search WHERE search MATCH '%1'")
                                    .arg(QLatin1String(word)));
        };

        // An entry after it, so that a replaced entry gets a new rowid.
        store.write([&](Handle& h) {
            h.execute(QString::fromLatin1(source.insert));
            // A new entry gets the highest rowid plus one. With the source's entry at 1 and this
            // one at 2, a replacement becomes 3; without this row, a deleted entry 1 would come
            // back as 1 and look untouched.
            h.execute(QStringLiteral("INSERT INTO search (kind, row_id, task_id, body) "
                                     "VALUES ('other', 'x', 'x', 'other words')"));
        });
        const QString row = isTask ? QStringLiteral("t1") : QStringLiteral("r1");
        EXPECT_EQ(searchEntries(store, kind), QStringList{row + QStringLiteral(" t1 alpha")});
        const std::int64_t first = entryRowID();

        // revision is neither the text nor the to-do column, so the trigger must not touch the
        // index: same text and same rowid.
        change(QStringLiteral("UPDATE %1 SET revision = 7"));
        EXPECT_EQ(searchEntries(store, kind), QStringList{row + QStringLiteral(" t1 alpha")});
        EXPECT_EQ(entryRowID(), first);

        change(QStringLiteral("UPDATE %1 SET ") + QString::fromLatin1(source.textColumn) + QStringLiteral(" = 'beta'"));
        EXPECT_EQ(searchEntries(store, kind), QStringList{row + QStringLiteral(" t1 beta")});
        // The rowid must differ, as the entry is removed and added again and not edited in place.
        EXPECT_NE(entryRowID(), first);
        // MATCH asks the index itself. The stored body could already say "beta" while the old word
        // still led to the row.
        EXPECT_EQ(matches("alpha"), 0);
        EXPECT_EQ(matches("beta"), 1);

        // Tasks end with "t2 t2 beta", because the id is both parts; the others keep their own id
        // and end with "r1 t2 beta".
        change(QStringLiteral("UPDATE %1 SET ") + QString::fromLatin1(source.taskColumn) + QStringLiteral(" = 't2'"));
        EXPECT_EQ(searchEntries(store, kind),
                  QStringList{(isTask ? QStringLiteral("t2") : row) + QStringLiteral(" t2 beta")});

        change(QStringLiteral("DELETE FROM %1"));
        EXPECT_THAT(searchEntries(store, kind), ::testing::IsEmpty());
        // The unrelated entry survives, so the delete trigger removes only the entry of its own
        // row.
        EXPECT_EQ(searchEntries(store, QStringLiteral("other")), QStringList{"x x other words"});
        EXPECT_EQ(matches("beta"), 0);
    }
}

// The step that brings a source's triggers also indexes the rows written
// before it, and no later step indexes a row twice.
TEST_F(StoreMigrationsTest, SearchStepsIndexTheRowsAlreadyThere)
{
    // lastStep is where the older file stops, insert the one row written into it, and entry the
    // single search entry expected after the upgrade.
    struct Case {
        const char* lastStep;
        const char* insert;
        const char* kind;
        const char* entry;
    };
    // The first five cases stop before the step that brings the source's triggers, so the entry
    // must come from that step. The last one stops at v21, when "v13 subtask search" has already
    // run: its entry exists before the upgrade, and no later step may add a second.
    const Case cases[] = {
        {"v4 phase 2 entities",
         "INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
         "VALUES ('t1', 0, 'l1', 'old title', 'a0', 0, 0)",
         "task", "t1 t1 old title"},
        {"v4 phase 2 entities",
         "INSERT INTO notes (id, revision, task_id, list_id, body, plain_text, checklist, checklist_total, "
         "checklist_done) VALUES ('n1', 0, 't1', 'l1', X'00', 'note text', '[]', 0, 0)",
         "note", "n1 t1 note text"},
        {"v4 phase 2 entities",
         "INSERT INTO comments (id, revision, task_id, list_id, author_id, text) "
         "VALUES ('c1', 0, 't1', 'l1', 'u1', 'said so')",
         "comment", "c1 t1 said so"},
        {"v10 mixed lists",
         "INSERT INTO subtasks (id, revision, task_id, list_id, title, completed, position) "
         "VALUES ('s1', 0, 't1', 'l1', 'step one', 0, 'a0')",
         "subtask", "s1 t1 step one"},
        {"v21 item links to other lists",
         "INSERT INTO pages (id, revision, task_id, list_id, body, plain_text) "
         "VALUES ('p1', 0, 't1', 'l1', X'00', 'page words')",
         "page", "p1 t1 page words"},
        {"v21 item links to other lists",
         "INSERT INTO subtasks (id, revision, task_id, list_id, title, completed, position) "
         "VALUES ('s1', 0, 't1', 'l1', 'step one', 0, 'a0')",
         "subtask", "s1 t1 step one"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lastStep) + " / " + c.kind);
        // Each case has a folder of its own, so no case opens the file of the one before.
        const QString file = dir.filePath(QStringLiteral("case%1/store.sqlite").arg(++n));
        tf::makeOlderDatabase(file, QString::fromLatin1(c.lastStep),
                              [&](Handle& h) { h.execute(QString::fromLatin1(c.insert)); });
        Store store(file);
        EXPECT_EQ(searchEntries(store, QString::fromLatin1(c.kind)), QStringList{QString::fromLatin1(c.entry)});
        // Counts all kinds: a row indexed twice, or under another kind as well, would give more
        // than 1.
        EXPECT_EQ(count(store, "SELECT count(*) FROM search"), 1);
    }
}

// An index that merged in bursts of its own, its last entries in segments
// not merged yet, comes through with every entry; from then on it merges
// only in the writes' steps, and the first write that adds to it merges
// what was left.
TEST_F(StoreMigrationsTest, TheSearchIndexMergingInStepsKeepsEveryEntry)
{
    constexpr int tasks = 40;
    // "v35 completion order index" is the last step before "v36 search merges in steps", so the
    // entries are written under the earlier merge settings.
    makeOlderDatabase(QStringLiteral("v35 completion order index"), [](Handle& h) {
        for (int n = 0; n < tasks; ++n)
            h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                     "VALUES (?, 0, 'l1', ?, 'a0', 0, 0)"),
                      {QStringLiteral("t%1").arg(n), QStringLiteral("chore %1").arg(n)});
    });
    // FTS5 keeps its index in separate segments and merges them over time. search_idx names the
    // segment of each of its rows, so the distinct ids count the segments.
    const auto segments = [](Store& s) { return count(s, "SELECT count(DISTINCT segid) FROM search_idx"); };
    Store store(path());
    const std::int64_t left = segments(store);
    // The check after the write below looks for fewer segments, which proves something only if
    // several are left over here.
    EXPECT_GT(left, 4);
    EXPECT_EQ(count(store, "SELECT count(*) FROM tasks"), tasks);
    EXPECT_EQ(count(store, "SELECT count(*) FROM search WHERE search MATCH 'chore'"), tasks);
    // The inner quotes make this a phrase: "chore" directly followed by "17", which is the title
    // of t17 alone.
    EXPECT_EQ(count(store, "SELECT count(*) FROM search WHERE search MATCH '\"chore 17\"'"), 1);
    // An automerge of 0 turns off the merging FTS5 does by itself as entries are added.
    // crisismerge is the number of segments on one level at which it merges at once regardless, so
    // it stays as a limit.
    EXPECT_EQ(count(store, "SELECT count(*) FROM search_config WHERE k = 'automerge' AND v = 0"), 1);
    EXPECT_EQ(count(store, "SELECT count(*) FROM search_config WHERE k = 'crisismerge' AND v = 64"), 1);

    store.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                 "VALUES ('t-new', 0, 'l1', 'chore new', 'a0', 0, 0)"));
    });
    // Adding an entry brings new index data and does not by itself lower the number, so fewer
    // segments than before mean that this write merged older ones.
    EXPECT_LT(segments(store), left);
    EXPECT_EQ(count(store, "SELECT count(*) FROM search WHERE search MATCH 'chore'"), tasks + 1);
}

// A to-do of list l1.
TaskRecord taskOfList(const char* id, const QString& title)
{
    // Position a0 and list l1 are what workedEntries prints for a to-do made here. No assignee,
    // claim or completion is set, so the tests set these themselves where they need them.
    TaskRecord t;
    t.id = QString::fromLatin1(id);
    t.revision = 1;
    t.listID = QStringLiteral("l1");
    t.title = title;
    t.position = QStringLiteral("a0");
    return t;
}

// Saved as the server sent it, a later revision.
void saveAsSent(TaskRecord sent, Handle& h)
{
    // The record is passed by value, so the caller's copy keeps its own revision.
    sent.revision = 7;
    JSONValue::Object object = *sent.toJSON().objectValue();
    // The type is put in next to the record's own fields, which is why the object is taken out of
    // toJSON and wrapped again below.
    object[QStringLiteral("type")] = QStringLiteral("task");
    Store::saveServerObject<TaskRecord>(JSONValue(std::move(object)), sent.id, false, h);
}

// A step of the writes an index follows, and the entries it then holds.
struct IndexStep {
    // Shown through SCOPED_TRACE when a comparison fails, as all steps share the same line of
    // code.
    const char* what;
    std::function<void(Handle&)> apply;
    // The complete contents after the step, not just what it changed. The steps run one after
    // another on the same store, so moving or removing one alters the expected entries of those
    // that follow.
    QStringList entries;
};

// The tag index holds each title's words with a "#" as the title now
// stands, whatever wrote it: a rename, a delete, a save of what the server
// sent.
TEST_F(StoreMigrationsTest, TheTagIndexFollowsEveryTitle)
{
    // The tests below expect each tag of an open to-do twice: as a plain word and as a word of its
    // list. A completed to-do keeps only the plain one.
    Store store(path());
    const auto task = [](const char* id, const char* title) { return taskOfList(id, QString::fromUtf8(title)); };
    const IndexStep steps[] = {
        {"saved",
         [&](Handle& h) {
             // Covers folding and splitting: "#Milk" is kept as "#milk", t2 has no tag and so no
             // entry, and in "#a #b#c, x" the second tag is "#b#c", as a "#" inside a tag doesn't
             // end it but the comma does.
             for (const TaskRecord& t : {task("t1", "Buy #Milk"), task("t2", "plain"), task("t3", "#a #b#c, x")})
                 Store::saveRow(t, h);
         },
         {"t1 #milk", "t1 l1:#milk", "t3 #a", "t3 #b#c", "t3 l1:#a", "t3 l1:#b#c"}},
        {"renamed, white space outside ASCII before a tag",
         [&](Handle& h) { Store::updateRow(task("t1", "#Bread\xC2\xA0#jam\xE2\x80\x83#tea"), h); },
         {"t1 #bread", "t1 #jam", "t1 #tea", "t1 l1:#bread", "t1 l1:#jam", "t1 l1:#tea", "t3 #a", "t3 #b#c",
             "t3 l1:#a", "t3 l1:#b#c"}},
        {"a title given its first #", [&](Handle& h) { Store::updateRow(task("t2", "now #tagged"), h); },
         {"t1 #bread", "t1 #jam", "t1 #tea", "t1 l1:#bread", "t1 l1:#jam", "t1 l1:#tea", "t2 #tagged",
             "t2 l1:#tagged", "t3 #a", "t3 #b#c", "t3 l1:#a", "t3 l1:#b#c"}},
        {"a title losing its tags", [&](Handle& h) { Store::updateRow(task("t3", "no tags"), h); },
         {"t1 #bread", "t1 #jam", "t1 #tea", "t1 l1:#bread", "t1 l1:#jam", "t1 l1:#tea", "t2 #tagged",
             "t2 l1:#tagged"}},
        {"completed: its list's words go",
         [&](Handle& h) {
             // Completion takes away "t2 l1:#tagged" and leaves "t2 #tagged", so a search for a
             // tag can still reach finished to-dos while a list's words cover open ones.
             TaskRecord done = task("t2", "now #tagged");
             done.completed = true;
             Store::updateRow(done, h);
         },
         {"t1 #bread", "t1 #jam", "t1 #tea", "t1 l1:#bread", "t1 l1:#jam", "t1 l1:#tea", "t2 #tagged"}},
        {"reopened in another list",
         [&](Handle& h) {
             // Built anew from the helper, so completed is not set: one update both reopens the
             // to-do and moves it, and its list word must name l2, not l1.
             TaskRecord moved = task("t2", "now #tagged");
             moved.listID = QStringLiteral("l2");
             Store::updateRow(moved, h);
         },
         {"t1 #bread", "t1 #jam", "t1 #tea", "t1 l1:#bread", "t1 l1:#jam", "t1 l1:#tea", "t2 #tagged",
             "t2 l2:#tagged"}},
        {"a tag after a tab; a # within a word or after a stop starts no list's word",
         [&](Handle& h) { Store::updateRow(task("t1", "x\t#tab issue#12 a.#b"), h); },
         {"t1 #b", "t1 #tab", "t1 l1:#tab", "t2 #tagged", "t2 l2:#tagged"}},
        {"deleted", [&](Handle& h) { Store::deleteRow(EntityType::task, QStringLiteral("t1"), h); },
         {"t2 #tagged", "t2 l2:#tagged"}},
        {"saved as the server sent it",
         [&](Handle& h) { saveAsSent(task("t2", "#Synced \xC3\x89tude"), h); },
         {"t2 #synced", "t2 l1:#synced"}},
    };
    for (const IndexStep& step : steps) {
        SCOPED_TRACE(step.what);
        store.write(step.apply);
        EXPECT_EQ(tagEntries(store), step.entries);
    }
}

TEST_F(StoreMigrationsTest, TheTagIndexHoldsTheTitlesAlreadyThere)
{
    // Before the tags' index, and before its lists' words.
    for (const char* before : {"v39 open title order with due dates", "v46 open assigned tasks index"}) {
        SCOPED_TRACE(before);
        // Both rounds use the same path. The side files SQLite keeps in WAL mode go too, since
        // they belong to the database removed with them; the Store of the first round was closed
        // at the end of the loop body.
        for (const char* end : {"", "-wal", "-shm"})
            QFile::remove(path() + QLatin1String(end));
        makeOlderDatabase(QString::fromLatin1(before), [](Handle& h) {
            int n = 0;
            for (const char* title :
                {"Plan #Home", "plain", "x\xE1\xA0\x8E#mongol\xE3\x80\x80#wide", "#\xC3\x89tude", "done #gone"}) {
                // The titles become t0 to t4 in order. t3 goes into l2 and t4 is completed, so the
                // fill has to handle a second list and a to-do that gets no list word.
                h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                         "VALUES (?, 0, ?, ?, 'a0', 0, ?)"),
                    {QStringLiteral("t%1").arg(n), n == 3 ? QStringLiteral("l2") : QStringLiteral("l1"),
                        QString::fromUtf8(title), n == 4 ? 1 : 0});
                ++n;
            }
        });
        // From v39 the open has to build the index and the list words; from v46 it has to add the
        // list words to an index made by an earlier step. Both must end with the same entries.
        Store store(path());
        const QString etude = QString::fromUtf8("#\xC3\x89tude");
        // "#Home" is lowered to "#home", but the capital in "#Étude" stays: folding reaches ASCII
        // letters only. t1 has no tag and is absent, and the completed t4 has just its plain tag.
        EXPECT_EQ(tagEntries(store),
            (QStringList{"t0 #home", "t0 l1:#home", "t2 #mongol", "t2 #wide", "t2 l1:#mongol", "t2 l1:#wide",
                "t3 " + etude, "t3 l2:" + etude, "t4 #gone"}));
        // The tag index ends with the same merge settings as the search index, from whichever step
        // the upgrade started.
        EXPECT_EQ(count(store, "SELECT count(*) FROM title_tags_config WHERE k = 'automerge' AND v = 0"), 1);
        EXPECT_EQ(count(store, "SELECT count(*) FROM title_tags_config WHERE k = 'crisismerge' AND v = 64"), 1);
        // A plain SQL update after the upgrade shows that the triggers are in place and can find
        // the entry that the fill wrote, so "#home" is replaced and not joined by "#away".
        store.write(
            [](Handle& h) { h.execute(QStringLiteral("UPDATE tasks SET title = 'Plan #away' WHERE id = 't0'")); });
        EXPECT_EQ(tagEntries(store),
            (QStringList{"t0 #away", "t0 l1:#away", "t2 #mongol", "t2 #wide", "t2 l1:#mongol", "t2 l1:#wide",
                "t3 " + etude, "t3 l2:" + etude, "t4 #gone"}));
    }
}

// The open to-dos their assignees worked on, as "task assignee list position".
QStringList workedEntries(Store& store)
{
    // Ordered by task_id, so the order of the writes doesn't show. Joining with || gives null as
    // soon as one part is null, and position is the one column of worked_tasks that may be; the
    // expected entries all have one.
    return store.read([](Handle& h) {
        QStringList out;
        const QString entries = QStringLiteral("SELECT task_id || ' ' || assignee_id || ' ' || list_id || ' ' || "
                                               "position FROM worked_tasks ORDER BY task_id");
        for (const auto& row : h.query(entries))
            out.append(row.text(0));
        return out;
    });
}

// The worked to-dos follow every change of the to-dos and of what was made
// on them, whatever wrote it.
TEST_F(StoreMigrationsTest, TheWorkedToDosFollowEveryChange)
{
    Store store(path());
    // An empty assignee means none, and the record's field is then left unset.
    const auto task = [](const char* id, const char* assignee) {
        TaskRecord t = taskOfList(id, QStringLiteral("Task"));
        if (*assignee)
            t.assigneeID = QString::fromLatin1(assignee);
        return t;
    };
    // A comment's own list is l1 throughout, even on a to-do that moves to l2. The expected
    // entries show that list and position come from the to-do.
    const auto comment = [](const char* id, const char* taskID, const char* author) {
        CommentRecord c;
        c.id = QString::fromLatin1(id);
        c.revision = 1;
        c.taskID = QString::fromLatin1(taskID);
        c.listID = QStringLiteral("l1");
        c.authorID = QString::fromLatin1(author);
        c.text = QStringLiteral("On it");
        return c;
    };
    // t1 and t2 are kept outside the steps and changed by reference, so a change made in one step
    // is still there in the next: a claim stays set until a later step clears it.
    TaskRecord t1 = task("t1", "ag");
    TaskRecord t2 = task("t2", "ag");
    // A position of its own, to tell the entry of t2 from the others. It is not related to the
    // comment that has the id c2.
    t2.position = QStringLiteral("c2");
    const IndexStep steps[] = {
        {"saved, none worked on yet",
         [&](Handle& h) {
             for (const TaskRecord& t : {t1, t2, task("t3", ""), task("t4", "bob")})
                 Store::saveRow(t, h);
         },
         {}},
        {"another's comment and a link without a maker count for nothing",
         [&](Handle& h) {
             // t1 belongs to "ag", so bob's comment doesn't count yet. It stays in the table and
             // starts to count once bob is the assignee, several steps below. The link has no
             // maker and can't match an assignee.
             Store::saveRow(comment("c1", "t1", "bob"), h);
             Store::saveRow(LinkRecord(QStringLiteral("k1"), 1, QStringLiteral("t1"), QStringLiteral("l1"),
                                QStringLiteral("https://example.com"), {}, {}, {}, {}, {}, QStringLiteral("a0"), {}),
                 h);
         },
         {}},
        {"a comment of its assignee", [&](Handle& h) { Store::saveRow(comment("c2", "t2", "ag"), h); },
         {"t2 ag l1 c2"}},
        {"claimed",
         [&](Handle& h) {
             // A claim is enough without any act: nothing on t1 was made by "ag", whose only
             // comment is on t2.
             t1.agentClaimed = true;
             Store::updateRow(t1, h);
         },
         {"t1 ag l1 a0", "t2 ag l1 c2"}},
        {"placed elsewhere in its list",
         [&](Handle& h) {
             t1.position = QStringLiteral("b5");
             Store::updateRow(t1, h);
         },
         {"t1 ag l1 b5", "t2 ag l1 c2"}},
        {"a person's subtask on their own to-do",
         [&](Handle& h) {
             // The rule is about the assignee's own acts and not about agents: bob is assigned t4
             // and made a subtask on it, so t4 counts.
             Store::saveRow(SubtaskRecord(QStringLiteral("s1"), 1, QStringLiteral("t4"), QStringLiteral("l1"),
                                QStringLiteral("Step"), false, QStringLiteral("a0"), QStringLiteral("bob")),
                 h);
         },
         {"t1 ag l1 b5", "t2 ag l1 c2", "t4 bob l1 a0"}},
        {"moved to another list",
         [&](Handle& h) {
             t2.listID = QStringLiteral("l2");
             Store::updateRow(t2, h);
         },
         {"t1 ag l1 b5", "t2 ag l2 c2", "t4 bob l1 a0"}},
        {"completed",
         [&](Handle& h) {
             // Only open to-dos are kept, so t2 leaves although its comment remains.
             t2.completed = true;
             Store::updateRow(t2, h);
         },
         {"t1 ag l1 b5", "t4 bob l1 a0"}},
        {"reopened",
         [&](Handle& h) {
             // No new act is needed: the comment c2 is still there, and the update has to look for
             // it again.
             t2.completed = false;
             Store::updateRow(t2, h);
         },
         {"t1 ag l1 b5", "t2 ag l2 c2", "t4 bob l1 a0"}},
        {"given to another: the new assignee's own acts count",
         [&](Handle& h) {
             // Both to-dos go to bob and lose their claims. t1 stays, because c1 is bob's, and
             // changes its assignee; t2 drops out, as its one comment was written by "ag".
             for (TaskRecord* t : {&t1, &t2}) {
                 t->assigneeID = QStringLiteral("bob");
                 t->agentClaimed = false;
                 Store::updateRow(*t, h);
             }
         },
         {"t1 bob l1 b5", "t4 bob l1 a0"}},
        {"its one act deleted", [&](Handle& h) { Store::deleteRow(EntityType::comment, QStringLiteral("c1"), h); },
         {"t4 bob l1 a0"}},
        {"a comment given another author",
         [&](Handle& h) { h.execute(QStringLiteral("UPDATE comments SET author_id = 'bob' WHERE id = 'c2'")); },
         {"t2 bob l2 c2", "t4 bob l1 a0"}},
        {"a comment moved to another to-do",
         [&](Handle& h) { h.execute(QStringLiteral("UPDATE comments SET task_id = 't1' WHERE id = 'c2'")); },
         {"t1 bob l1 b5", "t4 bob l1 a0"}},
        {"deleted", [&](Handle& h) { Store::deleteRow(EntityType::task, QStringLiteral("t4"), h); }, {"t1 bob l1 b5"}},
        {"saved as the server sent it",
         [&](Handle& h) {
             // t3 had no assignee until now. The assignee and the claim arrive together in one
             // save, which must add the entry by itself.
             TaskRecord sent = task("t3", "ag");
             sent.agentClaimed = true;
             saveAsSent(sent, h);
         },
         {"t1 bob l1 b5", "t3 ag l1 a0"}},
        {"a comment before its to-do",
         [&](Handle& h) {
             // Rows may arrive in this order. When the comment is saved there is no to-do to
             // enter, so saving t5 has to look for acts that are already there.
             Store::saveRow(comment("c3", "t5", "ag"), h);
             Store::saveRow(task("t5", "ag"), h);
         },
         {"t1 bob l1 b5", "t3 ag l1 a0", "t5 ag l1 a0"}},
    };
    for (const IndexStep& step : steps) {
        SCOPED_TRACE(step.what);
        store.write(step.apply);
        EXPECT_EQ(workedEntries(store), step.entries);
    }
}

TEST_F(StoreMigrationsTest, TheWorkedToDosAreThoseAlreadyThere)
{
    // "v47 title tags of open lists" is the last step before "v48 worked tasks", so these rows are
    // there before the table and its triggers, and the step has to find them itself.
    makeOlderDatabase(QStringLiteral("v47 title tags of open lists"), [](Handle& h) {
        // t0 claimed, t1 commented on by its agent, t2 by another, t3 done,
        // t4 linked by its agent, t5 unassigned.
        const char* assignees[] = {"ag", "ag", "ag", "ag", "ag", nullptr};
        for (int n = 0; n < 6; ++n) {
            // A default sql::Value binds null, which leaves t5 unassigned. Each position carries
            // the to-do's number, so the result shows that a row's position was taken from the
            // right to-do.
            h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed, "
                                     "assignee_id, agent_claimed) VALUES (?, 0, ?, 'Task', ?, 0, ?, ?, ?)"),
                {QStringLiteral("t%1").arg(n), n == 4 ? QStringLiteral("l2") : QStringLiteral("l1"),
                    QStringLiteral("p%1").arg(n), n == 3 ? 1 : 0,
                    assignees[n] ? sql::Value(QString::fromLatin1(assignees[n])) : sql::Value(), n == 0 ? 1 : 0});
        }
        // c3 is by the assignee of t3, but t3 is done; c4 is by an agent on t5, which has no
        // assignee. Neither may bring its to-do in.
        for (const auto& [id, taskID, author] : {std::tuple{"c1", "t1", "ag"}, {"c2", "t2", "bob"}, {"c3", "t3", "ag"},
                 {"c4", "t5", "ag"}}) {
            h.execute(QStringLiteral("INSERT INTO comments (id, revision, task_id, list_id, author_id, text) "
                                     "VALUES (?, 0, ?, 'l1', ?, 'x')"),
                {QString::fromLatin1(id), QString::fromLatin1(taskID), QString::fromLatin1(author)});
        }
        h.execute(QStringLiteral("INSERT INTO links (id, revision, task_id, list_id, url, position, created_by_id) "
                                 "VALUES ('k1', 0, 't4', 'l2', 'https://example.com', 'a0', 'ag')"));
    });
    Store store(path());
    // t2 is missing because only bob, not its assignee, commented on it. t4 comes in through the
    // link and shows list l2, so acts other than comments count in the fill as well.
    EXPECT_EQ(workedEntries(store), (QStringList{"t0 ag l1 p0", "t1 ag l1 p1", "t4 ag l2 p4"}));
}

TEST_F(StoreMigrationsTest, TheTitleKeysAreThoseOfTheToDosAlreadyThere)
{
    // Stops right before "v49 title keys", so the keys must be written by that step for rows that
    // are already there.
    makeOlderDatabase(QStringLiteral("v48 worked tasks"), [](Handle& h) {
        // The third id is written as two literals because a hex escape takes in every hex digit
        // that follows, and the 3 would become part of it.
        for (const auto& [id, title, done] : {std::tuple{"a1", "Plain", 0}, {"a2", "\xC3\x89lan", 0},
                 {"\xC3\xA9" "3", "ABC", 0}, {"a4", "O\xCC\x88L", 1}}) {
            h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                                     "VALUES (?, 0, 'l1', ?, 'a0', 0, ?)"),
                {QString::fromUtf8(id), QString::fromUtf8(title), done});
        }
    });
    Store store(path());
    const QStringList keys = store.read([](Handle& h) {
        QStringList out;
        // A missing key is shown as "-", to tell null from an empty key.
        for (const sql::Row& row : h.query(QStringLiteral("SELECT id, title_key FROM tasks ORDER BY rowid")))
            out.append(row.text(0) + u' ' + row.optionalText(1).value_or(QStringLiteral("-")));
        return out;
    });
    // "Plain" with a plain id gets no key. A character outside ASCII in the title or in the id
    // brings one, so "ABC" gets "abc" because of its id. Keys are lower case and composed: the O
    // with a separate combining mark becomes the single letter in "öl". The completed a4 has one
    // too.
    EXPECT_EQ(keys, (QStringList{"a1 -", "a2 \u00e9lan", "\u00e93 abc", "a4 \u00f6l"}));
}

TEST_F(StoreMigrationsTest, AFailingStepIsUndoneAndStopsTheOpen)
{
    // A table in the way makes "v6 undo" fail on its CREATE TABLE.
    makeOlderDatabase(QStringLiteral("v10 mixed lists"), [](Handle& h) {
        // Any table of this name will do. Its single column x lets the check below tell it from
        // the table the step would have made.
        h.execute(QStringLiteral("CREATE TABLE undo_log (x TEXT)"));
    });
    try {
        Store store(path());
        // Reached only if the constructor returned normally; otherwise the exception has already
        // left the block.
        FAIL() << "opened";
    } catch (const sql::MigrationError& e) {
        EXPECT_EQ(e.reason(), sql::MigrationError::Reason::StepFailed);
        EXPECT_EQ(e.step(), "v6 undo");
        EXPECT_TRUE(e.message().contains(QStringLiteral("v6 undo"))) << e.what();
    }
    // Opens the file without running any steps, to see what the failed open left behind.
    sql::Database raw(path());
    EXPECT_EQ(sql::Migrator::applied(raw), allSteps.mid(0, 7));
    // The table in the way still has its own column, so the step neither replaced nor extended it.
    EXPECT_EQ(raw.read([](Handle& h) { return h.columns(QStringLiteral("undo_log")); }), QStringList({"x"}));
    // avatar_key belongs to "v7 avatars", the step that follows "v6 undo". Its absence shows that
    // the run stopped at the failure and didn't go on to later steps.
    EXPECT_FALSE(raw.read([](Handle& h) { return h.columns(QStringLiteral("users")); }).contains("avatar_key"));
}

TEST_F(StoreMigrationsTest, ADatabaseOfANewerVersionIsRefusedUntouched)
{
    {
        // Creates a complete file first, so the extra record below is the only thing unusual about
        // it.
        Store store(path());
    }
    {
        sql::Database raw(path());
        raw.write([](Handle& h) {
            // The number 29 is also that of a known step, "v29 read indexes". The open must still
            // refuse the file, so steps are told apart by the full identifier and not by the
            // number.
            h.execute(QStringLiteral("INSERT INTO migrations (identifier) VALUES ('v29 something new')"));
        });
    }
    try {
        Store store(path());
        FAIL() << "opened";
    } catch (const sql::MigrationError& e) {
        // A reason of its own, apart from StepFailed, so a caller can tell a file from a newer
        // version from a step that went wrong. step names the unknown identifier.
        EXPECT_EQ(e.reason(), sql::MigrationError::Reason::UnknownSteps);
        EXPECT_EQ(e.step(), "v29 something new");
        EXPECT_TRUE(e.message().contains(QStringLiteral("newer"))) << e.what();
    }
}

TEST_F(StoreMigrationsTest, AFileThatIsNotSQLiteIsRefusedAndKept)
{
    // QFile doesn't create folders, and here the file must be there before any Store is opened.
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    // The contents can't be left out: SQLite takes an empty file for a new database and would open
    // it.
    const QByteArray junk = QByteArray("PK\x03\x04 not a database at all ").repeated(100);
    {
        // The block closes the file, so all its bytes are written before the Store opens it.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    try {
        Store store(path());
        FAIL() << "opened";
    } catch (const sql::SqlError& e) {
        // The error is SQLite's own and comes as SqlError with its code, as the file never gets as
        // far as a comparison of steps.
        EXPECT_EQ(e.primaryCode(), SQLITE_NOTADB) << e.what();
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares every byte, so a failed open that cleared, replaced or added to the file would be
    // noticed.
    EXPECT_EQ(f.readAll(), junk);
}

TEST_F(StoreMigrationsTest, TheSqliteToolFindsTheStoreSound)
{
    {
        // The block closes the Store before the outside tool opens the file.
        Store store(path());
        store.write([](Handle& h) {
            // Writing a to-do runs the search, tag and worked-task triggers, so the file that is
            // checked has been through more than the steps alone. undo_log gets its seq from
            // SQLite, as the insert leaves it out.
            h.execute(QStringLiteral("INSERT INTO tasks (id, revision, list_id, title, position, starred, "
                                     "completed) VALUES ('t1', 0, 'l1', 'check me', 'a0', 0, 0)"));
            h.execute(QStringLiteral("INSERT INTO undo_log (entity_type, entity_id, object) "
                                     "VALUES ('task', 't0', '{}')"));
        });
    }
    QProcess tool;
    // Needs the sqlite3 command on the search path. If it can't be started, waitForFinished
    // returns false and the test fails; it is not skipped.
    tool.start(QStringLiteral("sqlite3"), {path(), QStringLiteral("PRAGMA integrity_check")});
    ASSERT_TRUE(tool.waitForFinished(30000)) << "sqlite3 did not run";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // integrity_check prints the single line "ok" when it finds nothing and otherwise one line for
    // each problem, so the whole output is compared.
    EXPECT_EQ(tool.readAllStandardOutput().trimmed(), "ok");
}

} // namespace
} // namespace tf
