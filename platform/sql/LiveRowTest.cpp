/*
 * Checks rows read in place against rows kept by a query, and checks that texts taken from them
 * last. The first test runs the same select twice, once into Row objects and once through
 * eachInPlace(), and compares what each getter gives for each column, with values and errors both
 * turned into strings. The second stores rows of varied texts, collects them in place and looks at
 * them only after the read has ended. Each test works on a database in a temporary directory of
 * its own.
 */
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
    // The prefixes keep a text that happens to read like an error from passing for one. Only
    // SqlError is turned into a string; another exception leaves the function and fails the test.
    try {
        return QStringLiteral("value ") + get(row);
    } catch (const SqlError& e) {
        return QStringLiteral("error %1: %2").arg(e.code()).arg(e.sqliteMessage());
    }
}

template <class RowType>
std::vector<std::function<QString(const RowType&)>> gettersOf(int index)
{
    // Both row types get the same list in the same order, so getters are compared by position. The
    // blob getter adds "null" for a null byte array, which in hex would look just like an empty
    // one. For an index outside the row the name falls back to "missing", so that indexOf() is
    // tried with an unknown column too.
    return {
        [=](const RowType& r) { return QString::number(r.isNull(index)); },
        [=](const RowType& r) { return QString::number(r.integer(index)); },
        [=](const RowType& r) { return QString::number(r.boolean(index)); },
        [=](const RowType& r) { return r.text(index); },
        [=](const RowType& r) { return QString::fromLatin1(r.blob(index).toHex()) + (r.blob(index).isNull() ? "null" : ""); },
        [=](const RowType& r) { return QString::number(r.indexOf(r.columns().names().value(index, "missing"))); },
        [=](const RowType& r) { return r.optionalInteger(index) ? QString::number(*r.optionalInteger(index)) : "none"; },
        [=](const RowType& r) { return r.optionalBoolean(index) ? QString::number(*r.optionalBoolean(index)) : "none"; },
        [=](const RowType& r) { return r.optionalText(index).value_or("none"); },
        [=](const RowType& r) { return r.optionalBlob(index) ? QString::fromLatin1(r.optionalBlob(index)->toHex()) : "none"; },
    };
}

// Rows read in place answer every getter as a kept row does, values and
// errors alike, whatever each column holds.
TEST(LiveRowTest, ReadsAndFailsAsAKeptRow)
{
    QTemporaryDir dir;
    Database db(dir.filePath(QStringLiteral("test.sqlite")));
    db.write([](Handle& h) {
        // The columns have no declared type, so SQLite stores each value with the type it was
        // written in: column e holds a real, an integer and a text in turn. The 2 in the last row
        // reads as an integer but is refused as a boolean.
        h.executeScript(QStringLiteral(
            "CREATE TABLE t (a, b, c, d, e);"
            "INSERT INTO t VALUES (1, 'one', NULL, x'00ff', 2.5);"
            "INSERT INTO t VALUES (0, 'one', '', x'', 7);"
            "INSERT INTO t VALUES (2, 'héllo ☃', 'x', NULL, 'one');"));
    });
    // The name a appears twice in the result, so both kinds of row must also agree on which index
    // a repeated name gives. The order by rowid lets the two reads be matched row by row.
    const QString select = QStringLiteral("SELECT a, b, c, d, e, a AS a FROM t ORDER BY rowid");
    const std::vector<Row> kept = db.read([&](Handle& h) { return h.query(select); });
    ASSERT_EQ(kept.size(), 3u);
    std::size_t rowNumber = 0;
    int compared = 0;
    db.read([&](Handle& h) {
        h.eachInPlace(select, {}, [&](const LiveRow& live) {
            // The number is raised here, so the failure messages below count rows from 1.
            const Row& row = kept[rowNumber++];
            ASSERT_EQ(live.columnCount(), row.columnCount());
            // Starts one before the first column and ends one past the last, so that the range
            // errors are compared as well.
            for (int index = -1; index <= row.columnCount(); ++index) {
                const auto liveGetters = gettersOf<LiveRow>(index);
                const auto keptGetters = gettersOf<Row>(index);
                for (std::size_t g = 0; g < liveGetters.size(); ++g) {
                    EXPECT_EQ(outcome(liveGetters[g], live), outcome(keptGetters[g], row))
                        << "row " << rowNumber << ", column " << index << ", getter " << g;
                    ++compared;
                }
                // A text's bytes are the text, and fail wherever text() fails.
                EXPECT_EQ(outcome<LiveRow>([=](const LiveRow& r) { return QString::fromUtf8(r.utf8(index)); }, live),
                    outcome<Row>([=](const Row& r) { return r.text(index); }, row))
                    << "row " << rowNumber << ", column " << index << ", bytes";
            }
        });
    });
    // An ASSERT inside the callback leaves only that callback, so these totals show that no row
    // was cut short. Six columns and the two indexes outside them make 8, times 3 rows and 10
    // getters is 240; the comparisons of bytes are not counted.
    EXPECT_EQ(rowNumber, kept.size());
    EXPECT_EQ(compared, 3 * 8 * 10);
}

// Texts kept from rows read in place stay whole after the read, however the
// rows' texts vary in number, length and script from one row to the next.
TEST(LiveRowTest, KeptTextsOutliveTheRead)
{
    QTemporaryDir dir;
    Database db(dir.filePath(QStringLiteral("test.sqlite")));
    const QString longText(80, QLatin1Char('L'));
    const std::vector<std::vector<QString>> rows = {
        {"a", "", "t-1"},
        {"bb", "ccc", "café", "dd"},
        {longText, "e", "ffff", "ggggg", "hhhhhh"},
        {"i"},
        {"jjjjjjjjjj", "kkkkkkkkkk", "llllllllll", "mmmmmmmmmm", "nnnnnnnnnn", "oooooooooo"},
    };
    db.write([&](Handle& h) {
        h.executeScript(QStringLiteral("CREATE TABLE t (n INTEGER, a, b, c, d, e, f)"));
        for (std::size_t n = 0; n < rows.size(); ++n) {
            Arguments arguments{static_cast<std::int64_t>(n)};
            // Rows shorter than six texts are filled up with NULL, so each insert binds seven
            // values, the row's number included.
            for (std::size_t c = 0; c < 6; ++c)
                arguments.add(c < rows[n].size() ? Value(rows[n][c]) : Value());
            h.execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?)"), arguments);
        }
    });
    std::vector<std::vector<QString>> kept;
    db.read([&](Handle& h) {
        h.eachInPlace(QStringLiteral("SELECT a, b, c, d, e, f FROM t ORDER BY n"), {}, [&](const LiveRow& row) {
            std::vector<QString> texts;
            // The first NULL ends the row: the one holding only "i" stops at column 1 and gives
            // back a single text.
            for (int c = 0; c < row.columnCount() && !row.isNull(c); ++c)
                texts.push_back(row.text(c));
            kept.push_back(std::move(texts));
        });
    });
    ASSERT_EQ(kept, rows);
    // Each text is a string of its own: changing one leaves the others be.
    kept[1][0].append(QStringLiteral("-more"));
    // Overwrites a character in place, where the append above made the text longer, so both ways
    // of changing a string are tried.
    kept[1][1][0] = QLatin1Char('C');
    EXPECT_EQ(kept[1], (std::vector<QString>{"bb-more", "Ccc", "café", "dd"}));
    // This text comes from the same column as the changed "ccc", one row later, so storage shared
    // between rows would show here.
    EXPECT_EQ(kept[2][1], QStringLiteral("e"));
}

} // namespace
} // namespace tf::sql
