// The program itself, run by script against the stand-in server of this
// test: what a harness sees of a run (exit status, report, picture, nothing
// on standard output or error). Review pictures of a seeded run go to
// gallery/automation in the build folder.
#include "core/model/records/EntityType.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/ToolRequired.h"
#include "testing/app/Gallery.h"
#include "testing/app/SnapshotRunFixture.h"
#include "testing/keychain/PrivateSecretService.h"
#include "testing/server/SyncTestClient.h"
#include "testing/store/RecordMakers.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tf::testing::SnapshotRun;
using tf::testing::runGuardMs;
namespace st = tf::server::testing;

// Covers the lenient side of the script reader: stray blanks, empty pieces, unknown names and
// arguments that are no numbers must not stop the run or change its exit status.
TEST_F(SnapshotRun, AScriptOfActionsBadNamesBlanksAndBadNumbersEndsWithItsReportAndPicture)
{
    seed(false);
    const QString shot = path(QStringLiteral("run.png"));
    const QString facts = path(QStringLiteral("report.json"));
    QElapsedTimer wall;
    wall.start();
    // Nine pieces come from the split and the one of length zero is dropped. Of the eight steps
    // left the blank one is skipped, "wait:abc" and "sleep:ten" carry no usable number, and three
    // have names nobody answers to. toggleSidebar stands on both sides of them, so the script has
    // to carry on past each bad step.
    auto program = start({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts},
        {"TF_SNAPSHOT_SELECT", "Groceries"}, {"TF_SNAPSHOT_TASK", "Milk"},
        {"TF_SNAPSHOT_ACTIONS", " toggleSidebar ;; nobodyHere;  \t ;wait:abc;sleep:ten;toggleSidebar;Paste; select :x"}});
    ASSERT_TRUE(ended(*program));
    // Read only after the program has ended, so it covers process start, the whole run and
    // shutdown: an upper bound for any time the program reports about itself.
    const qint64 ranFor = wall.elapsed();
    expectCleanEnd(*program);

    const QJsonObject out = report(facts);
    // Stops here on a missing report. Several checks below expect an empty array or string, and a
    // key that isn't there reads as just that, so they would pass on nothing.
    ASSERT_FALSE(out.isEmpty());
    // Names are compared exactly: "Paste" matches no step, and "select " keeps the blank before
    // its colon. The wait and the sleep with bad numbers are absent, because their names are
    // known.
    EXPECT_EQ(out.value("unhandled_steps").toArray(), QJsonArray({"nobodyHere", "Paste", "select "}));
    EXPECT_EQ(out.value("unsettled_steps").toArray(), QJsonArray());
    EXPECT_EQ(out.value("selection").toString(), QStringLiteral("Groceries"));
    EXPECT_EQ(out.value("selected").toArray(), QJsonArray({"Milk"}));
    EXPECT_EQ(out.value("kinds").toObject(), (QJsonObject{{"Bread", "todo"}, {"Milk", "todo"}}));
    EXPECT_EQ(out.value("clipboard").toString(), QString());
    EXPECT_FALSE(out.value("palette_dark").toBool());
    // Timed from the program's own start, within the run as the caller saw it.
    ASSERT_TRUE(out.value("first_paint_ms").isDouble());
    // A plain number read from a missing key would be 0, so the type is checked first and the
    // value must then lie strictly between 0 and the caller's own timing.
    EXPECT_GT(out.value("first_paint_ms").toDouble(), 0);
    EXPECT_LT(out.value("first_paint_ms").toDouble(), double(ranFor));

    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1180, 760)) << "the automation window's size at pixel ratio 1";
    EXPECT_TRUE(picture.hasAlphaChannel());
    // The whole log may hold one such request. A run that signed in a second time would make it 2.
    EXPECT_EQ(logged(QStringLiteral("POST /api/dev/session")), 1);
}

