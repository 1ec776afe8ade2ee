/*
 * Runs backups and restores against a test server and checks the answers, the account and what is
 * left on disk. Account fills an account through the API for tests that need real records, while
 * exportJson, ownedList, task and file put together an export by hand, so that an archive can
 * carry one exact flaw. The tests compare the exported records and the folder listings around a
 * request, which is how a half-done restore or a forgotten temporary file would show.
 */
#include "testing/server/BackupClient.h"
#include "testing/server/FileSizeCap.h"
#include "testing/server/RawZip.h"
#include "testing/server/SyncTestClient.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace tf::server {
namespace {

using namespace testing;

// A file attached to `taskId`; with `bytes` uploaded and confirmed, else
// only announced.
QString attach(Harness& h, SyncTestClient& c, const QString& taskId, const QString& name, const std::optional<QByteArray>& bytes)
{
    const QString id = newId();
    // Without bytes the record claims a size of 10 and stays pending, which gives the tests a file
    // whose content never arrived.
    const JSONValue announced = ok(c.post(QStringLiteral("/files"),
        JSONValue::object({{"id", id}, {"task_id", taskId}, {"name", name}, {"content_type", "application/octet-stream"},
            {"byte_size", static_cast<long long>(bytes ? bytes->size() : 10)}, {"state", "pending"}, {"revision", 0}})));
    if (bytes) {
        // Only the path of the upload address is used, since the harness sends to its own server.
        EXPECT_EQ(h.request(QStringLiteral("PUT"), QUrl(textAt(announced, "upload_url")).path(), *bytes).status, 200);
        // Confirming sends back the object the server answered with, changed in its state alone.
        ok(c.put(QStringLiteral("/files/") + id, with(at(announced, "object"), {{"state", "ready"}})));
    }
    return id;
}

// Two requests: the first asks for a download link, the second fetches the link's path. The raw
// answer is returned so that it can be compared byte for byte.
QByteArray downloadFile(Harness& h, SyncTestClient& c, const QString& fileId)
{
    const JSONValue link = ok(c.get(QStringLiteral("/files/") + fileId + QStringLiteral("/download")));
    return h.request(QStringLiteral("GET"), QUrl(textAt(link, "url")).path()).raw;
}

// The account as its export shows it, without the moment of the export.
JSONValue records(SyncTestClient& c)
{
    return at(ok(c.get(QStringLiteral("/export"))), "records");
}

// Subtasks, comments, notes, links and files carry list_id themselves, so one filter finds
// everything a list holds.
JSONValue::Array ofList(const JSONValue& records, const char* type, const QString& listId)
{
    JSONValue::Array out;
    for (const JSONValue& row : items(records, type))
        if (textAt(row, "list_id") == listId)
            out.push_back(row);
    return out;
}

// A copy has the same title as its original, so the original's id goes into notIds to find the
// copy. The first match wins, and nullopt means there is none.
std::optional<JSONValue> titled(const JSONValue& records, const char* type, const QString& title, const std::set<QString>& notIds = {})
{
    for (const JSONValue& row : items(records, type))
        if (textAt(row, "title") == title && !notIds.count(textAt(row, "id")))
            return row;
    return std::nullopt;
}

// Reads the archive with the system's unzip instead of the server's own code, so a mistake shared
// by writer and reader can't hide. The tool must be on the path. The result maps each entry name
// to its bytes.
std::map<QString, QByteArray> unzipList(const QByteArray& archive)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("b.zip")));
    file.open(QIODevice::WriteOnly);
    file.write(archive);
    file.close();
    QProcess test;
    // The -t run makes unzip check every entry against its CRC; exit code 0 means the whole
    // archive passed.
    test.start(QStandardPaths::findExecutable(QStringLiteral("unzip")), {QStringLiteral("-tqq"), file.fileName()});
    test.waitForFinished(60000);
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
    QProcess list;
    // -Z1 prints bare entry names, one a line.
    list.start(QStandardPaths::findExecutable(QStringLiteral("unzip")), {QStringLiteral("-Z1"), file.fileName()});
    list.waitForFinished(60000);
    std::map<QString, QByteArray> out;
    for (const QByteArray& name : list.readAllStandardOutput().split('\n')) {
        // The output ends with a line break, so the split leaves an empty last piece.
        if (name.isEmpty())
            continue;
        QProcess show;
        // -p writes just the entry's bytes to standard output, with no messages mixed in.
        show.start(QStandardPaths::findExecutable(QStringLiteral("unzip")), {QStringLiteral("-p"), file.fileName(), QString::fromUtf8(name)});
        show.waitForFinished(60000);
        out[QString::fromUtf8(name)] = show.readAllStandardOutput();
    }
    return out;
}

