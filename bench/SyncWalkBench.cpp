// The walk against the stand-in server in this process, over real loopback
// HTTP with the rate limit off: the first walk of an account with many lists
// and to-dos into an empty store, then the walk after one to-do changed.
// Prints both times and their ratio.
//
//   SyncWalkBench [lists] [to-dos per list]     (default 40 and 50)

#include "core/model/values/UUIDv7.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"
#include "testing/server/ServerHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

using tf::JSONValue;
namespace st = tf::server::testing;

// Makes the IDs on the client side, since the create requests below carry them in their bodies.
QString newId()
{
    return tf::UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

// Signs in once on construction and reuses that token for each request. It keeps only a reference
// to the harness, which must therefore outlive it.
class Account {
public:
    Account(st::Harness& harness, const QString& email) : harness_(harness)
    {
        const JSONValue signedIn = harness.signInByMail(email);
        // Held as UTF-8 bytes, the form the harness takes; main turns it back into a QString for
        // the transport.
        token = signedIn[QStringLiteral("token")]->stringValue().value_or(QString()).toUtf8();
        userID = signedIn[QStringLiteral("user_id")]->stringValue().value_or(QString());
    }

    // Sends one request under /api/v1 and returns the reply's "object", or a default JSONValue
    // where there is none. Any status but 200 ends the process with code 1, so no times are
    // printed for an account that was only partly filled.
    JSONValue send(const char* method, const QString& path, const JSONValue& body)
    {
        const st::HttpResult result =
            harness_.request(QString::fromLatin1(method), QStringLiteral("/api/v1") + path, body.serialize(), token);
        if (result.status != 200) {
            std::fprintf(stderr, "%s %s: HTTP %d %s\n", method, qPrintable(path), result.status, result.raw.constData());
            std::exit(1);
        }
        return result.body[QStringLiteral("object")].value_or(JSONValue());
    }

    QByteArray token;
    QString userID;

private:
    st::Harness& harness_;
};

// The body of a new, open to-do at revision 0. All of them share the position "a0", so position
// does not tell them apart.
JSONValue taskBody(const QString& id, const QString& listID, int index)
{
    return JSONValue::object({{"id", id}, {"revision", 0}, {"list_id", listID},
                              {"title", QStringLiteral("To-do %1").arg(index)},
                              {"position", "a0"},
                              {"starred", false}, {"completed", false}, {"kind", "todo"}});
}

// Blocks until the walk has finished, so the time covers all of it. Nanoseconds are divided as a
// double to keep the fraction: 1,500,000 ns gives 1.5.
double walkMilliseconds(tf::SyncEngine& engine)
{
    QElapsedTimer timer;
    timer.start();
    tf::blockOn(engine.walk());
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    // Both counts must be at least 1: with no to-do made, changedTask stays empty and the PUT
    // below has no ID to name. Text that is not a number reads as 0.
    const int lists = argc > 1 ? std::atoi(argv[1]) : 40;
    const int perList = argc > 2 ? std::atoi(argv[2]) : 50;

    st::Harness harness([](tf::server::ServerOptions& options) {
        options.dev = true;
        // The defaults send 40 * (1 + 50) = 2,040 POSTs in a row while filling the account.
        options.rateLimit = 0;
    });
    Account ann(harness, QStringLiteral("bench@example.org"));
    QString changedTask;
    for (int l = 0; l < lists; ++l) {
        const QString listID = newId();
        ann.send("POST", QStringLiteral("/lists"),
                 JSONValue::object({{"id", listID}, {"revision", 0}, {"title", QStringLiteral("List %1").arg(l)},
                                    {"position", "a1"}, {"is_inbox", false}, {"membership_id", newId()},
                                    {"sidebar_position", "a5"}}));
        for (int t = 0; t < perList; ++t) {
            const QString taskID = newId();
            ann.send("POST", QStringLiteral("/tasks"), taskBody(taskID, listID, t));
            // Keeps the first to-do of the first list, the one changed between the walks.
            if (changedTask.isEmpty())
                changedTask = taskID;
        }
    }

    auto transport = std::make_shared<tf::HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(ann.token));
    auto store = std::make_shared<tf::Store>(std::nullopt);
    // Both walks use this one engine and store, so the second starts from what the first has
    // stored.
    auto engine = tf::SyncEngine::create(store, transport, ann.userID, tf::Clock::system());

    const double first = walkMilliseconds(*engine);
    // Goes straight to the server, past the engine, so the store can learn of it only through the
    // second walk. It is sent outside both timings, with revision 1 where the create sent 0.
    ann.send("PUT", QStringLiteral("/tasks/") + changedTask,
             JSONValue::object({{"revision", 1}, {"title", "Changed elsewhere"}}));
    const double again = walkMilliseconds(*engine);

    std::printf("account: %d lists, %d to-dos\n", lists, lists * perList);
    std::printf("first walk into an empty store: %10.1f ms\n", first);
    std::printf("walk after one to-do changed:   %10.1f ms\n", again);
    // Guards the division: 500 ms and then 5 ms print 100.0, and a second time of zero prints 0.0.
    std::printf("ratio first / after one change: %10.1f\n", again > 0 ? first / again : 0.0);
    return 0;
}
