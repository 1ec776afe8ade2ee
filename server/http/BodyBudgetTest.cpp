#include "testing/server/RawHttp.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

constexpr qint64 MiB = 1024 * 1024;

int startingWith(const std::vector<std::unique_ptr<RawHttp>>& clients, const QByteArray& start)
{
    int n = 0;
    for (const auto& c : clients)
        n += c->pending().startsWith(start) ? 1 : 0;
    return n;
}

QByteArray largePost(const QByteArray& token, qint64 size)
{
    return "POST /api/v1/tasks HTTP/1.1\r\nAuthorization: Bearer " + token
        + "\r\nExpect: 100-continue\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\n";
}

// Fifty large bodies at once against a budget of four of them, each
// counted with what parsing it takes (five times its bytes): four are read,
// four wait unread, the rest are refused before any byte of theirs is read;
// small writes of someone else go through meanwhile.
TEST(BodyBudget, LargeBodiesTakeTurnsWhileSmallOnesGoThrough)
{
    FakeClock clock;
    Harness h([](ServerOptions& o) { o.bodyBudgetBytes = 4 * 5 * 15 * MiB; }, &clock);
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    const qint64 size = 15 * MiB;
    const QByteArray head = largePost(ann.token, size);
    std::vector<std::unique_ptr<RawHttp>> clients;
    for (int i = 0; i < 50; ++i) {
        clients.push_back(std::make_unique<RawHttp>(h.server().port()));
        clients.back()->send(head);
    }
    const QByteArray go = "HTTP/1.1 100 ";
    const QByteArray refused = "HTTP/1.1 503 ";
    ASSERT_TRUE(spinUntil([&] { return startingWith(clients, go) == 4 && startingWith(clients, refused) == 42; }));
    std::vector<RawHttp*> admitted;
    std::vector<RawHttp*> waiting;
    for (const auto& c : clients) {
        if (c->pending().startsWith(go)) {
            admitted.push_back(c.get());
        } else if (c->pending().startsWith(refused)) {
            const auto r = c->next();
            EXPECT_TRUE(r->head.contains("Retry-After: 5"));
            EXPECT_EQ(textAt(r->json, "error"), QStringLiteral("busy"));
        } else {
            EXPECT_TRUE(c->pending().isEmpty());
            waiting.push_back(c.get());
        }
    }

    const QString listId = newId();
    EXPECT_EQ(bo.createList(listId, QStringLiteral("Small")).status, 200);
    // Someone else's body large enough to count in the budget, small beside
    // Ann's: read at once, not queued behind hers nor refused for them.
    RawHttp small(h.server().port());
    small.send(largePost(bo.token, 100 * 1024));
    EXPECT_EQ(small.next()->status, 100);
    small.sendFill(100 * 1024);
    EXPECT_EQ(small.next()->status, 400);

    // The four that wait run out of time, unread; the four read are answered.
    clock.advance(std::chrono::seconds(30));
    ASSERT_EQ(waiting.size(), 4u);
    for (RawHttp* c : waiting) {
        const auto r = c->next();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 503);
    }
    ASSERT_EQ(admitted.size(), 4u);
    for (RawHttp* c : admitted) {
        EXPECT_EQ(c->next()->status, 100);
        c->sendFill(size);
        EXPECT_EQ(c->next()->status, 400); // read whole: it is no JSON
    }
    EXPECT_EQ(bo.createTask(newId(), listId, QStringLiteral("After")).status, 200);
    // With the budget free again, a large body is read at once.
    RawHttp later(h.server().port());
    later.send(head);
    EXPECT_EQ(later.next()->status, 100);
}

// A budget that holds a body's bytes but not what parsing them takes: the
// body is read alone. Of two more, one waits and one is refused (the one
// waiting already asks for the whole budget); the one waiting is read once
// the first is answered.
TEST(BodyBudget, BodyParsedPastTheBudgetIsReadAlone)
{
    FakeClock clock;
    Harness h([](ServerOptions& o) { o.bodyBudgetBytes = 40 * MiB; }, &clock);
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const qint64 size = 15 * MiB;
    RawHttp first(h.server().port());
    first.send(largePost(ann.token, size));
    EXPECT_EQ(first.next()->status, 100);
    std::vector<std::unique_ptr<RawHttp>> more;
    for (int i = 0; i < 2; ++i) {
        more.push_back(std::make_unique<RawHttp>(h.server().port()));
        more.back()->send(largePost(ann.token, size));
    }
    ASSERT_TRUE(spinUntil([&] { return startingWith(more, "HTTP/1.1 503 ") == 1; }));
    RawHttp& waiting = more[0]->pending().isEmpty() ? *more[0] : *more[1];
    EXPECT_TRUE(waiting.pending().isEmpty());
    first.sendFill(size);
    EXPECT_EQ(first.next()->status, 400);
    EXPECT_EQ(waiting.next()->status, 100);
    waiting.sendFill(size);
    EXPECT_EQ(waiting.next()->status, 400);
}

} // namespace
} // namespace tf::server
