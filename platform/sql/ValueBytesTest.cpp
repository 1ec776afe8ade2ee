// A value read a part at a time gives the bytes a query gives, whatever
// stretch is asked, and a row that is gone fails as SQLite tells it.

#include "platform/sql/Database.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/ValueBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::sql {
namespace {

TEST(ValueBytesTest, PartsAreTheQuerysBytesAndAGoneRowFails)
{
    QTemporaryDir dir;
    Database db(dir.filePath(QStringLiteral("test.sqlite")));
    // Long enough for overflow pages, with characters of several bytes.
    const QString text = QString::fromUtf8("\xC3\xA9\xE2\x82\xAC").repeated(3000) + QStringLiteral("end");
    db.write([&](Handle& h) {
        h.executeScript(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY, v TEXT)"));
        h.execute(QStringLiteral("INSERT INTO t VALUES ('a', ?), ('b', '')"), {text});
    });
    const QByteArray whole = text.toUtf8();
    db.read([&](Handle& h) {
        const ValueBytes bytes = h.valueBytes(QStringLiteral("t"), QStringLiteral("v"), 1);
        EXPECT_EQ(bytes.size(), whole.size());
        struct Case {
            qsizetype offset;
            qsizetype count;
        };
        const Case cases[] = {{0, 10}, {4090, 20}, {0, whole.size()}, {whole.size() - 3, 100}, {whole.size(), 5}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.offset);
            EXPECT_EQ(bytes.read(c.offset, c.count), whole.mid(c.offset, c.count));
        }
        EXPECT_TRUE(h.valueBytes(QStringLiteral("t"), QStringLiteral("v"), 2).read(0, 10).isEmpty());
        EXPECT_THROW(h.valueBytes(QStringLiteral("t"), QStringLiteral("v"), 3), SqlError) << "no such row";
        EXPECT_THROW(h.valueBytes(QStringLiteral("t"), QStringLiteral("missing"), 1), SqlError);
    });
}

} // namespace
} // namespace tf::sql
