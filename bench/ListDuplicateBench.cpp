// Duplicating a full list on the stand-in server (TF_BENCH_TODOS to-dos,
// default 9,999, each with a subtask and a comment), beside the export of
// the same account, which reads and writes out the same rows: both in
// process over HTTP on 127.0.0.1. The export runs first, before any copy is made; every copy
// is of the same list.

#include "bench/RatioReporter.h"
#include "core/model/values/UUIDv7.h"
#include "platform/process/SmallBlocks.h"
#include "testing/server/SyncTestClient.h"

#include <QCoreApplication>

#include <memory>

namespace {

using tf::JSONValue;
using tf::server::testing::Harness;
using tf::server::testing::HttpResult;
using tf::server::testing::SyncTestClient;

// TF_BENCH_TODOS sizes the list (default: full).
int listSize()
{
    const int n = qEnvironmentVariableIntValue("TF_BENCH_TODOS");
    return n > 0 ? n : 9999;
}

QString newId()
{
    return tf::UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

void require(const HttpResult& r, const char* what = "setup")
{
    if (r.status != 200)
        qFatal("%s failed: %d %s", what, r.status, r.raw.constData());
}

struct Account {
    Harness harness{[](tf::server::ServerOptions& o) { o.rateLimit = 0; }};
    SyncTestClient owner{harness, QStringLiteral("bench@example.org")};
    QString listId = newId();

    Account()
    {
        require(owner.createList(listId, QStringLiteral("Full")));
        for (int i = 0, n = listSize(); i < n; ++i) {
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
            JSONValue::object({{"id", copy}})), "duplicate");
    }
}

void ExportAccount(benchmark::State& state)
{
    Account& a = account();
    for (auto _ : state)
        require(a.owner.get(QStringLiteral("/export")));
}

// The most an import takes at once: 10,000 reminders in 10 lists, each
// with a note and a reminder time.
JSONValue importForm()
{
    JSONValue::Array lists;
    for (int l = 0; l < 10; ++l) {
        JSONValue::Array tasks;
        for (int i = 0; i < 1000; ++i) {
            tasks.push_back(JSONValue::object({{"title", QStringLiteral("Reminder %1").arg(i)}, {"completed", false},
                {"starred", i % 9 == 0}, {"note", "Call before noon\n\nhttps://example.org"}, {"due_date", "2027-01-15"},
                {"remind_at", "2027-01-15T09:00:00Z"}}));
        }
        lists.push_back(JSONValue::object({{"title", QStringLiteral("Reminders %1").arg(l)}, {"tasks", JSONValue(std::move(tasks))}}));
    }
    return JSONValue::object({{"lists", JSONValue(std::move(lists))}});
}

void ImportReminders(benchmark::State& state)
{
    Account& a = account();
    const JSONValue form = importForm();
    for (auto _ : state)
        require(a.owner.post(QStringLiteral("/import/generic"), form), "import");
}

} // namespace

BENCHMARK(ExportAccount)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(DuplicateFullList)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(ImportReminders)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    tf::bench::RatioReporter reporter("Duplicate of a full list beside the account's export",
        {{"duplicate", "DuplicateFullList", "ExportAccount"}, {"import of 10,000", "ImportReminders", "ExportAccount"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
