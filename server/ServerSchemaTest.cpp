#include "server/ServerSchema.h"

#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

// A data folder made before accounts had several addresses keeps every
// account reachable by its address.
TEST(ServerSchema, AccountsOfAnOlderDatabaseKeepTheirAddressAsMain)
{
    QTemporaryDir dir;
    sql::Database db(dir.filePath(QStringLiteral("server.sqlite")));
    const sql::Migrator all = ServerSchema::migrator();
    const qsizetype before = all.identifiers().indexOf(QStringLiteral("v7 account emails"));
    ASSERT_GT(before, 0);
    all.prefix(before).run(db);
    db.write([](sql::Handle& h) {
        h.execute(QStringLiteral("INSERT INTO users (id, revision, content_revision, name, email) VALUES"
                                 " ('u1', 1, 1, 'Ann', 'ann@example.org'), ('u2', 1, 1, 'Bo', 'bo@example.org')"));
    });
    ServerSchema::migrate(db);
    const auto rows = db.read([](sql::Handle& h) {
        QStringList out;
        for (const sql::Row& row : h.query(QStringLiteral("SELECT email, user_id, main FROM account_emails ORDER BY email")))
            out << QStringLiteral("%1 %2 %3").arg(row.text(0), row.text(1)).arg(row.integer(2));
        return out;
    });
    EXPECT_EQ(rows, (QStringList{"ann@example.org u1 1", "bo@example.org u2 1"}));
}

} // namespace
} // namespace tf::server
