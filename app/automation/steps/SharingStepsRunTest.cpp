// The built program driven by sharing, activity and history steps against
// the stand-in server of the test: what the server holds afterwards and
// what the report, the dump and the dialog pictures say. The pictures of
// the seeded runs (the sharing window with its confirmations, the torn-off
// activity feed) go to gallery/automation in the build folder.
#include "testing/ToolRequired.h"
#include "testing/app/Gallery.h"
#include "testing/app/SnapshotRunFixture.h"
#include "testing/keychain/PrivateSecretService.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Adds to SnapshotRun what these runs share: a second account for Bob, a keyring for the started
// program, and helpers that read the server and the report. The tests run the program to its end
// first and look at its files and the server afterwards.
class SharingStepsRun : public SnapshotRun {
protected:
    const QString bobMail = QStringLiteral("bob@example.org");

    // Groceries shared with Bob, who accepted: he is someone Erin can
    // invite elsewhere.
    void seedWithBob(st::SyncTestClient& erin, st::SyncTestClient& bob)
    {
        seed(false);
        // Inviting takes both clients: Erin creates the membership under a new id, then Bob writes
        // the same record back with the status "accepted". The id is read from the server's
        // answer.
        const JSONValue invite = st::object(erin.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", st::newId()}, {"list_id", groceries}, {"email", bobMail}, {"role", "editor"}})));
        st::ok(bob.put(QStringLiteral("/list_memberships/") + st::textAt(invite, "id"),
            st::with(invite, {{"status", "accepted"}})));
    }

    // The list of that title among Erin's, as the server holds it.
    static JSONValue serverList(st::SyncTestClient& client, const QString& title)
    {
        // Memberships name lists by id alone, so the titles need a second request for those ids.
        QStringList ids;
        for (const JSONValue& m : st::items(client.get(QStringLiteral("/list_memberships")).body, "objects")) {
            ids << st::textAt(m, "list_id");
        }
        for (const JSONValue& l : st::items(client.getIds(QStringLiteral("/lists"), ids).body, "objects")) {
            // The first list with that title wins.
            if (st::textAt(l, "title") == title) {
                return l;
            }
        }
        // An empty value stands for "no such list"; callers have to check the id before they use
        // it.
        return {};
    }

    // One line per dialog in the order of the report, the title and the pressed button joined by "
    // / ", as in "Reset the invite link? / Cancel". The tests compare against this form, so
    // changing the separator breaks them.
    static QStringList dialogTitles(const QJsonObject& report)
    {
        QStringList out;
        for (const QJsonValue& seen : report.value("dialogs").toArray()) {
            const QJsonObject d = seen.toObject();
            out << d.value("title").toString() + QStringLiteral(" / ") + d.value("pressed").toString();
        }
        return out;
    }

    // With a keyring, so that no notice of a sign-in kept for this session
    // only comes up and takes a queued answer.
    std::unique_ptr<QProcess> startKept(QMap<QString, QString> run) const
    {
        // The map was taken by value, so the caller's settings stay as they were; an address
        // already in it would be replaced.
        run.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), secrets.busAddress());
        return start(run);
    }

    // A member of the fixture, so the service outlives the program that a test body starts and
    // holds in a local variable.
    const PrivateSecretService secrets;

    QString readAll(const QString& file) const
    {
        // A file that cannot be opened reads as empty text, which makes the later contains checks
        // fail instead of stopping the test.
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }
};

TEST_F(SharingStepsRun, AListMadeInTheScriptIsSharedWithBobAndALinkAndEachConfirmationComesUp)
{
    // Without the keyring an extra notice could take the first queued answer and shift the later
    // ones, so the test is skipped.
    if (!secrets.ready()) {
        TF_SKIP_WITHOUT_TOOL("a Secret Service (gnome-keyring)");
    }
    st::SyncTestClient erin(harness, email);
    st::SyncTestClient bob(harness, bobMail);
    seedWithBob(erin, bob);
    const Gallery gallery(QStringLiteral("automation"));
    const QString shot = gallery.path(QStringLiteral("sharing-window"));
    // The gallery folder outlives a run. Removing the old picture first means the check at the end
    // sees one drawn by this run.
    QFile::remove(shot);
    const QString facts = path(QStringLiteral("report.json"));
    // Each "answer:Cancel" is queued before the step whose dialog will take it. The four answers
    // go to stop, reset, remove and the report on Bob. Between the last answer and that report no
    // step asks: "mute" is unknown, and Erin owns Trip, so "leave" has nothing to confirm. The
    // invite step comes last so that its view is still up when the window is pictured.
    const QString script = QStringLiteral(
        "newList;nameInPlace:Trip;share:Trip;invitePerson:bob@example.org;inviteLink:new;"
        "answer:Cancel;shareShow:stop;sleep:600;answer:Cancel;shareShow:reset;sleep:600;"
        "answer:Cancel;shareShow:remove:Bob;sleep:600;"
        "shareShow:mute;shareShow:leave;answer:Cancel;reportPerson:Bob;reportPerson:Nobody;"
        "shareShow:invite:dee@example.org|Bob");
    auto program = startKept({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts}, {"TF_SNAPSHOT_SELECT", "Groceries"},
        {"TF_SNAPSHOT_WINDOW", "share"}, {"TF_SNAPSHOT_ACTIONS", script}});
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);

    const QJsonObject out = report(facts);
    ASSERT_FALSE(out.isEmpty());
    // "leave" and "reportPerson:Nobody" did nothing either but are known steps, so "mute" stands
    // alone here.
    EXPECT_EQ(texts(out.value("unhandled_steps")), QStringList{QStringLiteral("shareShow:mute")});
    EXPECT_EQ(texts(out.value("unsettled_steps")), QStringList());
    const QStringList dialogs = dialogTitles(out);
    // An assertion, because the lines below index four entries.
    ASSERT_EQ(dialogs.size(), 4) << dialogs.join('\n').toStdString();
    EXPECT_EQ(dialogs[0], QStringLiteral("Stop sharing “Trip”? / Cancel"));
    EXPECT_EQ(dialogs[1], QStringLiteral("Reset the invite link? / Cancel"));
    // Bob accepted Groceries but not Trip, so removing him here means withdrawing an invitation,
    // and the title says so.
    EXPECT_EQ(dialogs[2], QStringLiteral("Cancel the invitation to Bob? / Cancel"));
    EXPECT_TRUE(dialogs[3].contains(QStringLiteral("Bob"))) << "the report dialog: " << dialogs[3].toStdString();
    // Dialog pictures take the name of the main picture plus "-dialog" and a number that starts at
    // 1: sharing-window-dialog1 to sharing-window-dialog4.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(QImage(gallery.path(QStringLiteral("sharing-window-dialog%1").arg(n))).isNull()) << n;
    }
    EXPECT_FALSE(QImage(shot).isNull()) << "the sharing window with its invite view";

    // Bob invited to Trip, with a link, and nobody removed.
    const JSONValue trip = serverList(erin, QStringLiteral("Trip"));
    // Stops here when Trip never reached the server; the queries below would otherwise ask with an
    // empty id.
    ASSERT_FALSE(st::textAt(trip, "id").isEmpty());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("list_id"), st::textAt(trip, "id"));
    // The link made by "inviteLink:new" has to be there still, as the reset was answered with
    // Cancel.
    EXPECT_FALSE(st::at(erin.get(QStringLiteral("/invite_links"), query).body, "link").isNull());
    bool invited = false;
    // Asked as Bob, so this shows that the invitation reached his account and also outlasted the
    // cancelled removal.
    for (const JSONValue& m : st::items(bob.get(QStringLiteral("/list_memberships")).body, "objects")) {
        invited = invited || st::textAt(m, "list_id") == st::textAt(trip, "id");
    }
    EXPECT_TRUE(invited);
}

