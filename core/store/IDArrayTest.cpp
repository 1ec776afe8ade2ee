#include "core/store/IDArray.h"

#include "platform/sql/Database.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// What SQLite reads back from the bound array: the ids, each whole, in order.
QStringList readBack(const IDArray& ids)
{
    sql::Database db = sql::Database::inMemory();
    return db.read([&](sql::Handle& h) {
        QStringList out;
        for (const sql::Row& row : h.query(QStringLiteral("SELECT value FROM json_each(?) ORDER BY key"), {ids.value()}))
            out.push_back(row.text(QStringLiteral("value")));
        return out;
    });
}

TEST(IDArrayTest, SQLiteReadsBackEveryIdAsGiven)
{
    const std::vector<QStringList> cases{
        {},
        {QStringLiteral("t-1")},
        {QStringLiteral("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"), QStringLiteral("t-2"), QStringLiteral("t-1")},
        // Ids from elsewhere may hold anything: quotes, backslashes, control
        // characters, letters beyond ASCII, nothing at all.
        {QStringLiteral("a\"b"), QStringLiteral("c\\d"), QStringLiteral("e\nf\tg"), QStringLiteral("caf\u00e9"),
            QStringLiteral("\U0001F600"), QString(), QStringLiteral("plain")},
    };
    for (const QStringList& ids : cases) {
        SCOPED_TRACE(ids.join(QLatin1Char('|')).toStdString());
        const IDArray whole(ids);
        EXPECT_EQ(whole.size(), ids.size());
        EXPECT_EQ(whole.isEmpty(), ids.isEmpty());
        EXPECT_EQ(readBack(whole), ids);
        IDArray added;
        for (const QString& id : ids)
            added.add(id);
        EXPECT_EQ(added.value(), whole.value());
    }
}

} // namespace
} // namespace tf
