// Duplicating a full list on the stand-in server (9,999 to-dos, each with a
// subtask and a comment), beside the export of the same account, which
// reads and writes out the same rows: both in process over HTTP on
// 127.0.0.1. Each copy is deleted again outside the timing, so every
// iteration copies the same list and exports the same account.

#include "bench/RatioReporter.h"
#include "core/model/values/UUIDv7.h"
#include "testing/server/SyncTestClient.h"

#include <QCoreApplication>

#include <memory>

namespace {

using tf::JSONValue;
using tf::server::testing::Harness;
using tf::server::testing::HttpResult;
using tf::server::testing::SyncTestClient;

constexpr int fullList = 9999;

QString newId()
{
    return tf::UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

void require(const HttpResult& r)
{
    if (r.status != 200)
        qFatal("request failed: %d %s", r.status, r.raw.constData());
}

struct Account {
    Harness harness{[](tf::server::ServerOptions& o) { o.rateLimit = 0; }};
    SyncTestClient owner{harness, QStringLiteral("bench@example.org")};
    QString listId = newId();

    Account()
    {
        require(owner.createList(listId, QStringLiteral("Full")));
        for (int i = 0; i < fullList; ++i) {
            const QString task = newId();
            require(owner.post(QStringLiteral("/tasks"),
                JSONValue::object({{"id", task}, {"revision", 0}, {"list_id", listId},
                    {"title", QStringLiteral("To-do %1").arg(i)}, {"position", "a0"}, {"starred", i % 7 == 0},
                    {"completed", i % 3 == 0}, {"due_date", "2027-01-15"}, {"recurrence_type", JSONValue()},
                    {"recurrence_interval", JSONValue()}, {"assignee_id", JSONValue()}, {"kind", "todo"},
                    {"url", JSONValue()}})));
            require(owner.post(QStringLiteral("/subtasks"),
                JSONValue::object({{"id", newId()}, {"revision", 0}, {"task_id", task}, {"list_id", listId},
                    {"title", "Step"}, {"completed", false}, {"position", "a0"}})));
            require(owner.post(QStringLiteral("/comments"),
                JSONValue::object({{"id", newId()}, {"revision", 0}, {"task_id", task}, {"list_id", listId},
                    {"text", "A comment on it"}})));
        }
    }
};

Account& account()
{
    static auto* shared = new Account;
    return *shared;
}

void DuplicateFullList(benchmark::State& state)
{
    Account& a = account();
    for (auto _ : state) {
        const QString copy = newId();
        require(a.owner.post(QStringLiteral("/lists/") + a.listId + QStringLiteral("/duplicate"),
            JSONValue::object({{"id", copy}})));
        state.PauseTiming();
        const JSONValue list = tf::server::testing::items(a.owner.getIds(QStringLiteral("/lists"), {copy}).body, "objects").at(0);
        require(a.owner.del(QStringLiteral("/lists/") + copy, tf::server::testing::revisionOf(list)));
        state.ResumeTiming();
    }
}

void ExportAccount(benchmark::State& state)
{
    Account& a = account();
    for (auto _ : state)
        require(a.owner.get(QStringLiteral("/export")));
}

} // namespace

BENCHMARK(DuplicateFullList)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(ExportAccount)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tf::bench::RatioReporter reporter("Duplicate of a full list beside the account's export",
        {{"duplicate", "DuplicateFullList", "ExportAccount"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