// Follows one feed through three readings: before it is opened, while it is open, and after it is
// torn off into a window of its own. The history steps then run for a list and for a to-do.
TEST_F(SharingStepsRun, TheActivityIsOpenedTornOffAndReadAndHistoriesShow)
{
    if (!secrets.ready()) {
        TF_SKIP_WITHOUT_TOOL("a Secret Service (gnome-keyring)");
    }
    st::SyncTestClient erin(harness, email);
    st::SyncTestClient bob(harness, bobMail);
    seed(false);
    // Bob shares a list of his own with Erin, which gives her feed something to show. The roles
    // are the reverse of seedWithBob, and she does not accept.
    const QString plans = st::newId();
    ASSERT_EQ(bob.createList(plans, QStringLiteral("Plans")).status, 200);
    st::ok(bob.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", st::newId()}, {"list_id", plans}, {"email", email}, {"role", "editor"}})));

    const Gallery gallery(QStringLiteral("automation"));
    const QString shot = gallery.path(QStringLiteral("activity-window"));
    QFile::remove(shot);
    const QString facts = path(QStringLiteral("report.json"));
    const QString dump = path(QStringLiteral("dump.txt"));
    // "activityRows" occurs three times and adds one number each time, which gives the three
    // entries checked below. The queued Cancel is for the dialog that the "Report or Block…" menu
    // entry brings up.
    const QString script = QStringLiteral(
        "activityRows;activity;wait:500;activityRows;answer:Cancel;activityMenu:Report or Block…;"
        "activityInWindow;wait:500;activityRows;history:list:Groceries;history:Milk");
    auto program = startKept({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts},
        {"TF_SNAPSHOT_DUMP", dump}, {"TF_SNAPSHOT_WINDOW", "activityWindow"}, {"TF_SNAPSHOT_SELECT", "Groceries"}, {"TF_SNAPSHOT_ACTIONS", script}});
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);

    const QJsonObject out = report(facts);
    ASSERT_FALSE(out.isEmpty());
    const QJsonArray rows = out.value("activity_rows_seen").toArray();
    // The count is asserted before the entries are indexed.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toInt(), -1) << "nothing opened yet";
    EXPECT_GE(rows[1].toInt(), 1) << "Bob's invitation";
    EXPECT_EQ(rows[2].toInt(), rows[1].toInt()) << "the torn-off window reads the same feed";
    EXPECT_EQ(texts(out.value("report_menu")), QStringList{QStringLiteral("Report or Block…")});
    const QStringList dialogs = dialogTitles(out);
    ASSERT_EQ(dialogs.size(), 1);
    // Just the ending is compared: it proves that the queued Cancel was pressed without fixing the
    // dialog's wording.
    EXPECT_TRUE(dialogs[0].endsWith(QStringLiteral(" / Cancel")));
    const QJsonObject window = out.value("activity_window").toObject();
    EXPECT_EQ(window.value("first_line_text").toString(), QStringLiteral("Activity"));
    EXPECT_EQ(window.value("first_row").toArray().size(), 4);

    // The dump lists the windows as text, so it can show that a window was open even when the
    // picture is of another one.
    const QString lines = readAll(dump);
    // A failure prints the first 400 characters, enough to see what was dumped without flooding
    // the log.
    EXPECT_TRUE(lines.contains(QStringLiteral("window \"Activity\""))) << lines.left(400).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("History of “Milk”"))) << "the to-do's history window";
    EXPECT_EQ(texts(out.value("unhandled_steps")), QStringList());
    EXPECT_FALSE(QImage(shot).isNull()) << "the torn-off feed";
}

} // namespace
} // namespace tf::testing
