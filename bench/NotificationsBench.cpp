// One reminder pass with nothing to change, as it runs after every store
// change: 1,000 reminders of open to-dos on 20 lists, all already waiting in
// the centre, and the badge. The anchor is the pass's one store read done
// bare through SQLite (every reminder joined to its to-do and list). The pass
// must stay well inside a 16 ms frame.
//
//   build/release/bench/NotificationsBench

#include "app/due/Notifications.h"
#include "app/shell/AppModel.h"
#include "bench/RatioReporter.h"
#include "bench/RawReader.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/process/SmallBlocks.h"
#include "testing/notifications/FakeBadgeSink.h"
#include "testing/notifications/FakeNotificationCenter.h"
#include "testing/store/RecordMakers.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tf;

// At most 4,000, or the to-do ids, which count up from 1000, run into the reminder ids, which
// count up from 5000. The benchmark of the pass also checks the pending count against this number.
constexpr int reminders = 1000;
constexpr int lists = 20;

// Pads n with zeros to the twelve decimal digits of the last group, so id(1019) ends in
// 000000001019. The same n gives the same id, which lets rows refer to each other by number alone.
QString id(int n)
{
    return QStringLiteral("0190a000-0000-7000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The order of the members matters: the model and the notifications are handed pointers to the
// clock, the centre and the badge, and members are destroyed last to first, so both are gone
// before what they point to.
struct Account {
    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2024, 3, 4), QTime(12, 0), Qt::UTC)};
    std::unique_ptr<app::AppModel> model;
    testing::FakeNotificationCenter center;
    testing::FakeBadgeSink badge;
    std::unique_ptr<app::Notifications> notifications;

    Account()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        app::AppModel::Sources sources;
        sources.clock = &clock;
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
            QStringLiteral("token"), QStringLiteral("u-bench")};
        model = std::make_unique<app::AppModel>(account, sources);
        // The rows go in before the notifications start, so the start already finds every
        // reminder.
        fill(account.userID);
        app::Notifications::Services services;
        services.center = &center;
        services.badge = &badge;
        services.clock = &clock;
        services.automation = [] { return true; };
        notifications = std::make_unique<app::Notifications>(services);
        notifications->start(*model);
        // Drops what the start recorded as added. The benchmark takes any recorded addition for a
        // change, while the pending reminders have to remain for its count.
        center.forget();
    }

    void fill(const QString& userID)
    {
        model->store().write([&](sql::Handle& h) {
            for (int l = 0; l < lists; ++l) {
                ListRecord list = testing::makeList(id(l));
                list.isInbox = l == 0;
                RowCoding::insert(h, list);
                RowCoding::insert(h, testing::makeMembership(id(100 + l), userID, list.id));
            }
            for (int n = 0; n < reminders; ++n) {
                // To-dos are dealt round the lists: to-do 1023 (n = 23) goes to list 3, and each
                // list gets 50, the inbox among them.
                RowCoding::insert(h, testing::makeTask(id(1000 + n), id(n % lists)));
                // One minute apart from 09:00 on the day after the clock's noon; the last, n =
                // 999, falls at 01:39 the day after that. All lie ahead of the fixed clock, so
                // none comes due during a run.
                const QString at = QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::UTC).addSecs(60 * n).toString(Qt::ISODate);
                RowCoding::insert(h, ReminderRecord(id(5000 + n), 5, userID, id(1000 + n), at, QStringLiteral("fixed"),
                    std::nullopt, std::nullopt, QStringLiteral("UTC")));
            }
            // Inside this lambda the record hides the member of the same name, the fake badge
            // sink.
            SettingRecord badge;
            badge.id = id(9000);
            badge.revision = 5;
            badge.userID = userID;
            badge.key = QStringLiteral("badge");
            badge.value = QStringLiteral("inbox");
            RowCoding::insert(h, badge);
        });
    }
};

// Built at the first call and shared by the benchmarks, so neither the filling nor the first
// scheduling falls inside a timed loop.
Account& account()
{
    static Account shared;
    return shared;
}

void ReminderPassUnchanged(benchmark::State& state)
{
    Account& a = account();
    for (auto _ : state) {
        a.notifications->reconcile();
        // Both tests are needed: a reminder added again under its own id could leave the count at
        // 1,000, and one removed would leave no addition.
        if (!a.center.added.empty() || a.center.pending.size() != std::size_t(reminders))
            state.SkipWithError("the pass changed something");
        a.center.forget();
    }
}

// The pass's store read alone.
void ReminderTargetsRead(benchmark::State& state)
{
    const Store& store = account().model->store();
    for (auto _ : state) {
        std::vector<ReminderTarget> targets = store.reminderTargets();
        benchmark::DoNotOptimize(targets.data());
    }
}

// The same joined read through the SQLite C API, every value touched as
// text, nothing built.
void BareReminderReads(benchmark::State& state)
{
    Account& a = account();
    // A reader of its own on the file the model's store has filled, so account() has to come
    // first.
    bench::RawReader raw(a.dir.filePath(QStringLiteral("store.sqlite")));
    // The left joins keep a reminder even where its to-do or list is absent; here every one
    // matches, giving 1,000 rows.
    const QString joined = QStringLiteral(
        "SELECT r.*, t.id, t.list_id, t.title, t.completed, t.due_date, l.id, l.title, l.is_inbox\n"
        "FROM reminders r LEFT JOIN tasks t ON t.id = r.task_id LEFT JOIN lists l ON l.id = t.list_id\n"
        "ORDER BY r.rowid");
    for (auto _ : state) {
        std::size_t bytes = raw.readAll(joined);
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(ReminderPassUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(ReminderTargetsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BareReminderReads)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Has to precede the QApplication, which picks its platform plugin as it is constructed. A
    // value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Each row holds a label, the measured benchmark and its anchor. The names have to match the
    // registered functions, and both rows share one anchor.
    tf::bench::RatioReporter reporter("A reminder pass against its bare store reads",
        {{"1,000 unchanged", "ReminderPassUnchanged", "BareReminderReads"},
            {"its store read", "ReminderTargetsRead", "BareReminderReads"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