TEST_F(SnapshotRun, WithoutAScriptTheRunStillSyncsTwiceAndWritesItsPictureLightAndDark)
{
    // Pictures go to the gallery instead of the test's temporary folder, so they outlive the test.
    const tf::testing::Gallery gallery(QStringLiteral("automation"));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) {
            // Another account in a home of its own.
            QDir(home()).removeRecursively();
            // Both passes share one fixture and its server, which still has the first pass's
            // account and list. A new address and a new list id keep the second seeding apart from
            // them.
            email = QStringLiteral("dana@example.org");
            groceries = st::newId();
        }
        seed(dark);
        const QString shot = gallery.path(dark ? QStringLiteral("seeded-run-dark") : QStringLiteral("seeded-run-light"));
        // The gallery folder survives from one test run to the next. Without the removal an old
        // picture could satisfy the size check although this run wrote none.
        QFile::remove(shot);
        const QString facts = path(QStringLiteral("report.json"));
        // The server's log keeps growing over both passes, so the count is taken just before the
        // start and only the difference is judged. With 2 entries already there, the dark pass
        // needs at least 4.
        const int rounds = logged(QStringLiteral("socket GET /root"));
        auto program = start({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts}, {"TF_SNAPSHOT_SELECT", "Groceries"}});
        ASSERT_TRUE(ended(*program));
        expectCleanEnd(*program);
        EXPECT_GE(logged(QStringLiteral("socket GET /root")) - rounds, 2) << "a first and a last sync";
        EXPECT_EQ(report(facts).value("palette_dark").toBool(), dark);
        EXPECT_EQ(QImage(shot).size(), QSize(1180, 760));
    }
}

TEST_F(SnapshotRun, UnwritableOutputsLeaveNothingAndTheRunStillEndsWithZero)
{
    seed(false);
    // The parents are missing as well, so opening either output for writing fails.
    const QString missing = path(QStringLiteral("no/such/folder"));
    auto program = start({{"TF_SNAPSHOT", missing + QStringLiteral("/run.png")},
        {"TF_SNAPSHOT_REPORT", missing + QStringLiteral("/report.json")}, {"TF_SNAPSHOT_ACTIONS", "close"}});
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);
    // The program must not create the folders on its own to get its outputs written.
    EXPECT_FALSE(QDir(missing).exists());

    // A step that closes the main window still leaves both outputs.
    const QString shot = path(QStringLiteral("closed.png"));
    const QString facts = path(QStringLiteral("closed.json"));
    // No second seeding: this run starts from the home the previous one left, still signed in,
    // which also shows that the failed outputs did it no harm.
    auto again = start({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts}, {"TF_SNAPSHOT_ACTIONS", "close"}});
    ASSERT_TRUE(ended(*again));
    expectCleanEnd(*again);
    EXPECT_FALSE(report(facts).isEmpty());
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST_F(SnapshotRun, WithoutASessionTheSignInWindowIsPicturedAndTheProgramEnds)
{
    struct Case {
        // Names the trace and both output files, so a picture left by one case can't pass for the
        // other's.
        const char* name;
        bool signsIn;
        bool serverGone;
    };
    // No account and no address to sign in with; an automatic sign-in
    // against a server that is gone.
    const Case cases[] = {{"no-account", false, false}, {"sign-in-failed", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shot = path(QString::fromLatin1(c.name) + QStringLiteral(".png"));
        const QString facts = path(QString::fromLatin1(c.name) + QStringLiteral(".json"));
        // These runs are started by hand because a variable has to be taken out of the
        // environment, while start() is only given variables to set.
        QProcessEnvironment env = environment({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts}});
        if (!c.signsIn) {
            env.remove(QStringLiteral("TF_SIGN_IN_EMAIL"));
        }
        if (c.serverGone) {
            // Port 1 on the local machine normally has no listener, so the connection is refused
            // at once instead of running into a timeout.
            env.insert(QStringLiteral("TF_SERVER_URL"), QStringLiteral("http://127.0.0.1:1"));
        }
        // Owned by the loop body: if an assertion leaves the test early, the destructor kills a
        // program that is still running.
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TF_APP_PROGRAM), {});
        ASSERT_TRUE(ended(program));
        expectCleanEnd(program);
        EXPECT_FALSE(QImage(shot).isNull());
        // The report belongs to a signed-in run. Here the picture alone is written, which tells a
        // caller that the program ended at the sign-in window.
        EXPECT_FALSE(QFile::exists(facts)) << "no session, no run";
        // Checked in each case, as both use the same home: an account file left by the first would
        // change what the second starts with.
        EXPECT_FALSE(QFile::exists(QDir(home()).filePath(QStringLiteral("account.json"))));
    }
}

