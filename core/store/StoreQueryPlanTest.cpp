#include "core/store/DateSectionHeads.h"
#include "core/store/FewKept.h"
#include "core/store/KindHeads.h"
#include "core/store/RowScreen.h"
#include "core/store/ScreenHolders.h"
#include "core/store/StoreStatements.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <vector>

namespace tf::testing {
namespace {

using SmartList = Store::SmartList;

// The reads the interface runs after every commit leave their statements
// prepared; each statement's plan may pass over a whole table only where that
// is the point: the sidebar reads every list, and the smart lists that hold
// most to-dos say NOT INDEXED.
class StoreQueryPlan : public StoreReadFixture {
protected:
    // Statement text → the lines of its query plan. The plans are asked of a
    // plain connection to a file of the same schema, where a statement may be
    // explained with its parameters left unbound.
    // The texts of the statements left prepared, whose text is `like`.
    QStringList preparedTexts(const QString& like = QStringLiteral("SELECT%"))
    {
        return store.read([&](sql::Handle& h) {
            QStringList texts;
            for (const sql::Row& row : h.query(QStringLiteral("SELECT sql FROM sqlite_stmt WHERE sql LIKE ? AND sql "
                                                              "NOT LIKE '%sqlite_stmt%'"),
                                               {sql::Value(like)}))
                texts.append(row.text(QStringLiteral("sql")));
            return texts;
        });
    }

    std::map<QString, QStringList> preparedPlans(const QString& like = QStringLiteral("SELECT%"))
    {
        const QStringList statements = preparedTexts(like);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        { Store schema(path); }
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::map<QString, QStringList> plans;
        for (const QString& text : statements)
            plans.emplace(text, planOf(db, text));
        sqlite3_close(db);
        return plans;
    }

    // Every read the interface runs after a commit, leaving its statements prepared.
    void runTheReadsAfterACommit()
    {
        for (SmartList list : Store::allSmartLists())
            store.smartList(list, kToday);
        store.visibleSmartLists(kToday);
        store.openCounts();
        store.sidebar();
        store.badgeCount(QDateTime(QDate(2024, 3, 9), QTime(12, 0), QTimeZone::utc()));
        store.reminderTargets();
    }

    static QStringList planOf(sqlite3* db, const QString& statement)
    {
        QStringList lines;
        sqlite3_stmt* explain = nullptr;
        const QByteArray sql = QStringLiteral("EXPLAIN QUERY PLAN %1").arg(statement).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &explain, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db) << "\n  in " << statement.toStdString();
        while (explain && sqlite3_step(explain) == SQLITE_ROW)
            lines.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3))));
        sqlite3_finalize(explain);
        return lines;
    }
};

// The table of "SCAN tasks" or "SCAN m" (an alias); none for a virtual
// table (json_each, pragma functions) or a constant row.
QString scannedTable(const QString& line)
{
    if (line.contains(QLatin1String("VIRTUAL TABLE")) || line.contains(QLatin1String("CONSTANT ROW")))
        return {};
    static const QRegularExpression scan(QStringLiteral("^SCAN (\\w+)"));
    const QRegularExpressionMatch m = scan.match(line);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool scanAllowed(const QString& table, const QString& statement)
{
    if (table.isEmpty())
        return true;
    if (table == QLatin1String("lists"))
        return true;
    // The reminder notifications read every reminder.
    if (table == QLatin1String("r") && statement.contains(QLatin1String("FROM reminders r")))
        return true;
    return table == QLatin1String("tasks") && statement.contains(QLatin1String("tasks NOT INDEXED"));
}

TEST_F(StoreQueryPlan, ReadsAfterACommitPassOverNoTableByAccident)
{
    runTheReadsAfterACommit();

    const std::map<QString, QStringList> plans = preparedPlans();
    bool sawTasks = false;
    for (const auto& [statement, lines] : plans) {
        sawTasks = sawTasks || statement.contains(QLatin1String("FROM tasks"));
        for (const QString& line : lines) {
            EXPECT_TRUE(scanAllowed(scannedTable(line), statement))
                << line.toStdString() << "\n  in " << statement.toStdString();
        }
    }
    EXPECT_TRUE(sawTasks) << "the reads left no statement on to-dos prepared";
}

// The two lists that hold most to-dos read the table once; every other
// smart list and every count goes through an index.
TEST_F(StoreQueryPlan, SmartListsReadTheirOwnIndexes)
{
    // Those the store's opening left, its schema's steps' among them, aside.
    const QStringList opening = preparedTexts();
    for (SmartList list : Store::allSmartLists())
        store.smartList(list, kToday);
    store.visibleSmartLists(kToday);
    int scans = 0, searches = 0;
    for (const auto& [statement, lines] : preparedPlans()) {
        if (!statement.contains(QLatin1String("FROM tasks")) || opening.contains(statement))
            continue;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("SCAN tasks")))
                ++scans;
            if (line.startsWith(QLatin1String("SEARCH tasks USING")))
                ++searches;
        }
    }
    EXPECT_EQ(scans, 2); // all, completed
    EXPECT_GE(searches, 5 + 7); // the other lists, and every count
}

