/*
 * Drives the import and backup flows against the fixture's server, with scripted file panels and
 * queued prompter answers in the user's place. A test sets those answers first and then starts a
 * flow. Because the flows leave their network work to detached tasks, the tests run the event loop
 * until a toast, an alert or a revealed file shows that the work has ended. The recorded toasts,
 * prompts and requests are then compared with what the user and the server should have seen.
 */
#include "app/capture/ImportFlows.h"

#include "core/handoff/ImportSource.h"
#include "core/model/records/ListRecord.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/ScriptedFilePanels.h"
#include "testing/app/ServerWindowsFixture.h"
#include "testing/desktop/RecordingWorkspace.h"
#include "testing/net/ReplyRewritingConnector.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Gives each test a synced model of Ann's account and keeps what its window showed and sent.
class ImportFlows : public ServerWindowsFixture {
protected:
    RecordingWorkspace workspace;
    ScriptedFilePanels panels;
    // Messages in the order they were emitted; the signal's second argument is dropped.
    QStringList toasts;
    // What the window's channel carried.
    std::shared_ptr<ReplyRewritingConnector> channel = std::make_shared<ReplyRewritingConnector>();

    void SetUp() override
    {
        // Put in place before the model is made, so that the model's requests pass through the
        // channel that requestsTo is asked about later.
        socketConnector = channel;
        anns = model(ann);
        startSyncing(*anns);
        QObject::connect(anns.get(), &app::AppModel::showToast, [this](const QString& message, bool) {
            toasts.append(message);
        });
    }
    // Replaces a file of the same name, as the reminders test does with Errands.ics. The file is
    // closed, and so flushed, when this returns, so a flow can read it at once.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // A file on one of Ann's to-dos whose bytes never reached the server.
    void announceLostFile(const QString& taskID)
    {
        // The record claims 10 bytes and stays "pending", with no upload after it. Each call uses
        // a new id, so lost files add up on the server.
        ok(ann.post(QStringLiteral("/files"),
                    JSONValue::object({{"id", server::testing::newId()}, {"task_id", taskID}, {"name", "lost.txt"},
                                       {"content_type", "text/plain"}, {"byte_size", 10}, {"state", "pending"},
                                       {"revision", 0}})));
    }
    QStringList listTitles()
    {
        QStringList titles;
        for (const ListRecord& list : anns->store().fetchAll<ListRecord>()) {
            titles.append(list.title);
        }
        // Sorted so that comparisons don't hang on the store's order; expected lists have to be
        // sorted too.
        titles.sort();
        return titles;
    }
    // True once the queued answers are used up, which the alert does by taking its "OK". With
    // nothing queued it is true from the start, so queue the answer before starting the flow.
    bool alerted() { return prompter.pending() == 0; }
};