// Ann owns a list with two to-dos and all they can hold, one file whose
// bytes never came, and a to-do link out to Bo's list, which she edits.
struct Account {
    // Declared first because both clients are built on it, and members are initialised in the
    // order of their declaration.
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    QString listId = newId(), milk = newId(), bread = newId(), shared = newId(), paint = newId();
    QString fileId, lostFileId;
    // 8 bytes repeated 5000 times make 40000.
    QByteArray bytes = QByteArray("receipt ").repeated(5000);

    Account()
    {
        ok(ann.createList(listId, QStringLiteral("Groceries")));
        JSONValue::Object milkBody = *SyncTestClient::taskBody(milk, listId, QStringLiteral("Milk")).objectValue();
        milkBody[QStringLiteral("starred")] = true;
        milkBody[QStringLiteral("due_date")] = QStringLiteral("2026-03-09");
        ok(ann.post(QStringLiteral("/tasks"), JSONValue(milkBody)));
        JSONValue::Object breadBody = *SyncTestClient::taskBody(bread, listId, QStringLiteral("Bread")).objectValue();
        breadBody[QStringLiteral("completed")] = true;
        // Puts Bread after Milk, an order the round trip checks again in the copy.
        breadBody[QStringLiteral("position")] = QStringLiteral("a1");
        ok(ann.post(QStringLiteral("/tasks"), JSONValue(breadBody)));
        ok(ann.post(QStringLiteral("/subtasks"), JSONValue::object({{"id", newId()}, {"task_id", milk}, {"title", "Oat"},
                                                    {"completed", false}, {"position", "a0"}, {"revision", 0}})));
        ok(ann.post(QStringLiteral("/comments"), JSONValue::object({{"id", newId()}, {"task_id", milk}, {"text", "Two"}, {"revision", 0}})));
        ok(ann.post(QStringLiteral("/notes"), JSONValue::object({{"id", newId()}, {"task_id", milk}, {"body", "AAE="},
                                                 {"plain_text", "cold"}, {"checklist", JSONValue::Array{}},
                                                 {"checklist_total", 0}, {"checklist_done", 0}, {"revision", 0}})));
        ok(ann.post(QStringLiteral("/links"), JSONValue::object({{"id", newId()}, {"task_id", milk}, {"url", "https://example.org/milk"},
                                                 {"position", "a0"}, {"revision", 0}})));
        fileId = attach(h, ann, milk, QStringLiteral("receipt.txt"), bytes);
        // Announced but never uploaded: the download counts it as missing, and the restore leaves
        // it out.
        lostFileId = attach(h, ann, bread, QStringLiteral("lost.txt"), std::nullopt);
        ok(bo.createList(shared, QStringLiteral("Bo's")));
        ok(bo.createTask(paint, shared, QStringLiteral("Paint")));
        // Comes before the item links, because the second of them points at a to-do in Bo's list.
        inviteAccepted(bo, ann, QStringLiteral("ann@example.org"), "list_id", shared, "editor");
        // This link stays inside Groceries and has to survive a restore. The next one leaves for
        // Paint, which is not restored, and has to be dropped.
        ok(ann.post(QStringLiteral("/item_links"), JSONValue::object({{"id", newId()}, {"task_id", milk}, {"other_task_id", bread}, {"revision", 0}})));
        ok(ann.post(QStringLiteral("/item_links"), JSONValue::object({{"id", newId()}, {"task_id", milk}, {"other_task_id", paint}, {"revision", 0}})));
    }
};