// Each read after a commit, found by texts only its statement holds, with a
// line its plan must show: the index the read was written for, and COVERING
// where the index alone answers it. A read that drifts to another index, or
// back to the table per row, fails here even when it scans nothing.
struct IntendedPlan {
    const char* read;
    std::vector<const char*> statementHolds;
    const char* planLine;
};

const IntendedPlan intendedPlans[] = {
    {"Today", {"SELECT * FROM tasks", "due_date <= :today"},
        "SEARCH tasks USING COVERING INDEX tasks_open_dated_rows (list_id=? AND due_date<?)"},
    {"Tomorrow", {"SELECT * FROM tasks", "due_date = :tomorrow"},
        "SEARCH tasks USING COVERING INDEX tasks_open_dated_rows (list_id=? AND due_date=?)"},
    {"Starred", {"SELECT * FROM tasks", "starred = 1"},
        "SEARCH tasks USING INDEX tasks_open_starred_on_list_id (list_id=? AND completed=? AND starred=?)"},
    {"Assigned to me", {"SELECT * FROM tasks", "assignee_id = :me"},
        "SEARCH tasks USING INDEX tasks_open_on_assignee_id (assignee_id=? AND list_id=?)"},
    {"Agents", {"SELECT * FROM tasks", "kind = 'agent' AND owner_id"},
        "SEARCH tasks USING INDEX tasks_open_on_assignee_id (assignee_id=? AND list_id=?)"},
    {"Agents' owner", {"SELECT * FROM tasks", "kind = 'agent' AND owner_id"},
        "SEARCH users USING INDEX users_on_owner_id (owner_id=?)"},
    {"count of Assigned to me", {"SELECT (SELECT COUNT(*)"},
        "SEARCH tasks USING COVERING INDEX tasks_open_on_assignee_id (assignee_id=? AND list_id=?)"},
    {"count of Starred", {"SELECT (SELECT COUNT(*)"},
        "SEARCH tasks USING COVERING INDEX tasks_open_starred_on_list_id (list_id=? AND completed=? AND starred=?)"},
    {"count of Today", {"SELECT (SELECT COUNT(*)"},
        "SEARCH tasks USING COVERING INDEX tasks_open_on_list_id_due_date (list_id=? AND due_date<?)"},
    {"count of Tomorrow", {"SELECT (SELECT COUNT(*)"},
        "SEARCH tasks USING COVERING INDEX tasks_open_on_list_id_due_date (list_id=? AND due_date=?)"},
    {"counts of All and Completed", {"SELECT (SELECT COUNT(*)"},
        "SEARCH tasks USING COVERING INDEX tasks_on_completed_list_id (completed=? AND list_id=?)"},
    {"badge", {"SELECT COUNT(*) FROM tasks", "due_date <= :today"},
        "SEARCH tasks USING COVERING INDEX tasks_open_on_list_id_due_date (list_id=? AND due_date<?)"},
    {"open counts", {"GROUP BY list_id"}, "SEARCH tasks USING COVERING INDEX tasks_on_completed_list_id (completed=?)"},
    {"lists: memberships", {"LEFT JOIN list_memberships m"},
        "SEARCH m USING INDEX list_memberships_on_list_id (list_id=?)"},
    {"lists: folder memberships", {"LEFT JOIN list_memberships m"},
        "SEARCH fm USING INDEX folder_memberships_on_shared_folder_id (shared_folder_id=?)"},
    {"sidebar memberships", {"FROM list_memberships WHERE user_id = ? AND status"},
        "SEARCH list_memberships USING INDEX list_memberships_on_user_id (user_id=?)"},
    {"sidebar private folders", {"FROM private_folders WHERE user_id"},
        "SEARCH private_folders USING INDEX private_folders_on_user_id (user_id=?)"},
    {"sidebar folder memberships", {"FROM folder_memberships WHERE user_id = ? AND status"},
        "SEARCH folder_memberships USING INDEX folder_memberships_on_user_id (user_id=?)"},
    {"reminders: their to-dos", {"FROM reminders r"}, "SEARCH t USING INDEX sqlite_autoindex_tasks_1 (id=?)"},
    {"reminders: their lists", {"FROM reminders r"}, "SEARCH l USING INDEX sqlite_autoindex_lists_1 (id=?)"},
    {"smart list settings", {"FROM settings"},
        "SEARCH settings USING INDEX settings_on_user_id_key (user_id=? AND key=?)"},
};