TEST_F(ImportFlows, ThePopUpOffersEverySourceAndOnlyTodoistTakesSeveralFiles)
{
    const std::vector<handoff::ImportSource>& sources = handoff::ImportSource::all();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        prompter.answerChoice(QStringLiteral("Choose File…"), int(i));
        // Cleared in each round, or a flow that opened no panel would pass on the value left by
        // the round before.
        panels.several.reset();
        app::importFromAnotherApp(*anns, std::nullopt);
        ASSERT_TRUE(panels.several) << sources[i].id.toStdString();
        EXPECT_EQ(*panels.several, sources[i].id == QLatin1String("todoist")) << sources[i].id.toStdString();
        EXPECT_EQ(panels.extensions, sources[i].fileExtensions);
    }
    const kit::Prompt& asked = prompter.asked().front();
    EXPECT_EQ(asked.message, QStringLiteral("Import from another app"));
    EXPECT_EQ(asked.informative, handoff::ImportSource::explanation());
    ASSERT_TRUE(asked.choice);
    // Compared by id and not by index, so the sources may change their order.
    EXPECT_EQ(sources[std::size_t(asked.choice->selected)].id, QStringLiteral("vellumtask"));
    EXPECT_EQ(asked.choice->items.size(), qsizetype(sources.size()));

    prompter.answer(QStringLiteral("Cancel"));
    panels.several.reset();
    app::importFromAnotherApp(*anns, std::nullopt);
    EXPECT_FALSE(panels.several) << "cancelled: no panel";
    // Lets queued work run first; otherwise a late toast would slip past the check.
    drainEvents();
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ImportFlows, TheOwnBackupToastsFirstAndARefusedFileShowsTheAlert)
{
    panels.open = {write(QStringLiteral("broken.tfbackup"), "not a zip")};
    prompter.answer(QStringLiteral("OK"));
    app::importFromAnotherApp(*anns, QStringLiteral("tallyforge"));
    // Checked without running the event loop: the toast is emitted before the flow returns, ahead
    // of any answer from the server.
    EXPECT_EQ(toasts, QStringList{"Restoring the backup…"}) << "before the server is asked";
    ASSERT_TRUE(runUntil([&] { return alerted(); }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));

    toasts.clear();
    // The closing brace is missing, so this is no valid JSON.
    panels.open = {write(QStringLiteral("things.json"), "{\"not\": \"things\"")};
    prompter.answer(QStringLiteral("OK"));
    app::importFromAnotherApp(*anns, QStringLiteral("things"));
    EXPECT_TRUE(toasts.isEmpty()) << "no toast before the result";
    ASSERT_TRUE(runUntil([&] { return alerted(); }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
    // Asked again after the alert, as a failed import must not toast a result either.
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ImportFlows, ABackupIsSavedUnderItsDayAndShown)
{
    // An empty answer stands for a cancelled save panel. The name is proposed before the user
    // decides, so it can be checked even so.
    panels.save.reset();
    app::downloadBackup(*anns);
    drainEvents();
    EXPECT_TRUE(toasts.isEmpty()) << "cancelled";
    EXPECT_EQ(panels.proposedNames.back(), Backup::fileName(clock.now(), QTimeZone::utc()));
    EXPECT_EQ(panels.extensions, QStringList{"tfbackup"});

    const QString path = folder.filePath(QStringLiteral("mine.tfbackup"));
    panels.save = path;
    app::downloadBackup(*anns);
    EXPECT_EQ(toasts, QStringList{"Downloading the backup…"});
    ASSERT_TRUE(runUntil([&] { return !workspace.revealed.isEmpty(); }));
    EXPECT_EQ(workspace.revealed, QStringList{path});
    // The reveal comes after the download, so the file must be complete by now.
    EXPECT_GT(QFileInfo(path).size(), 0);
}

TEST_F(ImportFlows, ABackupWithoutSomeFilesIsStillSavedAndShownUnderTheWarning)
{
    const QString list = server::testing::newId(), task = server::testing::newId();
    ok(ann.createList(list, QStringLiteral("Home")));
    ok(ann.createTask(task, list, QStringLiteral("Paint the fence")));
    struct Case {
        // Names the round in failure messages and also the backup file, so the rounds don't share
        // one path.
        const char* name;
        QString warning;
    };
    const std::vector<Case> cases = {
        {"one", "The backup is saved, but the server no longer has 1 of its files, so that one isn't in it."},
        {"two", "The backup is saved, but the server no longer has 2 of its files, so those aren't in it."},
    };
    // Lost files stay on the server between rounds: the first backup misses 1 file, the second
    // misses 2, which gives the singular and the plural wording.
    for (const Case& c : cases) {
        announceLostFile(task);
        const QString path = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".tfbackup"));
        panels.save = path;
        // Without this the second round's wait would end at once on the first round's path.
        workspace.revealed.clear();
        prompter.answer(QStringLiteral("OK"));
        app::downloadBackup(*anns);
        ASSERT_TRUE(runUntil([&] { return !workspace.revealed.isEmpty(); })) << c.name;
        // Needs no wait of its own, since the warning is reported before the file is revealed.
        EXPECT_TRUE(alerted()) << c.name;
        EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work")) << c.name;
        EXPECT_EQ(prompter.asked().back().informative, c.warning) << c.name;
        EXPECT_EQ(workspace.revealed, QStringList{path}) << c.name;
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.name;
        // Zip archives begin with the letters PK, so this tells the archive from an error text
        // saved in its place.
        EXPECT_TRUE(saved.read(4).startsWith("PK")) << "the archive itself: " << c.name;
    }
}

