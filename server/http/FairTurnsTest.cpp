#include "platform/sql/Database.h"
#include "server/http/FairTurns.h"
#include "testing/server/SyncTestClient.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// Ann's burst of sixty writes, sent without waiting, and Bo's one once
// Ann's first is written: Bo's is written among the next few, not after
// all of Ann's.
TEST(FairTurns, OneUsersBurstHoldsAnotherUsersWriteForOneWriteOnly)
{
    Harness h([](ServerOptions& o) { o.rateLimit = 0; });
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    const QString annList = newId();
    const QString boList = newId();
    object(ann.createList(annList, QStringLiteral("Ann's")));
    object(bo.createList(boList, QStringLiteral("Bo's")));
    TestSocket& annSocket = ann.socket();
    TestSocket& boSocket = bo.socket();
    auto frame = [](const QString& userId, int ref, const JSONValue& task) {
        return QString::fromUtf8(JSONValue::array({JSONValue(), QString::number(ref), QStringLiteral("user:") + userId,
                                                      QStringLiteral("request"),
                                                      JSONValue::object({{"method", "POST"}, {"path", "/tasks"}, {"params", task}})})
                                     .serialize());
    };
    const QString kinds = QStringLiteral("SELECT title FROM tasks WHERE title IN ('Ann', 'Bo') ORDER BY rowid");
    auto written = [&] {
        return h.server().database().read([&](sql::Handle& handle) {
            QStringList titles;
            for (const sql::Row& row : handle.query(kinds))
                titles << row.text(QStringLiteral("title"));
            return titles;
        });
    };
    const int burst = 60;
    for (int i = 0; i < burst; ++i)
        annSocket.sendText(frame(ann.userId, 100 + i, SyncTestClient::taskBody(newId(), annList, QStringLiteral("Ann"))));
    // Bo's write comes while Ann's burst is being written.
    ASSERT_TRUE(spinUntil([&] { return !written().isEmpty(); }));
    boSocket.sendText(frame(bo.userId, 100, SyncTestClient::taskBody(newId(), boList, QStringLiteral("Bo"))));
    ASSERT_TRUE(spinUntil([&] { return written().size() == burst + 1; }, 30000));
    EXPECT_LT(written().indexOf(QStringLiteral("Bo")), 10) << written().join(QLatin1Char(' ')).toStdString();
}

// Long work given its next part during its turn: the part comes before
// the key's own later job, and after another key's job that came before
// the next pass (as a request read meanwhile does).
TEST(FairTurns, NextPartGoesBeforeItsKeysLaterJobsAndAfterOthersThatCameBetween)
{
    FairTurns turns;
    QStringList ran;
    turns.run(QStringLiteral("ann"), [&] {
        ran << QStringLiteral("part 1");
        QMetaObject::invokeMethod(&turns, [&] { turns.run(QStringLiteral("bo"), [&] { ran << QStringLiteral("bo"); }); },
            Qt::QueuedConnection);
        turns.runNext(QStringLiteral("ann"), [&] { ran << QStringLiteral("part 2"); });
    });
    turns.run(QStringLiteral("ann"), [&] { ran << QStringLiteral("ann later"); });
    ASSERT_TRUE(spinUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("part 1"), QStringLiteral("bo"), QStringLiteral("part 2"), QStringLiteral("ann later")}));
}

} // namespace
} // namespace tf::server
