// The built program driven by capture, command bar, link and shell steps
// against the stand-in server of the test, with a second device of the
// same account changing the server's data from a shell command.
#include "testing/ScriptedHttpServer.h"
#include "testing/app/Gallery.h"
#include "testing/app/SnapshotRunFixture.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Adds helpers that read the server through a test client, so a test can compare what reached the
// server with what the program's own report says.
class CaptureRun : public SnapshotRun {
protected:
    // Every to-do title of the list on the server.
    static QStringList serverTitles(st::SyncTestClient& client, const QString& listID)
    {
        QStringList out;
        for (const JSONValue& task : st::childrenOf(client, listID, "tasks", QStringLiteral("/tasks"))) {
            out << st::textAt(task, "title");
        }
        out.sort();
        return out;
    }

    // Collects the list ids from the client's memberships, then fetches those lists in one
    // request. The first exact title wins; without one the result is empty, so callers check it
    // before using it as an id.
    QString listTitled(st::SyncTestClient& client, const QString& title)
    {
        QStringList ids;
        for (const JSONValue& m : st::items(client.get(QStringLiteral("/list_memberships")).body, "objects")) {
            ids << st::textAt(m, "list_id");
        }
        for (const JSONValue& l : st::items(client.getIds(QStringLiteral("/lists"), ids).body, "objects")) {
            if (st::textAt(l, "title") == title) {
                return st::textAt(l, "id");
            }
        }
        return {};
    }

    // A shell command that adds a to-do as the other device, over REST.
    QString curlAdding(st::SyncTestClient& device, const QString& title) const
    {
        const QByteArray body = st::SyncTestClient::taskBody(st::newId(), groceries, title).serialize();
        // With -f curl exits with an error on an HTTP error status, so a refused request counts as
        // a failed command. The body stands between single quotes, so the title must hold no
        // apostrophe.
        return QStringLiteral("curl -sf -o /dev/null -X POST -H 'Authorization: Bearer %1' "
                              "-H 'Content-Type: application/json' -d '%2' %3/api/v1/tasks")
            .arg(QString::fromUtf8(device.token), QString::fromUtf8(body), harness.base());
    }
};

TEST_F(CaptureRun, AnotherDevicesChangeFromAShellCommandIsShownAfterTheWaitAndAFailingCommandDoesNotStopTheRun)
{
    seed(false);
    st::SyncTestClient phone(harness, email);
    // Counted before the run, because only the difference shows what the run itself caused.
    const int posted = logged(QStringLiteral("POST /api/v1/tasks 200"));
    const QString facts = path(QStringLiteral("report.json"));
    // The first rowsNow comes after the other device's post and a wait, the second after a command
    // that exits with 3 and one that succeeds. Two entries in rows_seen thus prove that the
    // failure did not end the script.
    const QString script = QStringLiteral("run:%1;wait:5000;rowsNow;wait;run:exit 3;run:echo printed;rowsNow")
                               .arg(curlAdding(phone, QStringLiteral("From the phone")));
    const QJsonObject out = runToReport(facts, script, QStringLiteral("Groceries"));
    ASSERT_FALSE(out.isEmpty());
    const QJsonArray seen = out.value("rows_seen").toArray();
    ASSERT_EQ(seen.size(), 2) << "the run went on after the failing command";
    EXPECT_TRUE(texts(seen.at(0)).contains(QStringLiteral("From the phone"))) << texts(seen.at(0)).join(", ").toStdString();
    // A non-zero exit code is neither an unhandled nor an unsettled step, so both lists stay
    // empty.
    EXPECT_EQ(texts(out.value("unhandled_steps")), QStringList());
    EXPECT_EQ(texts(out.value("unsettled_steps")), QStringList());
    EXPECT_EQ(logged(QStringLiteral("POST /api/v1/tasks 200")) - posted, 1) << "the command reached the server";
}