// Restores into the same account the backup came from. Originals and copies then stand side by
// side, so the test can show both that the copies are right and that the originals were not
// touched.
TEST(Backup, RoundTripRestoresOwnedListsAsCopiesWithTheirBytes)
{
    Account a;
    const Downloaded backup = downloadBackup(a.h, a.ann.token);
    ASSERT_EQ(backup.status, 200) << backup.head.toStdString();
    EXPECT_TRUE(backup.head.toLower().contains("content-type: application/zip"));
    // The one missing file is lost.txt.
    EXPECT_EQ(backup.missingFiles(), 1);
    const std::map<QString, QByteArray> entries = unzipList(backup.archive);
    // The two entries are backup.json and the receipt; the missing file has no entry at all.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at(QStringLiteral("files/") + a.fileId), a.bytes);
    const JSONValue exported = JSONValue::tryParse(entries.at(QStringLiteral("backup.json"))).value_or(JSONValue());
    EXPECT_EQ(textAt(exported, "format"), QStringLiteral("tallyforge-export"));
    // Milk, Bread and Bo's Paint: the export holds what Ann can see, not just what she owns. The
    // restore below counts 2 to-dos, since Paint is in a list of Bo's.
    EXPECT_EQ(items(at(exported, "records"), "task").size(), 3u);
    // By the time the client has the whole archive, its temporary file has left the folder.
    EXPECT_TRUE(filesIn(a.h, QStringLiteral("backups")).isEmpty());

    const JSONValue before = records(a.ann);
    const HttpResult restored = restoreBackup(a.h, a.ann.token, backup.archive);
    ASSERT_EQ(restored.status, 200) << restored.raw.toStdString();
    // The two lists are Groceries and the inbox. One file of two comes back, as the other has no
    // bytes. The reply has no count for links.
    EXPECT_EQ(at(restored.body, "restored"),
        JSONValue::object({{"lists", 2}, {"tasks", 2}, {"subtasks", 1}, {"notes", 1}, {"comments", 1}, {"files", 1},
            {"note", "Restored as copies of the backed-up lists"}}));

    const JSONValue after = records(a.ann);
    // Nothing that was there changed.
    for (const char* type : {"list", "task", "subtask", "comment", "note", "file", "link", "item_link"}) {
        // Each old row must turn up again equal in every field, so even a small change to an
        // original fails here. New rows are allowed, as the copies add some.
        for (const JSONValue& row : items(before, type)) {
            bool kept = false;
            for (const JSONValue& now : items(after, type))
                kept = kept || now == row;
            EXPECT_TRUE(kept) << type << " " << textAt(row, "id").toStdString();
        }
    }
    // Leaving out the original's id makes this find the copy.
    const auto copy = titled(after, "list", QStringLiteral("Groceries"), {a.listId});
    ASSERT_TRUE(copy);
    const QString copyId = textAt(*copy, "id");
    EXPECT_TRUE(titled(after, "list", QStringLiteral("Inbox"), {a.ann.inboxId()})) << "the inbox comes back as a list";
    // Bo's original is still visible to Ann, so its id is left out; any other list of that title
    // would be a copy that should not exist.
    EXPECT_FALSE(titled(after, "list", QStringLiteral("Bo's"), {a.shared})) << "only owned lists come back";
    EXPECT_EQ(at(*copy, "is_inbox"), JSONValue(false));

    const JSONValue::Array tasks = ofList(after, "task", copyId);
    ASSERT_EQ(tasks.size(), 2u);
    std::map<QString, JSONValue> byTitle;
    for (const JSONValue& t : tasks) {
        // Keyed by title, since the copies have new ids the test can't know beforehand.
        byTitle[textAt(t, "title")] = t;
        EXPECT_NE(textAt(t, "id"), a.milk);
        EXPECT_NE(textAt(t, "id"), a.bread);
    }
    EXPECT_EQ(at(byTitle[QStringLiteral("Milk")], "starred"), JSONValue(true));
    EXPECT_EQ(textAt(byTitle[QStringLiteral("Milk")], "due_date"), QStringLiteral("2026-03-09"));
    EXPECT_EQ(at(byTitle[QStringLiteral("Bread")], "completed"), JSONValue(true));
    // Only the order of the two keys matters, not their exact text.
    EXPECT_LT(textAt(byTitle[QStringLiteral("Milk")], "position"), textAt(byTitle[QStringLiteral("Bread")], "position"));
    const QString milkCopy = textAt(byTitle[QStringLiteral("Milk")], "id");
    const QString breadCopy = textAt(byTitle[QStringLiteral("Bread")], "id");
    // The subtask has to hang on the new Milk; keeping the old id would tie the copy to the
    // original.
    EXPECT_EQ(textAt(ofList(after, "subtask", copyId).at(0), "task_id"), milkCopy);
    EXPECT_EQ(textAt(ofList(after, "comment", copyId).at(0), "text"), QStringLiteral("Two"));
    EXPECT_EQ(textAt(ofList(after, "note", copyId).at(0), "plain_text"), QStringLiteral("cold"));
    EXPECT_EQ(textAt(ofList(after, "link", copyId).at(0), "url"), QStringLiteral("https://example.org/milk"));
    const JSONValue::Array links = ofList(after, "item_link", copyId);
    ASSERT_EQ(links.size(), 1u) << "the link out of the copy is dropped";
    // Both ends of the link have to be translated to new ids, not just the end that owns it.
    EXPECT_EQ(textAt(links[0], "task_id"), milkCopy);
    EXPECT_EQ(textAt(links[0], "other_task_id"), breadCopy);
    const JSONValue::Array files = ofList(after, "file", copyId);
    ASSERT_EQ(files.size(), 1u) << "a file without bytes is not restored";
    EXPECT_EQ(textAt(files[0], "state"), QStringLiteral("ready"));
    // The copy has the receipt's bytes under its own id, and the next line shows that the original
    // still has them as well.
    EXPECT_EQ(downloadFile(a.h, a.ann, textAt(files[0], "id")), a.bytes);
    EXPECT_EQ(downloadFile(a.h, a.ann, a.fileId), a.bytes);
    // Bo sees none of Ann's copies.
    EXPECT_FALSE(titled(records(a.bo), "list", QStringLiteral("Groceries")));
}

