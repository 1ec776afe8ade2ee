/*
 * Drives importFiles through a real engine against two scripted servers: `server` answers the
 * engine's own requests and `backupServer` takes the restore's upload. Tests write small files
 * into a temporary folder, import them with run(), and check the result and the requests the two
 * servers recorded. Because requests are kept, a test can also show that a failed import sent
 * nothing, or that a sync round followed a good one.
 */
#include "core/handoff/FileImport.h"

#include "core/model/values/EngineError.h"
#include "core/net/FileAccessError.h"
#include "platform/async/Blocking.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/sync/SyncEngineFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
using handoff::ImportSource;
using Request = FakeTransport::Request;

const ImportSource& source(const char* id)
{
    // An id that isn't in the catalogue throws, so a mistyped id fails the test at once. A test
    // that wants an unknown id builds its own ImportSource.
    for (const ImportSource& s : ImportSource::all())
        if (s.id == QLatin1String(id))
            return s;
    throw std::runtime_error("no such source");
}

class FileImportTest : public SyncEngineFixture {
protected:
    QTemporaryDir folder;
    ScriptedHttpServer backupServer;

    void SetUp() override
    {
        // Lets the sync round after an import succeed: "/root" reports no change, and any other
        // request without an answer of its own gets an empty object.
        server->fallback = [](const Request& r) {
            return r.path == QLatin1String("/root") ? JSONValue::object({{"unchanged", true}}) : JSONValue::Object{};
        };
    }

    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    handoff::ImportResult run(const ImportSource& s, const QStringList& files)
    {
        // The address and token matter just for the own backup. They are passed for every source,
        // as a caller of importFiles has to.
        return blockOn(handoff::importFiles(*engine, s, files, backupServer.url(), QStringLiteral("tok-9")));
    }

    std::vector<Request> imports() const
    {
        std::vector<Request> out;
        // Keeps the order of arrival and leaves out the engine's sync requests, so the size is the
        // number of imports sent.
        for (const Request& r : server->requests)
            if (r.path.startsWith(QLatin1String("/import/")))
                out.push_back(r);
        return out;
    }

    bool walked() const
    {
        // A request for "/root" is the sign that a sync round with a walk took place.
        return std::any_of(server->requests.begin(), server->requests.end(),
                           [](const Request& r) { return r.path == QLatin1String("/root"); });
    }
};

TEST_F(FileImportTest, TheCatalogueAsTheChooserListsIt)
{
    const std::vector<ImportSource> expected{
        {"tallyforge", "Tallyforge backup (.tfbackup)", {"tfbackup", "zip"}, false},
        {"vellumtask", "Vellumtask backup (JSON)", {"json"}, false},
        {"todoist", "Todoist (CSV, one per project)", {"csv"}, true},
        {"ticktick", "TickTick backup (CSV)", {"csv"}, false},
        {"things", "Things (JSON)", {"json"}, false},
    };
    EXPECT_EQ(ImportSource::all(), expected);
    EXPECT_EQ(ImportSource::explanation(),
              QStringLiteral("Notes (on the to-do's page), subtasks, dates, repeats and upcoming reminders come along where "
                             "the app exports them. Importing twice makes two copies."));
}

TEST_F(FileImportTest, OfflineComesFirstThenTheEmptyList)
{
    // This file is never created. Reading it would raise a FileAccessError, so getting the offline
    // error shows that the connection is checked before any file is opened.
    const QString missing = folder.filePath(QStringLiteral("gone.csv"));
    struct Case {
        const char* name;
        bool offline;
        QStringList files;
        EngineError error;
    };
    const Case cases[] = {
        {"offline, no file", true, {}, EngineError::offline()},
        {"offline, unreadable file", true, {missing}, EngineError::offline()},
        {"no file", false, {}, EngineError::invalid(QStringLiteral("Choose the exported file first."))},
    };
    for (const Case& c : cases) {
        engine->setOffline(c.offline);
        // Every source is tried, since the two checks stand before the choice by id and must hold
        // for all of them.
        for (const ImportSource& s : ImportSource::all()) {
            try {
                run(s, c.files);
                // Reached only when run() returns normally, which would mean that the import went
                // ahead.
                ADD_FAILURE() << c.name;
            } catch (const EngineError& error) {
                EXPECT_EQ(error, c.error) << c.name << " " << s.id.toStdString();
            }
        }
    }
    // Neither server heard anything in any of the cases, the one for backups included.
    EXPECT_TRUE(server->requests.empty());
    EXPECT_TRUE(backupServer.requests.empty());
}

TEST_F(FileImportTest, AGenericSourceSendsEveryFileInOneRequestInOrder)
{
    const QString inbox = file(QStringLiteral("Inbox.csv"), "TYPE,CONTENT\ntask,Buy milk\n");
    // The name has a dash outside ASCII and the content holds é as the two bytes c3 a9. Both must
    // arrive as proper text, as the expected body below spells out.
    const QString work = file(QStringLiteral("Work – Q3.csv"), "TYPE,CONTENT\ntask,Ship caf\xc3\xa9\n");
    server->answer(QStringLiteral("POST"), QStringLiteral("/import/todoist"),
                   JSONValue::object({{"lists", 2}, {"tasks", 30}}));
    const handoff::ImportResult result = run(source("todoist"), {inbox, work});
    EXPECT_EQ(result.summary(), QStringLiteral("Imported 2 lists and 30 to-dos."));
    // Two files, one request: the counts in the answer, 2 and 30, are for both together.
    ASSERT_EQ(imports().size(), 1u);
    EXPECT_EQ(imports()[0].body,
              JSONValue::object({{"files", JSONValue::array({
                  JSONValue::object({{"name", "Inbox.csv"}, {"content", "TYPE,CONTENT\ntask,Buy milk\n"}}),
                  JSONValue::object({{"name", QStringLiteral("Work – Q3.csv")}, {"content", QStringLiteral("TYPE,CONTENT\ntask,Ship café\n")}}),
              })}}));
    EXPECT_TRUE(walked());
}