TEST_F(CaptureRun, CapturedItemsTheIntentAndSampleRemindersReachTheServer)
{
    seed(false);
    const Gallery gallery(QStringLiteral("automation"));
    const QString card = gallery.path(QStringLiteral("quick-capture-card"));
    // A picture left by an earlier run would satisfy the image check below even if this run drew
    // none.
    QFile::remove(card);
    // The page the card describes.
    ScriptedHttpServer web;
    web.replyAlways({200,
        "<html><head><title>Bakery</title><meta name=\"description\" content=\"Fresh bread daily\"></head></html>",
        {{"content-type", "text/html"}}});
    const QString facts = path(QStringLiteral("report.json"));
    // Order matters for the card: quickCaptureOpen leaves it open, the shot draws it to %1 and
    // Cancel then closes it, so "Looked at" must not reach the server. "Lost|pieces" has two
    // pieces where captureEmail wants three, so it adds nothing either.
    const QString script = QStringLiteral(
        "captureEmail:Invoice|Ann <ann@example.org>|;captureEmail:Lost|pieces;service:http://127.0.0.1:1/a;"
        "service:Read this\\nhttp://127.0.0.1:1/b;intent:Call Bo;remindersSample:;"
        "quickCapture:http://127.0.0.1:1/x|Saved page;quickCaptureOpen:%2|Looked at;"
        "quickCaptureShot:%1;quickCaptureButton:Cancel;openURL:tallyforge://list/{Nobody}")
                               .arg(card, web.url(QStringLiteral("/bakery")).toString());
    const QJsonObject out = runToReport(facts, script);
    ASSERT_FALSE(out.isEmpty());
    // No to-do is called "Nobody", so the braces stay in the link and it is refused. The malformed
    // e-mail is missing here because captureEmail drops it without a record.
    EXPECT_EQ(texts(out.value("unhandled_steps")), QStringList{QStringLiteral("openURL:tallyforge://list/{Nobody}")});
    const QJsonObject cardFacts = out.value("quick_capture").toObject();
    EXPECT_EQ(cardFacts.value("default_button").toString(), QStringLiteral("Add"));
    EXPECT_EQ(cardFacts.value("description").toString(), QStringLiteral("Fresh bread daily"));
    EXPECT_FALSE(cardFacts.value("site").toString().isEmpty());
    EXPECT_FALSE(QImage(card).isNull());
    // Compared as a JSON value because toBool() would turn a missing entry into false as well.
    EXPECT_EQ(out.value("quick_capture_open_after"), QJsonValue(false));

    st::SyncTestClient erin(harness, email);
    // One to-do for each of the five steps that add to the inbox. A bare address becomes a title
    // without scheme and port, and "Read this" has lost the address that followed it.
    EXPECT_EQ(serverTitles(erin, erin.inboxId()),
        (QStringList{"127.0.0.1/a", "Call Bo", "Invoice", "Read this", "Saved page"}));
    // The script gave remindersSample no name, so the step used its default list title.
    const QString reminders = listTitled(erin, QStringLiteral("From Reminders"));
    ASSERT_FALSE(reminders.isEmpty());
    const QStringList imported = serverTitles(erin, reminders);
    EXPECT_TRUE(imported.contains(QStringLiteral("Dentist appointment"))) << imported.join(", ").toStdString();
    EXPECT_TRUE(imported.contains(QStringLiteral("Water the plants")));
}

TEST_F(CaptureRun, TheCommandBarRunsByIdAndLabelAndTheProgramsOwnLinksOpen)
{
    seed(false);
    st::SyncTestClient erin(harness, email);
    const QString pantry = st::newId();
    // Made without to-dos, so the presence of "Milk" in the rows tells Groceries from the pantry.
    ASSERT_EQ(erin.createList(pantry, QStringLiteral("Pantry")).status, 200);
    const QString facts = path(QStringLiteral("report.json"));
    // The three rowsNow steps follow the run by id, the link to Groceries and the run by label, in
    // that order; the entries of rows_seen are checked by these positions.
    const QString script = QStringLiteral(
        "openCommand:Pantry;commandKey:down;commandKey:esc;openCommand:Pan;commandRun:list:%1;rowsNow;"
        "openURL:tallyforge://list/%2;rowsNow;openCommand:Pantr;openCommandLabel:Pantry;rowsNow;openCommand:today;"
        "openCommand:x;command:Groceries")
                               .arg(pantry, groceries);
    const QJsonObject out = runToReport(facts, script, QStringLiteral("today"));
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(texts(out.value("unhandled_steps")), QStringList());
    const QJsonArray seen = out.value("rows_seen").toArray();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_FALSE(texts(seen.at(0)).contains(QStringLiteral("Milk"))) << "the pantry, run by its id";
    EXPECT_TRUE(texts(seen.at(1)).contains(QStringLiteral("Milk"))) << "the link showed Groceries";
    EXPECT_FALSE(texts(seen.at(2)).contains(QStringLiteral("Milk"))) << "the pantry, run by its label";
    EXPECT_EQ(out.value("selection").toString(), QStringLiteral("Groceries")) << "the first result of the last search";
}

} // namespace
} // namespace tf::testing