// Wraps records in the frame of an export, with the format name and version. The user id is a
// parameter so that ownership in the records can match it.
QByteArray exportJson(const QString& userId, const JSONValue::Object& recordsByType)
{
    return JSONValue::object({{"format", "tallyforge-export"}, {"version", 1}, {"exported_at", "2026-03-09T10:00:00.000Z"},
                                 {"user", JSONValue::object({{"id", userId}, {"revision", 1}, {"name", "Ann"}, {"email", "ann@example.org"}})},
                                 {"records", JSONValue(recordsByType)}})
        .serialize();
}

// A small valid to-do. Cases that need a bad one override a single field of it.
JSONValue task(const QString& id, const QString& listId, const QString& title = QStringLiteral("T"))
{
    return JSONValue::object({{"type", "task"}, {"id", id}, {"revision", 1}, {"list_id", listId}, {"title", title},
        {"position", "a0"}, {"starred", false}, {"completed", false}});
}

// One owned list holding `tasks`, and perhaps a file of its first to-do.
JSONValue::Object ownedList(const QString& userId, const QString& listId, const JSONValue::Array& tasks,
    const JSONValue::Array& files = {})
{
    // The accepted owner membership is what makes this list the user's own; the restore brings
    // back owned lists only. Each row also names its type, besides being filed under it.
    return JSONValue::Object{
        {QStringLiteral("list"), JSONValue::Array{JSONValue::object({{"type", "list"}, {"id", listId}, {"revision", 1},
                                     {"title", "Old"}, {"position", "a0"}, {"is_inbox", false}})}},
        {QStringLiteral("list_membership"),
            JSONValue::Array{JSONValue::object({{"type", "list_membership"}, {"id", newId()}, {"revision", 1},
                {"user_id", userId}, {"list_id", listId}, {"role", "owner"}, {"can_invite", false},
                {"status", "accepted"}, {"sidebar_position", "a0"}})}},
        {QStringLiteral("task"), JSONValue(tasks)},
        {QStringLiteral("file"), JSONValue(files)},
    };
}

// The size is whatever the caller states, so it can disagree with the real bytes. The uploader is
// a random id that belongs to nobody; a restored file gets the caller instead.
JSONValue file(const QString& id, const QString& taskId, const QString& listId, qint64 size)
{
    return JSONValue::object({{"type", "file"}, {"id", id}, {"revision", 1}, {"task_id", taskId}, {"list_id", listId},
        {"uploader_id", newId()}, {"name", "a.bin"}, {"content_type", "application/octet-stream"},
        {"byte_size", static_cast<long long>(size)}, {"state", "ready"}});
}