TEST_F(ImportFlows, RemindersOfCalendarFilesBecomeListsAndTheCountsAreToasted)
{
    // Covers a calendar that names itself, a priority of 1 that becomes a star, and a completed
    // to-do.
    const QByteArray errands = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nX-WR-CALNAME:Errands\r\n"
                               "BEGIN:VTODO\r\nUID:1\r\nSUMMARY:Post the letter\r\nPRIORITY:1\r\nEND:VTODO\r\n"
                               "BEGIN:VTODO\r\nUID:2\r\nSUMMARY:Old errand\r\nSTATUS:COMPLETED\r\nEND:VTODO\r\n"
                               "END:VCALENDAR\r\n";
    // Has no calendar name, so the list takes the file's name, "Garden". FREQ=WEEKLY with
    // INTERVAL=2 becomes type "week" and interval 2, and the date 20270105 becomes 2027-01-05.
    const QByteArray garden = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n"
                              "BEGIN:VTODO\r\nUID:3\r\nSUMMARY:Water the plants\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\n"
                              "DUE;VALUE=DATE:20270105\r\nDESCRIPTION:Both pots\r\n"
                              "END:VTODO\r\nEND:VCALENDAR\r\n";
    const QStringList before = listTitles();

    // One good file beside one bad: the good one must not be sent alone.
    panels.open = {write(QStringLiteral("Errands.ics"), errands), write(QStringLiteral("notes.txt"), "no calendar")};
    prompter.answer(QStringLiteral("OK"));
    blockOn(app::importReminders(anns.get()));
    ASSERT_TRUE(runUntil([&] { return alerted(); }));
    EXPECT_EQ(prompter.asked().back().informative, QStringLiteral("“notes.txt” can't be read as a calendar file."));
    EXPECT_EQ(listTitles(), before) << "nothing sent";
    EXPECT_TRUE(channel->requestsTo(QStringLiteral("POST"), QStringLiteral("/import/generic")).empty());

    panels.open = {write(QStringLiteral("Errands.ics"), errands), write(QStringLiteral("Garden.ics"), garden)};
    blockOn(app::importReminders(anns.get()));
    ASSERT_TRUE(panels.several && *panels.several);
    EXPECT_EQ(panels.extensions, QStringList{"ics"});
    ASSERT_TRUE(runUntil([&] { return !toasts.isEmpty(); }));
    // Two lists, one per file, and three to-dos: two from Errands and one from Garden.
    const handoff::ImportResult result{ImportCounts{2, 3}};
    EXPECT_EQ(toasts, QStringList{result.summary()});
    QStringList expected = before;
    expected << QStringLiteral("Errands") << QStringLiteral("Garden");
    expected.sort();
    EXPECT_EQ(listTitles(), expected) << "one list per file, named by its calendar or the file";

    const std::vector<ReplyRewritingConnector::Request> sent =
        channel->requestsTo(QStringLiteral("POST"), QStringLiteral("/import/generic"));
    ASSERT_EQ(sent.size(), 1u) << "one request for all the files";
    // Compared as parsed values, so the spacing of the text here doesn't matter.
    EXPECT_EQ(sent[0].params, JSONValue::parse(R"({"lists": [
        {"title": "Errands", "tasks": [
            {"title": "Post the letter", "completed": false, "starred": true},
            {"title": "Old errand", "completed": true, "starred": false}]},
        {"title": "Garden", "tasks": [
            {"title": "Water the plants", "completed": false, "starred": false, "note": "Both pots",
             "due_date": "2027-01-05", "recurrence_type": "week", "recurrence_interval": 2}]}]})"))
        << sent[0].params.serialize().toStdString();
}

} // namespace
} // namespace tf::testing