bool holdsAll(const QString& statement, const std::vector<const char*>& texts)
{
    return std::all_of(
        texts.begin(), texts.end(), [&](const char* text) { return statement.contains(QLatin1String(text)); });
}

TEST_F(StoreQueryPlan, EachReadTakesTheIndexItWasWrittenFor)
{
    runTheReadsAfterACommit();

    const std::map<QString, QStringList> plans = preparedPlans();
    for (const IntendedPlan& intended : intendedPlans) {
        SCOPED_TRACE(intended.read);
        int statements = 0;
        for (const auto& [statement, lines] : plans) {
            if (!holdsAll(statement, intended.statementHolds))
                continue;
            ++statements;
            const bool shown = std::any_of(lines.begin(), lines.end(),
                [&](const QString& line) { return line.startsWith(QLatin1String(intended.planLine)); });
            EXPECT_TRUE(shown) << "wanted: " << intended.planLine << "\n  plan: "
                               << lines.join(QStringLiteral("\n        ")).toStdString() << "\n  in "
                               << statement.toStdString();
        }
        EXPECT_EQ(statements, 1) << "statements that hold the read's texts";
    }
}

// Adding a to-do reads its list's first and last keys and open to-dos, and
// the list pane reads the list's rows, all in the list's order: each through
// the index of that order, with no sort of its own.
TEST_F(StoreQueryPlan, TheAddAndTheListReadGoThroughTheListsOrder)
{
    const QString listID = QStringLiteral("list-1");
    store.read([&](sql::Handle& h) {
        Store::firstTaskPosition(listID, h);
        Store::lastTaskPosition(listID, h);
        Store::openTaskOrder(listID, h);
    });
    store.tasks(listID);

    const IntendedPlan reads[] = {
        {"first key", {"SELECT MIN(position) FROM tasks"},
            "SEARCH tasks USING COVERING INDEX tasks_on_list_id_position (list_id=?)"},
        {"last key", {"SELECT MAX(position) FROM tasks"},
            "SEARCH tasks USING COVERING INDEX tasks_on_list_id_position (list_id=?)"},
        {"open to-dos", {"SELECT id, position, starred FROM tasks", "ORDER BY position, id"},
            "SEARCH tasks USING INDEX tasks_on_list_id_position (list_id=?)"},
        {"the list's rows", {"SELECT * FROM tasks WHERE list_id = ? ORDER BY position, id"},
            "SEARCH tasks USING INDEX tasks_on_list_id_position (list_id=?)"},
    };
    const std::map<QString, QStringList> plans = preparedPlans();
    for (const IntendedPlan& intended : reads) {
        SCOPED_TRACE(intended.read);
        const auto found = std::find_if(plans.begin(), plans.end(),
            [&](const auto& plan) { return holdsAll(plan.first, intended.statementHolds); });
        ASSERT_NE(found, plans.end());
        const QStringList& lines = found->second;
        EXPECT_EQ(lines, QStringList{QString::fromLatin1(intended.planLine)})
            << "plan: " << lines.join(QStringLiteral("\n      ")).toStdString();
    }
}

// One person's membership of a list or folder goes through the members of
// that list or folder, never through every membership the person holds.
TEST_F(StoreQueryPlan, OneMembershipIsFoundAmongTheListsOrFoldersMembers)
{
    const QString list = QStringLiteral("l-pending"), folder = QStringLiteral("sf-1"), me = QStringLiteral("u-me");
    store.myPendingMembership(list);
    store.folderMembershipID(me, folder);
    store.read([&](sql::Handle& h) {
        Store::ownListMembership(list, me, h);
        Store::isListMember(list, me, h);
        Store::ownFolderMembership(folder, me, h);
        Store::isFolderMember(folder, me, h);
    });
    store.write([&](sql::Handle& h) { Store::markStaleLists({list}, {}, me, h); });

    static const QRegularExpression listMember(QStringLiteral("list_memberships .*WHERE list_id = \\? AND user_id = \\?"));
    static const QRegularExpression folderMember(QStringLiteral(
        "folder_memberships .*WHERE (shared_folder_id = \\? AND user_id = \\?|user_id = \\? AND shared_folder_id = \\?)"));
    int statements = 0;
    for (const QString& like : {QStringLiteral("SELECT%"), QStringLiteral("UPDATE%")}) {
        for (const auto& [statement, lines] : preparedPlans(like)) {
            const bool lists = listMember.match(statement).hasMatch();
            if (!lists && !folderMember.match(statement).hasMatch())
                continue;
            ++statements;
            const QString wanted = lists ? QStringLiteral("USING INDEX list_memberships_on_list_id")
                                         : QStringLiteral("USING INDEX folder_memberships_on_shared_folder_id");
            EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(wanted))
                << "plan: " << lines.join(QStringLiteral("\n      ")).toStdString() << "\n  in "
                << statement.toStdString();
        }
    }
    EXPECT_EQ(statements, 7) << "statements of one member read";
}