// Each broken archive is refused whole: 422, the account and the blob
// folder as they were, no archive left behind.
TEST(Backup, BadArchivesAreRefusedAndChangeNothing)
{
    Account a;
    // A real archive, for the cases that cut one short.
    const QByteArray good = downloadBackup(a.h, a.ann.token).archive;
    const QString me = a.ann.userId;
    const QString list = newId(), t1 = newId(), f1 = newId();
    // The same export in its correct form, used where the flaw lies in the ZIP around it and not
    // in the JSON.
    const QByteArray sound = exportJson(me, ownedList(me, list, {task(t1, list)}));
    const QByteArray blob("blob bytes");
    RawZipEntry badCrc = storedEntry("files/" + f1.toUtf8(), blob);
    // One flipped bit in the stated checksum; the bytes themselves stay right.
    badCrc.crc ^= 0x10;
    // The compressed data holds the JSON and then 8 MiB of spaces, while the entry states the
    // JSON's length alone. A reader that stopped at the stated size would find perfectly good
    // JSON, so the surplus itself has to be noticed.
    RawZipEntry bomb = deflatedEntry("backup.json", sound + QByteArray(8 << 20, ' '));
    bomb.size = static_cast<std::uint64_t>(sound.size());
    RawZipEntry overCap = deflatedEntry("backup.json", sound);
    // Claims 600 MiB for a small entry, so only the stated size is at fault.
    overCap.size = 600ull << 20;
    // 10001 to-dos in one list. Each is valid alone, so this archive is expected to fail as "full"
    // and not as "bad_backup".
    JSONValue::Array tooMany;
    for (int i = 0; i < 10001; ++i)
        tooMany.push_back(task(newId(), list));

    struct Case {
        const char* name;
        QByteArray archive;
        const char* error;
    };
    // Three groups: bytes that are no sound ZIP or have unacceptable entry names, a backup.json
    // that is absent, doubled or wrong inside, and file entries that disagree with their records.
    // In the wrong size case the record states 99 bytes and the entry holds 10. Taking 40 bytes
    // off the end cuts away the ZIP's end record, which is 22 bytes long without a comment.
    const Case cases[] = {
        {"not an archive", QByteArray("{\"lists\": []}"), "bad_backup"},
        {"truncated", good.left(good.size() - 40), "bad_backup"},
        {"truncated in the middle", good.left(good.size() / 2), "bad_backup"},
        {"inflates past its stated size", rawZip({bomb}), "bad_backup"},
        {"states more than the cap", rawZip({overCap}), "bad_backup"},
        {"a climbing name", rawZip({storedEntry("backup.json", sound), storedEntry("../../evil", "x")}), "bad_backup"},
        {"an absolute name", rawZip({storedEntry("backup.json", sound), storedEntry("/etc/evil", "x")}), "bad_backup"},
        {"backup.json twice", rawZip({storedEntry("backup.json", sound), storedEntry("backup.json", sound)}), "bad_backup"},
        {"no backup.json", rawZip({storedEntry("readme.txt", "hello")}), "bad_backup"},
        {"backup.json not JSON", rawZip({storedEntry("backup.json", "{nope")}), "bad_backup"},
        {"not the export form", rawZip({storedEntry("backup.json", R"({"format":"other","version":1})")}), "bad_backup"},
        {"colliding ids", rawZip({storedEntry("backup.json", exportJson(me, ownedList(me, list, {task(t1, list), task(t1, list)})))}), "bad_backup"},
        {"an id shared by two kinds", rawZip({storedEntry("backup.json", exportJson(me, ownedList(me, list, {task(list, list)})))}), "bad_backup"},
        {"a bad value", rawZip({storedEntry("backup.json", exportJson(me, ownedList(me, list, {with(task(t1, list), {{"due_date", "soon"}})})))}), "bad_backup"},
        {"a to-do without a title", rawZip({storedEntry("backup.json", exportJson(me, ownedList(me, list, {with(task(t1, list), {{"title", JSONValue()}})})))}), "bad_backup"},
        {"file bytes failing their CRC",
            rawZip({storedEntry("backup.json", exportJson(me, ownedList(me, list, {task(t1, list)}, {file(f1, t1, list, blob.size())}))), badCrc}),
            "bad_backup"},
        {"file bytes of the wrong size",
            rawZip({storedEntry("backup.json", exportJson(me, ownedList(me, list, {task(t1, list)}, {file(f1, t1, list, 99)}))),
                storedEntry("files/" + f1.toUtf8(), blob)}),
            "bad_backup"},
        {"a list past its limit", rawZip({deflatedEntry("backup.json", exportJson(me, ownedList(me, list, tooMany)))}), "full"},
    };
    // Taken once, before the loop. Every case is measured against the same starting state, so a
    // trace left by one case would fail the later ones too.
    const JSONValue before = records(a.ann);
    const QStringList blobsBefore = filesIn(a.h, QStringLiteral("blobs"));
    for (const Case& c : cases) {
        // Adds the case's name to any failure reported inside this pass.
        SCOPED_TRACE(c.name);
        const HttpResult r = restoreBackup(a.h, a.ann.token, c.archive);
        EXPECT_EQ(r.status, 422) << r.raw.toStdString();
        EXPECT_EQ(textAt(r.body, "error"), QString::fromLatin1(c.error));
        // A sentence the client's toast can end with its full stop.
        const QString message = textAt(r.body, "message");
        EXPECT_TRUE(!message.isEmpty() && message.front().isUpper() && !message.endsWith(QLatin1Char('.'))) << r.raw.toStdString();
        EXPECT_EQ(records(a.ann), before);
        // Records alone would not reveal bytes put in place for a restore that was then refused,
        // so the blobs folder is compared as well.
        EXPECT_EQ(filesIn(a.h, QStringLiteral("blobs")), blobsBefore);
        EXPECT_TRUE(filesIn(a.h, QStringLiteral("backups")).isEmpty());
    }
    // The sound archive of the same form restores.
    const HttpResult r = restoreBackup(a.h, a.ann.token,
        rawZip({storedEntry("backup.json", exportJson(me, ownedList(me, list, {task(t1, list)}, {file(f1, t1, list, blob.size())}))),
            storedEntry("files/" + f1.toUtf8(), blob), storedEntry("readme.txt", "ignored")}));
    // The control for the cases above: with the flaws gone, the hand-made form is accepted, so the
    // refusals came from the flaws. An unknown entry such as readme.txt does no harm.
    ASSERT_EQ(r.status, 200) << r.raw.toStdString();
    EXPECT_EQ(at(at(r.body, "restored"), "files"), JSONValue(1));
}

