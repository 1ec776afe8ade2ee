#include "core/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>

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
    std::map<QString, QStringList> preparedPlans()
    {
        const QStringList statements = store.read([](sql::Handle& h) {
            QStringList texts;
            for (const sql::Row& row : h.query(QStringLiteral(
                     "SELECT sql FROM sqlite_stmt WHERE sql LIKE 'SELECT%' AND sql NOT LIKE '%sqlite_stmt%'")))
                texts.append(row.text(QStringLiteral("sql")));
            return texts;
        });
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
    return table == QLatin1String("tasks") && statement.contains(QLatin1String("tasks NOT INDEXED"));
}

TEST_F(StoreQueryPlan, ReadsAfterACommitPassOverNoTableByAccident)
{
    for (SmartList list : Store::allSmartLists())
        store.smartList(list, kToday);
    store.visibleSmartLists(kToday);
    store.openCounts();
    store.sidebar();
    store.badgeCount(QDateTime(QDate(2024, 3, 9), QTime(12, 0), QTimeZone::utc()));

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
    for (SmartList list : Store::allSmartLists())
        store.smartList(list, kToday);
    store.visibleSmartLists(kToday);
    int scans = 0, searches = 0;
    for (const auto& [statement, lines] : preparedPlans()) {
        if (!statement.contains(QLatin1String("FROM tasks")))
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

} // namespace
} // namespace tf::testing