// The purge at the end of every walk finds the lists a kind's rows name
// through the kind's list-id index; reading a table of many thousand rows
// whole held the window's thread for a frame.
TEST_F(StoreQueryPlan, ThePurgeReadsNoTableOfListChildrenWhole)
{
    store.write([](sql::Handle& h) { Store::purgeUnreachable(QStringLiteral("u-me"), h); });

    const QStringList children{"comments", "files", "notes", "pages", "tasks"};
    const std::map<QString, QStringList> plans = preparedPlans(QStringLiteral("%DELETE FROM%"));
    QStringList purged;
    for (const auto& [statement, lines] : plans) {
        static const QRegularExpression deleted(QStringLiteral("DELETE FROM (\\w+)"));
        const QString table = deleted.match(statement).captured(1);
        if (!children.contains(table))
            continue;
        purged.append(table);
        for (const QString& line : lines)
            EXPECT_NE(scannedTable(line), table) << line.toStdString() << "\n  in " << statement.toStdString();
    }
    purged.sort();
    EXPECT_EQ(purged, children);
}

// A short section by due date is read whole, every column of it: those with
// a due date off the index that holds them all, as a table row read per
// to-do costs several times the index's; those without one off the due
// dates'. A column the tasks gain and that index lacks shows here.
TEST_F(StoreQueryPlan, AShortSectionByDueDateIsReadOffItsIndexAlone)
{
    const RowScreen work = RowScreen::ofTag(QStringLiteral("work"));
    store.read([&](sql::Handle& h) {
        DateSectionHeads::head(QStringLiteral("l-inbox"), std::nullopt, kToday, 101, h);
        const HeadKeep any = [](const TaskRecord&) { return true; };
        DateSectionHeads::head(QStringLiteral("l-inbox"), std::nullopt, kToday, 101, h, any, work);
    });
    int dated = 0;
    for (const auto& [statement, lines] : preparedPlans(QStringLiteral("SELECT * FROM tasks INDEXED BY%"))) {
        const bool undated = statement.contains(QLatin1String("due_date IS NULL"));
        dated += undated ? 0 : 1;
        const QString wanted = undated ? QStringLiteral("USING INDEX tasks_open_on_list_id_due_date ")
                                       : QStringLiteral("USING COVERING INDEX tasks_open_dated_rows ");
        EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(wanted))
            << "plan: " << lines.join(QStringLiteral("\n      ")).toStdString() << "\n  in " << statement.toStdString();
    }
    // Overdue and tomorrow, each with the screen and without.
    EXPECT_EQ(dated, 4);
}

// A type pill reads a thousand file items' first files' names at once, and
// one per file item a walk passes: each off the files' index alone, with no
// table row to read and no sort of a task's files.
TEST_F(StoreQueryPlan, AFileItemsFirstFileNameIsReadOffTheFilesIndexAlone)
{
    for (const char* id : {"t-file-1", "t-file-2"}) {
        TaskRecord item = makeTask(QString::fromLatin1(id), QStringLiteral("l-inbox"));
        item.setKind(TaskRecord::Kind::file);
        put(item);
        put(makeFile(QStringLiteral("f-") + item.id, item.id, item.listID, QStringLiteral("report.pdf")));
    }
    store.read([&](sql::Handle& h) {
        OpenFiles files = KindHeads::openFiles(QStringLiteral("l-inbox"), 1, h);
        KindHeads::readMoreFiles(files, QStringLiteral("l-inbox"), 1, h);
        Store::readFirstFileName(QStringLiteral("t-file-1"), h);
    });
    const std::map<QString, QStringList> plans = preparedPlans(QStringLiteral("%FROM files%"));
    ASSERT_EQ(plans.size(), 3u);
    for (const auto& [statement, lines] : plans) {
        const QString plan = lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(plan.contains(QLatin1String("USING COVERING INDEX files_on_task_id_id_name (task_id=?)")))
            << "plan: " << lines.join(QStringLiteral("\n      ")).toStdString() << "\n  in " << statement.toStdString();
        EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << statement.toStdString();
    }
}