// Only request heads are sent, never a body, so an answer shows that the server decided without
// waiting for one.
TEST(Backup, RefusedFromTheHead)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    struct Case {
        const char* name;
        QByteArray head;
        int status;
        const char* error;
    };
    // The last case states 4294967297 bytes, one more than 4 GiB, and has a good token, so that
    // the size is what gets it refused.
    const Case cases[] = {
        {"download without a token", backupRequestHead("GET", "nope"), 401, "unauthorized"},
        {"restore without a token", backupRequestHead("POST", "nope", 10), 401, "unauthorized"},
        {"restore past 4 GiB", backupRequestHead("POST", ann.token, (4ll << 30) + 1), 413, "too_large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh connection for each case, so that a body announced but not sent can't disturb
        // the next one.
        RawHttp http(h.server().port());
        http.send(c.head);
        const auto r = http.next();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(textAt(r->json, "error"), QString::fromLatin1(c.error));
    }
    // None of the refusals got as far as leaving a file in the folder.
    EXPECT_TRUE(filesIn(h, QStringLiteral("backups")).isEmpty());
}

// A client that leaves while the archive streams leaves nothing on disk,
// and the server goes on answering.
TEST(Backup, AClientLeavingMidDownloadLeavesNoTemporaryFile)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString taskId = newId();
    ok(ann.createTask(taskId, ann.inboxId(), QStringLiteral("Scan")));
    // 48 MiB is meant to be far more than is read before the client leaves, so the download is
    // still under way at that point.
    attach(h, ann, taskId, QStringLiteral("scan.bin"), QByteArray(48 << 20, 'z'));
    {
        // The connection lives in this block alone; leaving the block closes it and is the
        // client's departure.
        RawHttp http(h.server().port());
        http.send(backupRequestHead("GET", ann.token));
        // Waits for the complete head and more than 1 MiB in all, so the archive is certainly
        // being sent and no longer being built.
        ASSERT_TRUE(spinUntil([&] { return http.pending().contains("\r\n\r\n") && http.pending().size() > (1 << 20); }));
        EXPECT_TRUE(http.pending().startsWith("HTTP/1.1 200"));
    }
    // The server learns of the closed connection in its own time, so the folder is polled and not
    // looked at just once.
    ASSERT_TRUE(spinUntil([&] { return filesIn(h, QStringLiteral("backups")).isEmpty(); }));
    // An ordinary request, to show that the server still answers.
    EXPECT_EQ(ann.rootRevision() > 0, true);
    const Downloaded whole = downloadBackup(h, ann.token);
    EXPECT_EQ(whole.status, 200);
    // The scan is one letter repeated, yet the archive is larger than the scan: the bytes are
    // stored, not compressed. That is what keeps the first download long enough to be interrupted.
    EXPECT_GT(whole.archive.size(), 48 << 20);
    EXPECT_TRUE(filesIn(h, QStringLiteral("backups")).isEmpty());
}

