/*
 * Checks the diagnostic report from the gathering of its facts to its printed text and its JSON
 * form. Most tests fill a Program, and some an Account, turn them into Facts with appFacts or
 * gather, and compare the text that comes out. Two tests compare that text whole, for appFacts and
 * for the report as printed, so a changed label, blank line or order of lines fails them. Program
 * only points at the fixture's log, so what a test records there reaches the report. The value
 * helpers and the JSON coding are tested last, without a store.
 */
#include "core/handoff/DiagnosticReport.h"

#include "core/net/DiagnosticLog.h"
#include "core/net/SocketTransport.h"
#include "core/net/SocketTransportLink.h"
#include "core/net/SyncCoordinator.h"
#include "core/sync/SyncEngine.h"
#include "platform/clock/Clock.h"
#include "testing/net/FakeTransport.h"
#include "testing/net/FakeWebSocket.h"
#include "core/store/Store.h"
#include "platform/bundle/BundleInfo.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
namespace dr = DiagnosticReport;

// The trailing Z in the texts makes the result UTC, so no test depends on the time zone of the
// machine. Text that doesn't parse gives an invalid QDateTime, not an error.
QDateTime at(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// Each test gets its own fixture object, so log starts empty and problems recorded in one test
// can't show up in the next.
class DiagnosticReportTest : public StoreFixture {
protected:
    DiagnosticLog log;

    // The Program keeps the address of log, so it must not outlive the fixture. Problems recorded
    // after this call still count, as long as they are in the log before the facts are taken.
    dr::Program program(QVariantMap bundle = {}) const
    {
        dr::Program p;
        p.platform = QStringLiteral("Linux");
        // The fraction shows that the report cuts times to whole seconds: 07.640 prints as
        // 14:05:07Z, where rounding would give 08.
        p.now = at("2026-03-09T14:05:07.640Z");
        p.log = &log;
        p.bundle = std::move(bundle);
        return p;
    }

    static QVariantMap fullBundle()
    {
        return {{QString::fromLatin1(BundleInfo::nameKey), QStringLiteral("Tallyforge")},
                {QString::fromLatin1(BundleInfo::versionKey), QStringLiteral("0.1.0")},
                {QString::fromLatin1(BundleInfo::buildKey), QStringLiteral("412")}};
    }

    // Signing in takes both the user's row and the user_id in the store's meta. The kind is
    // "agent" while the address is in the guest domain, so a result of "guest" proves that the
    // address outweighs the kind.
    void signInGuest()
    {
        UserRecord me = makeUser(kMe);
        me.email = QStringLiteral("g-81@") + UserRecord::guestDomain();
        me.kind = QStringLiteral("agent");
        put(me);
        store->setMeta(QStringLiteral("user_id"), kMe);
    }
};

// With an empty bundle the name still prints, without version and build. Absent facts keep their
// lines but don't all read the same: most say "unknown", while the last sync says "not yet" and
// the sync error and the problems say "none". The account line is left out when nobody is signed
// in.
TEST_F(DiagnosticReportTest, AppFactsPrintEveryUnknownLine)
{
    const QString expected = QStringLiteral(
        "Tallyforge diagnostic report\n"
        "Generated: 2026-03-09T14:05:07Z\n"
        "\n"
        "App: Tallyforge\n"
        "Platform: Linux\n"
        "Device: unknown\n"
        "Locale: unknown\n"
        "Time zone: unknown\n"
        "\n"
        "Server: unknown\n"
        "Signed in: no\n"
        "\n"
        "Sync: unknown\n"
        "Connected: unknown\n"
        "Last synced: not yet\n"
        "Writes waiting to send: unknown\n"
        "Last sync error: none\n"
        "\n"
        "Counts: unknown\n"
        "\n"
        "Theme: unknown\n"
        "Appearance: unknown\n"
        "Window: unknown\n"
        "Screen: unknown\n"
        "\n"
        "Recent problems: none\n");
    dr::Program bare = program();
    // An empty model has to print like a missing one, as "unknown".
    bare.host.deviceModel = QString();
    // As std::string a mismatch is printed as readable text, which helps with a report of this
    // length.
    EXPECT_EQ(dr::text(dr::appFacts(bare)).toStdString(), expected.toStdString());
}

TEST_F(DiagnosticReportTest, AppFactsTakeTheBundleAndTheHost)
{
    dr::Program p = program(fullBundle());
    // The values go in by position: OS version, device model, locale, time zone.
    p.host = {QStringLiteral("24.04"), QStringLiteral("ThinkPad X1"), QStringLiteral("de_CH"), QStringLiteral("Europe/Zurich")};
    // Each side is rounded by itself: 1439.5 becomes 1440 and 899.49 becomes 899, which prints as
    // 1440x899.
    p.window = dr::Size::rounded(1439.5, 899.49);
    p.screen = dr::Size{2560, 1440};
    // Recorded after p was made, yet expected in the report, because p points at the log. The time
    // is cut like the others, from 59.900 to 59.
    log.record(QStringLiteral("edit"), QStringLiteral("refused before sending"), at("2026-03-09T14:01:59.900Z"));
    const dr::Facts facts = dr::appFacts(p);
    // appFacts is given no account, so whatever depends on one stays at its unknown value.
    EXPECT_FALSE(facts.signedIn);
    const QString expected = QStringLiteral(
        "Tallyforge diagnostic report\n"
        "Generated: 2026-03-09T14:05:07Z\n"
        "\n"
        "App: Tallyforge 0.1.0 (412)\n"
        "Platform: Linux 24.04\n"
        "Device: ThinkPad X1\n"
        "Locale: de_CH\n"
        "Time zone: Europe/Zurich\n"
        "\n"
        "Server: unknown\n"
        "Signed in: no\n"
        "\n"
        "Sync: unknown\n"
        "Connected: unknown\n"
        "Last synced: not yet\n"
        "Writes waiting to send: unknown\n"
        "Last sync error: none\n"
        "\n"
        "Counts: unknown\n"
        "\n"
        "Theme: unknown\n"
        "Appearance: unknown\n"
        "Window: 1440x899\n"
        "Screen: 2560x1440\n"
        "\n"
        "Recent problems (1, oldest first):\n"
        "2026-03-09T14:01:59Z edit: refused before sending\n");
    EXPECT_EQ(dr::text(facts).toStdString(), expected.toStdString());
}

// A failed count must cost only the counts: the account, the sync state and the waiting writes
// still have to be printed.
TEST_F(DiagnosticReportTest, GatherOfASignedInGuestWithAFailedCountAndManyProblems)
{
    signInGuest();
    put(makeList(QStringLiteral("l1")));
    putTask(QStringLiteral("t1"), QStringLiteral("l1"), QStringLiteral("a"));
    // These two pending rows are the 2 in "Writes waiting to send", which is read although the
    // counts fail.
    seedPending(EntityType::task, QStringLiteral("t1"), PendingKind::create);
    seedPending(EntityType::list, QStringLiteral("l1"), PendingKind::create);
    // The counts' last read fails: no partial counts.
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE files")); });
    // The problems are one second apart and numbered, so the text shows which ones were kept. Of
    // 60 the report prints the newest 50, which are 11 to 60.
    for (int i = 1; i <= 60; ++i)
        log.record(QStringLiteral("sync"), QStringLiteral("problem %1").arg(i), at("2026-03-09T13:00:00Z").addSecs(i));

    dr::Account account;
    // Only the host may reach the report; scheme, port and path are dropped.
    account.server = QStringLiteral("https://sync.tally.example:8443/base");
    account.store = store.get();
    // The report prints the status by name only. This sentence must not appear in it, and the
    // error line is fed by lastError instead.
    account.status = SyncStatus::failed(QStringLiteral("The server is down"));
    account.lastSynced = at("2026-03-09T12:59:58.999Z");
    // An empty error is still an error that is present, so its line ends after the colon and the
    // space and doesn't say "none".
    account.lastError = QString();
    account.connected = false;
    dr::Program p = program(fullBundle());
    p.host = {QStringLiteral("12.0"), std::nullopt, QStringLiteral("en_US"), QStringLiteral("UTC")};
    const QString report = dr::text(dr::gather(p, account));

    // The test sets neither theme nor appearance, yet gather reports Classic and system, where
    // appFacts leaves both unknown.
    QString expected = QStringLiteral(
        "Tallyforge diagnostic report\n"
        "Generated: 2026-03-09T14:05:07Z\n"
        "\n"
        "App: Tallyforge 0.1.0 (412)\n"
        "Platform: Linux 12.0\n"
        "Device: unknown\n"
        "Locale: en_US\n"
        "Time zone: UTC\n"
        "\n"
        "Server: sync.tally.example\n"
        "Signed in: yes\n"
        "Account: guest, id u-me\n"
        "\n"
        "Sync: failed\n"
        "Connected: no\n"
        "Last synced: 2026-03-09T12:59:58Z\n"
        "Writes waiting to send: 2\n"
        "Last sync error: \n"
        "\n"
        "Counts: unknown\n"
        "\n"
        "Theme: Classic\n"
        "Appearance: system\n"
        "Window: unknown\n"
        "Screen: unknown\n"
        "\n"
        "Recent problems (50, oldest first):\n");
    // Rebuilds the time from the number of the problem, with two digits each for minutes and
    // seconds: 11 gives 13:00:11 and 60 gives 13:01:00.
    for (int i = 11; i <= 60; ++i)
        expected += QStringLiteral("2026-03-09T13:%1:%2Z sync: problem %3\n")
                        .arg(i / 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .arg(i);
    EXPECT_EQ(report.toStdString(), expected.toStdString());
}

TEST_F(DiagnosticReportTest, GatherCountsRowsAndNamesThePersonsKind)
{
    UserRecord me = makeUser(kMe);
    me.email = QStringLiteral("ann@example.org");
    put(me);
    store->setMeta(QStringLiteral("user_id"), kMe);
    put(makeList(QStringLiteral("l1")));
    put(makeList(QStringLiteral("l2")));
    // A private and a shared folder, both of which belong in the folder count of 2.
    put(makePrivateFolder(QStringLiteral("pf"), kMe));
    put(makeSharedFolder(QStringLiteral("sf")));
    putTask(QStringLiteral("t1"), QStringLiteral("l1"), QStringLiteral("a"));
    // The last argument makes this to-do completed, which gives 2 open and 1 completed.
    putTask(QStringLiteral("t2"), QStringLiteral("l1"), QStringLiteral("b"), false, true);
    putTask(QStringLiteral("t3"), QStringLiteral("l2"), QStringLiteral("a"));
    put(makeComment(QStringLiteral("c1"), QStringLiteral("t1"), QStringLiteral("l1")));

    dr::Account account;
    account.store = store.get();
    account.connected = true;
    const dr::Facts facts = dr::gather(program(), account);
    EXPECT_EQ(facts.accountKind, QStringLiteral("person"));
    // Rows put straight into the store are not pending writes. The result must be a known 0, which
    // prints as "0" and not as "unknown".
    EXPECT_EQ(facts.writesWaiting, 0);
    // The order is lists, folders, open to-dos, completed to-dos, subtasks, comments, files.
    EXPECT_EQ(facts.counts, (dr::Counts{2, 2, 2, 1, 0, 1, 0}));
    const QString report = dr::text(facts);
    // The line breaks on both sides make each text match whole lines, so "Writes waiting to send:
    // 0" can't pass as the start of a longer line. The counts end with a blank line, which shows
    // that nothing follows the files in that section.
    for (const char* line : {"\nSync: unknown\n", "\nConnected: yes\n", "\nWrites waiting to send: 0\n",
                             "\nLast sync error: none\n", "\nLists: 2\nFolders: 2\nTo-dos: 2 open, 1 completed\n"
                                                         "Subtasks: 0\nComments: 1\nFiles: 0\n\n"})
        EXPECT_TRUE(report.contains(QString::fromLatin1(line))) << line << "\n" << report.toStdString();

    // The same user with an ordinary address: without the guest domain, the kind decides, and
    // "agent" is reported as it is.
    me.kind = QStringLiteral("agent");
    store->write([&](sql::Handle& h) { Store::saveRow(me, h); });
    EXPECT_EQ(dr::accountKind(*store), QStringLiteral("agent"));
    // The user's row is still in the store, so this shows that no kind is found without the
    // user_id.
    store->setMeta(QStringLiteral("user_id"), std::nullopt);
    EXPECT_EQ(dr::accountKind(*store), std::nullopt);
}

// Before any sync the live objects must give plain answers: not connected is a known false, while
// the last sync and the last error have no value.
TEST_F(DiagnosticReportTest, GatherReadsACoordinatorBeforeItsFirstRoundAndASocketNeverOpened)
{
    signInGuest();
    // Declared before the objects that are given it, so it is destroyed after them.
    FakeClock clock;
    auto engine = SyncEngine::create(store, std::make_shared<FakeTransport>(), kMe, clock);
    auto socket = SocketTransport::create(QUrl(QStringLiteral("http://127.0.0.1:4780")), QStringLiteral("tok"), kMe,
                                          std::make_shared<FakeWebSocketConnector>(), clock);
    SyncCoordinator::Seams seams;
    seams.clock = &clock;
    // The coordinator gets the same log that program() hands to the report.
    seams.log = &log;
    const SyncCoordinator::Options options{std::chrono::seconds(600), std::chrono::milliseconds(400),
                                           std::chrono::seconds(10), std::chrono::seconds(1)};
    auto coordinator = SyncCoordinator::create(std::shared_ptr<SyncDriver>(engine), std::make_shared<SocketTransportLink>(socket),
                                               options, std::unique_ptr<NetworkWatcher>(), seams);
    // This overload takes the status as an argument and the connection, last sync and last error
    // from the objects, in place of a filled Account.
    const dr::Facts facts = dr::gather(program(), QStringLiteral("http://127.0.0.1:4780"), *store, *coordinator, *socket,
                                       SyncStatus::syncing());
    EXPECT_EQ(facts.connected, false);
    EXPECT_EQ(facts.lastSynced, std::nullopt);
    EXPECT_EQ(facts.lastSyncError, std::nullopt);
    EXPECT_EQ(facts.syncStatus, QStringLiteral("syncing"));
    EXPECT_EQ(facts.serverHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(facts.accountKind, QStringLiteral("guest"));
}

TEST(DiagnosticReportValues, OsVersionsStatusesAndHosts)
{
    // A zero third part is dropped and a missing second part is filled in: 26.0.0 gives "26.0",
    // 26.0.1 stays whole and 12 gives "12.0". A null version has no text.
    const std::pair<QVersionNumber, std::optional<QString>> versions[] = {
        {QVersionNumber(26, 0, 0), QStringLiteral("26.0")},
        {QVersionNumber(26, 0, 1), QStringLiteral("26.0.1")},
        {QVersionNumber(26, 1, 2), QStringLiteral("26.1.2")},
        {QVersionNumber(12), QStringLiteral("12.0")},
        {QVersionNumber(), std::nullopt},
    };
    for (const auto& [version, text] : versions)
        EXPECT_EQ(dr::osVersionText(version), text) << version.toString().toStdString();

    // The name depends on the kind of status alone; the message "x" and the time of the idle
    // status leave no trace in it.
    const std::pair<std::optional<SyncStatus>, std::optional<QString>> statuses[] = {
        {SyncStatus::idle(QDateTime::currentDateTimeUtc()), QStringLiteral("idle")},
        {SyncStatus::syncing(), QStringLiteral("syncing")},
        {SyncStatus::offline(QStringLiteral("x")), QStringLiteral("offline")},
        {SyncStatus::limited(QStringLiteral("x")), QStringLiteral("limited")},
        {SyncStatus::failed(QStringLiteral("x")), QStringLiteral("failed")},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [status, name] : statuses)
        EXPECT_EQ(dr::statusName(status), name);

    // The host comes out in lower case, without port and path. Text that is no address, and an
    // address without a host, give no value, just as a missing server does.
    const std::pair<std::optional<QString>, std::optional<QString>> hosts[] = {
        {QStringLiteral("http://127.0.0.1:4780"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("https://Tally.Example/x"), QStringLiteral("tally.example")},
        {QStringLiteral("not an address"), std::nullopt},
        {QStringLiteral("http://"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [server, name] : hosts)
        EXPECT_EQ(dr::host(server), name) << server.value_or(QStringLiteral("none")).toStdString();

    // Halves are rounded away from zero on both sides of it: -0.5 gives -1 and 2.5 gives 3. Adding
    // a half and rounding down would give 0 for the first.
    EXPECT_EQ(dr::Size::rounded(-0.5, 2.5).text(), QStringLiteral("-1x3"));
}

// Every member is set, so the list of keys below is complete and a member left out of either
// direction of the coding shows up.
TEST(DiagnosticReportCoding, FactsRoundTripUnderSnakeCaseKeys)
{
    dr::Facts full;
    full.generatedAt = at("2026-03-09T14:05:07.640Z");
    full.appName = QStringLiteral("Tallyforge");
    full.version = QStringLiteral("0.1.0");
    full.build = QStringLiteral("412");
    full.platform = QStringLiteral("Linux");
    full.osVersion = QStringLiteral("24.04");
    // Empty but present: the key device_model must still be written, unlike for a member without a
    // value.
    full.deviceModel = QString();
    full.locale = QStringLiteral("en_US");
    full.timeZone = QStringLiteral("UTC");
    full.serverHost = QStringLiteral("sync.tally.example");
    full.signedIn = true;
    full.accountKind = QStringLiteral("guest");
    full.accountID = QStringLiteral("u-me");
    full.syncStatus = QStringLiteral("idle");
    full.connected = false;
    full.lastSynced = at("2026-03-09T14:00:00.250Z");
    full.writesWaiting = 3;
    full.lastSyncError = QStringLiteral("offline");
    // Seven different numbers, so that two swapped members can't go unnoticed.
    full.counts = dr::Counts{1, 2, 3, 4, 5, 6, 7};
    full.theme = QStringLiteral("Classic");
    full.appearance = QStringLiteral("dark");
    full.window = dr::Size{1440, 900};
    full.screen = dr::Size{2560, 1440};
    full.problems = {{at("2026-03-09T13:59:00.000Z"), QStringLiteral("sync"), QStringLiteral("offline")}};

    const JSONValue json = full.toJSON();
    const JSONValue::Object& members = *json.objectValue();
    QStringList keys;
    for (const auto& [key, value] : members)
        keys.append(key);
    // The members come in key order, not in the order of the struct. The underscore sorts before
    // the small letters, which puts last_sync_error before last_synced and app_name before
    // appearance.
    EXPECT_EQ(keys, (QStringList{"account_id", "account_kind", "app_name", "appearance", "build", "connected", "counts",
                                 "device_model", "generated_at", "last_sync_error", "last_synced", "locale", "os_version",
                                 "platform", "problems", "screen", "server_host", "signed_in", "sync_status", "theme",
                                 "time_zone", "version", "window", "writes_waiting"}));
    EXPECT_EQ(*json[QStringLiteral("counts")],
              JSONValue::object({{"lists", 1}, {"folders", 2}, {"open_todos", 3}, {"completed_todos", 4},
                                 {"subtasks", 5}, {"comments", 6}, {"files", 7}}));
    // The first check decodes the value as built, the second sends it through text as well, which
    // would show anything lost in writing or parsing.
    EXPECT_EQ(dr::Facts::fromJSON(json), full);
    EXPECT_EQ(dr::Facts::fromJSON(JSONValue::parse(json.serialize())), full);

    dr::Facts bare;
    bare.generatedAt = full.generatedAt;
    bare.appName = QStringLiteral("Tallyforge");
    bare.platform = QStringLiteral("Linux");
    // The five are generated_at, app_name, platform, signed_in and problems. Members without a
    // value are left out, not written as null, and an empty list of problems is still written.
    EXPECT_EQ(bare.toJSON().objectValue()->size(), 5u);
    EXPECT_EQ(dr::Facts::fromJSON(bare.toJSON()), bare);
}

TEST(DiagnosticReportCoding, MissingOrMistypedMembersAreRefused)
{
    dr::Facts bare;
    bare.generatedAt = at("2026-03-09T14:05:07Z");
    bare.appName = QStringLiteral("Tallyforge");
    bare.platform = QStringLiteral("Linux");
    // Copied, because the JSONValue that toJSON returns is gone at the end of this statement.
    const JSONValue::Object members = *bare.toJSON().objectValue();
    for (const char* key : {"generated_at", "app_name", "platform", "signed_in", "problems"}) {
        // A new copy for each key, so exactly one required member is missing at a time.
        JSONValue::Object without = members;
        without.erase(QString::fromLatin1(key));
        EXPECT_THROW(dr::Facts::fromJSON(JSONValue(without)), JSONError) << key;
    }
    // Optional members may be absent, but a wrong type is still refused: a 1 is not taken for
    // true, a date must parse, and counts with only "lists" are not filled up with zeros.
    const std::pair<const char*, JSONValue> mistyped[] = {
        {"signed_in", JSONValue("yes")},
        {"generated_at", JSONValue("yesterday")},
        {"counts", JSONValue::object({{"lists", 1}})},
        {"window", JSONValue::object({{"width", "wide"}, {"height", 2}})},
        {"connected", JSONValue(1)},
    };
    for (const auto& [key, value] : mistyped) {
        JSONValue::Object changed = members;
        // Replaces the member where bare has it, such as signed_in, and adds it where it doesn't,
        // such as window.
        changed[QString::fromLatin1(key)] = value;
        EXPECT_THROW(dr::Facts::fromJSON(JSONValue(changed)), JSONError) << key;
    }
}

} // namespace
} // namespace tf