TEST_F(SnapshotRun, AQueuedAnswerCancelsTheSignOutConfirmationAndTheReportSaysWhatItShowed)
{
    // With a keyring, so that no notice of a sign-in kept for this session
    // only can come up first and take the queued answer.
    const tf::testing::PrivateSecretService secrets;
    // A machine without the tool skips the test, since without a keyring the notice described
    // above could use up the answer.
    if (!secrets.ready()) {
        TF_SKIP_WITHOUT_TOOL("a Secret Service (gnome-keyring)");
    }
    seed(false);
    const QString shot = path(QStringLiteral("run.png"));
    const QString facts = path(QStringLiteral("report.json"));
    const QString dump = path(QStringLiteral("dump.txt"));
    // The answer has to be queued before the step that opens the confirmation. "signOut:" splits
    // into the name and an empty argument, and the toggleSidebar behind it shows that the script
    // goes on after the dialog. The bus address leads the program to this test's private keyring.
    auto program = start({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts}, {"TF_SNAPSHOT_DUMP", dump},
        {"TF_SNAPSHOT_ACTIONS", "answer:Cancel;signOut:;toggleSidebar"}, {"DBUS_SESSION_BUS_ADDRESS", secrets.busAddress()}});
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);

    const QJsonObject out = report(facts);
    const QJsonArray dialogs = out.value("dialogs").toArray();
    // Exactly one: the confirmation and no other dialog. The checks below read the first entry, so
    // the size is settled beforehand.
    ASSERT_EQ(dialogs.size(), 1);
    const QJsonObject seen = dialogs.at(0).toObject();
    EXPECT_EQ(seen.value("title").toString(), QStringLiteral("Sign out?"));
    EXPECT_TRUE(seen.value("text").toString().startsWith(QStringLiteral("Changes that haven't synced yet are lost")))
        << seen.value("text").toString().toStdString();
    EXPECT_EQ(seen.value("pressed").toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(seen.value("field").toString(), QString());
    EXPECT_EQ(out.value("alerts_or_sheets").toArray(), QJsonArray());
    EXPECT_EQ(out.value("unhandled_steps").toArray(), QJsonArray());
    // A dialog's picture takes the run picture's name with "-dialog1" before the extension:
    // run.png gives run-dialog1.png.
    EXPECT_FALSE(QImage(path(QStringLiteral("run-dialog1.png"))).isNull());
    EXPECT_FALSE(QImage(shot).isNull());
    // The account file is the trace of a session. The sign-out test below expects the same file to
    // be gone.
    EXPECT_TRUE(QFile::exists(QDir(home()).filePath(QStringLiteral("account.json")))) << "still signed in";

    QFile text(dump);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(lines.startsWith(QStringLiteral("window \""))) << lines.left(200).toStdString();
    EXPECT_TRUE(lines.endsWith(QLatin1Char('\n')));
    // The dump describes the windows after the steps, so a dialog that was answered must no longer
    // be listed, although the report still tells of it.
    EXPECT_FALSE(lines.contains(QStringLiteral("Sign out?"))) << "the answered confirmation is gone";
}

