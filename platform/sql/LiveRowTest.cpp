#include "platform/sql/Database.h"
#include "platform/sql/LiveRow.h"
#include "platform/sql/SqlError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tf::sql {
namespace {

// What one getter made of one column: its value as text, or its error.
template <class RowType>
QString outcome(const std::function<QString(const RowType&)>& get, const RowType& row)
{
    try {
        return QStringLiteral("value ") + get(row);
    } catch (const SqlError& e) {
        return QStringLiteral("error %1: %2").arg(e.code()).arg(e.sqliteMessage());
    }
}

template <class RowType>
std::vector<std::function<QString(const RowType&)>> gettersOf(int index)
{
    return {
        [=](const RowType& r) { return QString::number(r.isNull(index)); },
        [=](const RowType& r) { return QString::number(r.integer(index)); },
        [=](const RowType& r) { return QString::number(r.boolean(index)); },
        [=](const RowType& r) { return r.text(index); },
        [=](const RowType& r) { return QString::fromLatin1(r.blob(index).toHex()) + (r.blob(index).isNull() ? "null" : ""); },
        [=](const RowType& r) { return QString::number(r.indexOf(r.columns().names().value(index, "missing"))); },
    };
}

// Rows read in place answer every getter as a kept row does, values and
// errors alike, whatever each column holds.
TEST(LiveRowTest, ReadsAndFailsAsAKeptRow)
{
    QTemporaryDir dir;
    Database db(dir.filePath(QStringLiteral("test.sqlite")));
    db.write([](Handle& h) {
        h.executeScript(QStringLiteral(
            "CREATE TABLE t (a, b, c, d, e);"
            "INSERT INTO t VALUES (1, 'one', NULL, x'00ff', 2.5);"
            "INSERT INTO t VALUES (0, 'one', '', x'', 7);"
            "INSERT INTO t VALUES (2, 'héllo ☃', 'x', NULL, 'one');"));
    });
    const QString select = QStringLiteral("SELECT a, b, c, d, e, a AS a FROM t ORDER BY rowid");
    const std::vector<Row> kept = db.read([&](Handle& h) { return h.query(select); });
    ASSERT_EQ(kept.size(), 3u);
    std::size_t rowNumber = 0;
    int compared = 0;
    db.read([&](Handle& h) {
        h.eachInPlace(select, {}, [&](const LiveRow& live) {
            const Row& row = kept[rowNumber++];
            ASSERT_EQ(live.columnCount(), row.columnCount());
            for (int index = -1; index <= row.columnCount(); ++index) {
                const auto liveGetters = gettersOf<LiveRow>(index);
                const auto keptGetters = gettersOf<Row>(index);
                for (std::size_t g = 0; g < liveGetters.size(); ++g) {
                    EXPECT_EQ(outcome(liveGetters[g], live), outcome(keptGetters[g], row))
                        << "row " << rowNumber << ", column " << index << ", getter " << g;
                    ++compared;
                }
            }
        });
    });
    EXPECT_EQ(rowNumber, kept.size());
    EXPECT_EQ(compared, 3 * 8 * 6);
}

} // namespace
} // namespace tf::sql