// A walk by hand through a kind's screen goes on past its lookups by the ids
// of the kind's open items: read off their index alone, no table row each.
TEST_F(StoreQueryPlan, AKindsOpenItemsIdsAreReadOffTheirIndexAlone)
{
    store.read([&](sql::Handle& h) {
        ScreenHolders::ids(KindHeads::screenOf(TaskRecord::Kind::page), QStringLiteral("l-inbox"), h);
    });
    const std::map<QString, QStringList> plans = preparedPlans(QStringLiteral("SELECT id FROM tasks INDEXED BY%"));
    ASSERT_EQ(plans.size(), 1u);
    const QStringList& lines = plans.begin()->second;
    const QString plan = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(plan.contains(QLatin1String("USING COVERING INDEX tasks_open_items_on_list_id_kind")))
        << "plan: " << lines.join(QStringLiteral("\n      ")).toStdString();
}

// The first of a few ids in the list's own order: each id found through the
// tasks' key, where an index of the list would walk the list for each.
TEST_F(StoreQueryPlan, TheFirstOfFewIdsAreFoundByTheirKeys)
{
    store.read([&](sql::Handle& h) {
        FewKept::firstOfIDs(QStringLiteral("l-inbox"), {QStringLiteral("t-1")}, 1, {}, h);
    });
    const std::map<QString, QStringList> plans = preparedPlans(QStringLiteral("SELECT t.* FROM (SELECT o.rowid%"));
    ASSERT_EQ(plans.size(), 1u);
    const QStringList& lines = plans.begin()->second;
    const QString plan = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(plan.contains(QLatin1String("SEARCH o USING INDEX sqlite_autoindex_tasks_1 (id=?)")))
        << "plan: " << lines.join(QStringLiteral("\n      ")).toStdString();
    EXPECT_TRUE(plan.contains(QLatin1String("SEARCH t USING INTEGER PRIMARY KEY (rowid=?)")))
        << "plan: " << lines.join(QStringLiteral("\n      ")).toStdString();
}

// A walk binds its screen's patterns afresh for each batch: a statement
// holding them keeps its plan, where SQLite would plan a LIKE of the WHERE
// clause anew at each bind.
TEST_F(StoreQueryPlan, AStatementThroughAScreenKeepsItsPlanAcrossBinds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    { Store schema(path); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const RowScreen home = RowScreen::ofTag(QStringLiteral("home"));
    for (const RowScreen& screen : {home, home.alsoWhere(QStringLiteral("due_date < ?"), {QStringLiteral("2024-03-09")}),
             KindHeads::screenOf(TaskRecord::Kind::todo), KindHeads::screenOf(TaskRecord::Kind::page)}) {
        const QString statements[] = {StoreStatements::screenedOpenOfListFrom(screen),
            StoreStatements::screenedNewestOpenOfListFrom(screen), StoreStatements::screenedOpenOfListByID(screen),
            StoreStatements::screenedOpenAsciiByTitleOfListFrom(screen, QStringLiteral("due_date IS NULL")),
            StoreStatements::openDueSortedOfList(QStringLiteral("due_date IS NULL AND ") + screen.condition(),
                QStringLiteral("tasks_open_on_list_id_due_date")),
            StoreStatements::openDueSortedOfList(QStringLiteral("due_date < ? AND ") + screen.condition(),
                QStringLiteral("tasks_open_dated_rows"))};
        for (const QString& statement : statements) {
            SCOPED_TRACE(statement.toStdString());
            sqlite3_stmt* read = nullptr;
            ASSERT_EQ(sqlite3_prepare_v3(db, statement.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &read,
                          nullptr),
                SQLITE_OK)
                << sqlite3_errmsg(db);
            for (int pass = 0; pass < 3; ++pass) {
                for (int i = 1; i <= sqlite3_bind_parameter_count(read); ++i)
                    sqlite3_bind_int(read, i, pass);
                while (sqlite3_step(read) == SQLITE_ROW) {
                }
                sqlite3_reset(read);
            }
            EXPECT_EQ(sqlite3_stmt_status(read, SQLITE_STMTSTATUS_REPREPARE, 0), 0);
            sqlite3_finalize(read);
        }
    }
    sqlite3_close(db);
}

} // namespace
} // namespace tf::testing