// The step's sign-out ends the window and its model while the run waits:
// the run follows it to its end, and the home and the server's session go.
TEST_F(SnapshotRun, AStepThatSignsOutEndsTheRunOnceTheSignOutIsDone)
{
    const tf::testing::PrivateSecretService secrets;
    if (!secrets.ready()) {
        TF_SKIP_WITHOUT_TOOL("a Secret Service (gnome-keyring)");
    }
    seed(false);
    const QString shot = path(QStringLiteral("run.png"));
    // The same script as in the cancelled case with the other button. The last step now comes when
    // its window may already be gone, and the run must still end cleanly.
    auto program = start({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_ACTIONS", "answer:Sign Out;signOut:;toggleSidebar"},
        {"DBUS_SESSION_BUS_ADDRESS", secrets.busAddress()}});
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);
    EXPECT_FALSE(QFile::exists(QDir(home()).filePath(QStringLiteral("account.json"))));
    EXPECT_FALSE(QFile::exists(QDir(home()).filePath(QStringLiteral("store.sqlite"))));
    // One successful request: the session ends on the server too, not just in the local files, and
    // is not deleted twice.
    EXPECT_EQ(logged(QStringLiteral("DELETE /api/session 200")), 1);
}

// Without a runtime folder Qt warns at its start, before the run exists.
TEST_F(SnapshotRun, WithoutARuntimeFolderNothingReachesStandardError)
{
    seed(false);
    // Removing the variable from a full environment leaves the rest of the run as in the other
    // tests, so the missing folder is the only difference.
    QProcessEnvironment env = environment({{"TF_SNAPSHOT", path(QStringLiteral("run.png"))}});
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TF_APP_PROGRAM), {});
    ASSERT_TRUE(ended(program));
    // This is the check that counts here: expectCleanEnd also looks at standard error, where Qt's
    // warning would show up.
    expectCleanEnd(program);
}

// Changes the store from outside while the program sleeps, so that its last sync finds a change to
// send and no server to take it.
TEST_F(SnapshotRun, AChangeQueuedWhileTheServerIsGoneLeavesOneUnsettledStep)
{
    seed(false);
    const QString facts = path(QStringLiteral("report.json"));
    // The sleep has to outlast the wait for the first sync, the server's stop and the write below.
    // If it ended sooner, the last sync could run before the change is there.
    auto program = start({{"TF_SNAPSHOT", path(QStringLiteral("run.png"))}, {"TF_SNAPSHOT_REPORT", facts},
        {"TF_SNAPSHOT_ACTIONS", "sleep:6000"}});
    // The first sync has reached the server: the script's one step sleeps.
    ASSERT_TRUE(st::spinUntil([&] { return logged(QStringLiteral("socket GET /root")) > 0; }, runGuardMs));
    // Stopped before the change is written: the other way round the program could still send it
    // and nothing would stay unsettled.
    harness.stop();
    {
        // A second connection to the database the running program uses. The block closes it before
        // the test waits for the program to end.
        tf::Store store(QDir(home()).filePath(QStringLiteral("store.sqlite")));
        const tf::ListRecord list = tf::testing::makeList(st::newId(), 0);
        // The record and its pending entry go in with one write: the entry is what marks the new
        // list as still to be sent.
        store.write([&](tf::sql::Handle& h) {
            tf::RowCoding::insert(h, list);
            tf::Store::upsertPending(tf::EntityType::list, list.id, tf::PendingKind::create, h);
        });
    }
    ASSERT_TRUE(ended(*program));
    expectCleanEnd(*program);
    const QJsonArray unsettled = report(facts).value("unsettled_steps").toArray();
    ASSERT_EQ(unsettled.size(), 1);
    // The state depends on how the sync met the missing server, so three are allowed, each with an
    // optional quoted detail in brackets. "offline unsent:true deferred:0" matches. The unsent
    // part is fixed, as the new list can't have been sent.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(offline|failed|syncing)(\\(\".*\"\\))? unsent:true deferred:0$"))
                    .match(unsettled.at(0).toString())
                    .hasMatch())
        << unsettled.at(0).toString().toStdString();
}

} // namespace