TEST_F(FileImportTest, AnUnknownIdGoesTheGenericWayAsOneSegment)
{
    server->answer(QStringLiteral("POST"), QString(), JSONValue::object({{"lists", 1}, {"tasks", 1}}));
    // The id holds a slash and a question mark, which would otherwise split the path or start a
    // query. Encoded as %2F and %3F, they leave the id a single segment after "/import/".
    const handoff::ImportResult result = run(ImportSource{"notes/app?x", "Other", {"txt"}, false},
                                    {file(QStringLiteral("a.txt"), "one")});
    EXPECT_EQ(result.summary(), QStringLiteral("Imported 1 list and 1 to-do."));
    ASSERT_EQ(imports().size(), 1u);
    EXPECT_EQ(imports()[0].path, QStringLiteral("/import/notes%2Fapp%3Fx"));
}

TEST_F(FileImportTest, AnUnreadableOrNonUtf8FileSendsNothing)
{
    const QString good = file(QStringLiteral("good.csv"), "a,b\n");
    // The byte e9 opens a longer sequence in UTF-8, and a line break can't continue it, so the
    // file is not valid text.
    const QString latin1 = file(QStringLiteral("latin1.csv"), "caf\xe9\n");
    const QString missing = folder.filePath(QStringLiteral("missing.csv"));
    // The good file comes first in both lists. An importer that sent files as it read them would
    // have sent that one before it failed.
    for (const QStringList& files : {QStringList{good, latin1}, QStringList{good, missing}}) {
        EXPECT_THROW(run(source("todoist"), files), FileAccessError);
    }
    // This source takes raw bytes and has no text check, but a file that can't be opened still
    // throws.
    EXPECT_THROW(run(source("vellumtask"), {missing}), FileAccessError);
    EXPECT_TRUE(imports().empty());
}

TEST_F(FileImportTest, TheOlderServicesBackupSendsOnlyTheFirstFile)
{
    server->answer(QStringLiteral("POST"), QStringLiteral("/import/vellumtask"), JSONValue::object({{"lists", 0}, {"tasks", 1}}));
    // The second file isn't JSON, so any use of it would show. The body below is the first file's
    // content alone.
    const handoff::ImportResult result = run(source("vellumtask"),
        {file(QStringLiteral("backup.json"), R"({"lists":[]})"), file(QStringLiteral("other.json"), "not json")});
    EXPECT_EQ(result.summary(), QStringLiteral("Imported 0 lists and 1 to-do."));
    ASSERT_EQ(imports().size(), 1u);
    EXPECT_EQ(imports()[0].body, JSONValue::object({{"lists", JSONValue::array({})}}));
}

TEST_F(FileImportTest, TheOwnBackupRestoresOnlyTheFirstFileThenWalks)
{
    // The reply gives five numbers. In the expected value further down, the third number, 0, and
    // the closing nullopt are for fields the reply doesn't mention.
    backupServer.replyAlways({200, R"({"restored":{"lists":2,"tasks":31,"notes":3,"comments":0,"files":1}})"});
    const handoff::ImportResult result = run(source("tallyforge"),
        {file(QStringLiteral("first.tfbackup"), "PK first"), file(QStringLiteral("second.tfbackup"), "PK second")});
    ASSERT_EQ(backupServer.requests.size(), 1u);
    // The bytes go up unchanged, without being decoded, and "PK second" is not sent at all.
    EXPECT_EQ(backupServer.requests[0].body, QByteArray("PK first"));
    EXPECT_EQ(backupServer.requests[0].headers.at("authorization"), QByteArray("Bearer tok-9"));
    EXPECT_EQ(result, (handoff::ImportResult{Backup::Restored{2, 31, 0, 3, 0, 1, std::nullopt}}));
    EXPECT_EQ(result.summary(), QStringLiteral("Restored 2 lists, 31 to-dos, 3 notes, 0 comments and 1 files."));
    EXPECT_TRUE(walked());
}

TEST_F(FileImportTest, ARestoreWhoseRoundFailsThrowsTheRoundsError)
{
    backupServer.replyAlways({200, R"({"restored":{"lists":1}})"});
    // The fallback would answer "/root" with success, so it is removed to let the 503 through.
    server->fallback = nullptr;
    server->answerStatus(QStringLiteral("GET"), QStringLiteral("/root"), 503, JSONValue::object({{"error", "unavailable"}}));
    try {
        run(source("tallyforge"), {file(QStringLiteral("b.tfbackup"), "PK")});
        ADD_FAILURE() << "the restore's round failed silently";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 503);
    }
    // The upload went out before the round failed, and it isn't repeated. The caller sees the
    // round's error although the restore was accepted.
    EXPECT_EQ(backupServer.requests.size(), 1u);
}

TEST(ImportResultSummary, SingularAndPlural)
{
    // Each count picks its own ending, and only 1 is singular: 0 and 1 give "0 lists and 1 to-do".
    const std::tuple<std::int64_t, std::int64_t, const char*> cases[] = {
        {1, 12, "Imported 1 list and 12 to-dos."},
        {0, 1, "Imported 0 lists and 1 to-do."},
        {1, 1, "Imported 1 list and 1 to-do."},
        {2, 0, "Imported 2 lists and 0 to-dos."},
    };
    for (const auto& [lists, tasks, text] : cases)
        EXPECT_EQ((handoff::ImportResult{ImportCounts{lists, tasks}}).summary(), QString::fromUtf8(text));
}

} // namespace
} // namespace tf