// A disk that fills while an archive is written, on its way out or in,
// fails the request with 500 and keeps none of it; the server goes on
// answering, and with room again the same requests succeed.
TEST(Backup, AFullDiskFailsTheRequestAndKeepsNothing)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString taskId = newId();
    ok(ann.createTask(taskId, ann.inboxId(), QStringLiteral("Scan")));
    // 12 MiB, chosen against the 8 MiB cap below: the scan can't fit in any archive written under
    // it.
    const QByteArray scan(12 << 20, 'z');
    const QString fileId = attach(h, ann, taskId, QStringLiteral("scan.bin"), scan);
    // Made while there is still room, because the restore under the cap needs a complete archive
    // to send.
    const Downloaded before = downloadBackup(h, ann.token);
    ASSERT_EQ(before.status, 200);
    const JSONValue recordsBefore = records(ann);
    {
        // Room for the database and the export, not for the scan's bytes.
        FileSizeCap full(8 << 20);
        // The export fits but the scan doesn't, so the failure comes in the middle of writing,
        // with part of the file already on disk.
        const Downloaded failed = downloadBackup(h, ann.token);
        EXPECT_EQ(failed.status, 500);
        // The helper puts the response body in archive whatever the status, so here it holds the
        // error's JSON.
        const JSONValue body = JSONValue::tryParse(failed.archive).value_or(JSONValue());
        EXPECT_EQ(textAt(body, "error"), QStringLiteral("server_error"));
        EXPECT_FALSE(textAt(body, "message").isEmpty());
        EXPECT_TRUE(filesIn(h, QStringLiteral("backups")).isEmpty());

        // The same limit in the other direction: the incoming archive holds the whole scan and is
        // itself too large to be kept.
        const HttpResult refused = restoreBackup(h, ann.token, before.archive);
        EXPECT_EQ(refused.status, 500) << refused.raw.toStdString();
        EXPECT_EQ(textAt(refused.body, "error"), QStringLiteral("server_error"));
        EXPECT_TRUE(filesIn(h, QStringLiteral("backups")).isEmpty());
        // The server still answers while the cap is in force.
        EXPECT_GT(ann.rootRevision(), 0);
    }
    // Compared once the cap has been lifted; the failed restore must not have left a single
    // record.
    EXPECT_EQ(records(ann), recordsBefore);
    const Downloaded whole = downloadBackup(h, ann.token);
    ASSERT_EQ(whole.status, 200);
    // The failed attempts must not have cost the account its stored file: none is missing, and the
    // next line compares the scan's bytes.
    EXPECT_EQ(whole.missingFiles(), 0);
    EXPECT_EQ(unzipList(whole.archive)[QStringLiteral("files/") + fileId], scan);
    EXPECT_TRUE(filesIn(h, QStringLiteral("backups")).isEmpty());
}

} // namespace
} // namespace tf::server
