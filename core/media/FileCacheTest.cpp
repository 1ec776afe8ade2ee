#include "core/media/FileCache.h"

#include "core/model/values/EngineError.h"
#include "core/net/FileAccessError.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "testing/media/PageServer.h"
#include "testing/sync/SyncEngineFixture.h"
#include "testing/themes/EventsUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tf {
namespace {

using testing::PageServer;

FileRecord fileNamed(const QString& id, const QString& name)
{
    FileRecord f;
    f.id = id;
    f.name = name;
    return f;
}

// An unreadable or missing file gives empty bytes, so the tests compare with contents that are not
// empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists whatever is neither .txt nor .png, the endings these tests use for finished copies. The
// Hidden flag is needed because partial files begin with a dot, which the iterator would otherwise
// pass over.
QStringList partialFiles(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".txt")) && !path.endsWith(QLatin1String(".png")))
            found << path;
    }
    return found;
}

bool isNotFound(const std::exception_ptr& error, const QString& id)
{
    try {
        std::rethrow_exception(error);
    } catch (const EngineError& e) {
        return e.kind() == EngineError::Kind::NotFound && e.text() == id;
    } catch (...) {
        return false;
    }
}

class FileCacheTest : public testing::SyncEngineFixture {
protected:
    QTemporaryDir dir;
    PageServer web;
    // Declared after dir, since members are initialised in order and this one uses its path.
    std::shared_ptr<FileCache> cache = FileCache::create(dir.path());

    // Scripts the first of the two steps of a download: the request for the file's id is answered
    // with an address on the page server.
    void answerAddress(const QString& id, const QString& path)
    {
        server->answer(QStringLiteral("GET"), QStringLiteral("/files/%1/download").arg(id),
                       JSONValue::object({{"url", web.address(path)}}));
    }
    int addressRequests() const
    {
        return int(std::count_if(server->requests.begin(), server->requests.end(),
                                 [](const FakeTransport::Request& r) { return r.path.endsWith("/download"); }));
    }
};

TEST_F(FileCacheTest, FilesAreKeptByIdUnderTheirNameWithSlashesMadeHyphens)
{
    // Both files carry the same name and differ in id, so with a key made from the name alone the
    // second would be served the first one's bytes.
    web.page("/one", "first");
    web.page("/two", "second");
    answerAddress("f1", "/one");
    answerAddress("f2", "/two");
    const QString one = blockOn(cache->file(fileNamed("f1", "notes/2024.txt"), *engine));
    const QString two = blockOn(cache->file(fileNamed("f2", "notes/2024.txt"), *engine));
    EXPECT_EQ(one, QDir(dir.path()).filePath("files/f1/notes-2024.txt"));
    EXPECT_EQ(two, QDir(dir.path()).filePath("files/f2/notes-2024.txt"));
    EXPECT_EQ(contents(one), QByteArray("first"));
    EXPECT_EQ(contents(two), QByteArray("second"));
    EXPECT_EQ(cache->cachedFile(fileNamed("f1", "notes/2024.txt")), one);
    // f3 was never downloaded; a copy of the same name under another id must not count.
    EXPECT_EQ(cache->cachedFile(fileNamed("f3", "notes/2024.txt")), std::nullopt);
}

TEST_F(FileCacheTest, AHitNeedsNoNetworkEvenOffline)
{
    web.page("/one", "bytes");
    answerAddress("f1", "/one");
    const FileRecord f = fileNamed("f1", "a.txt");
    const QString first = blockOn(cache->file(f, *engine));
    engine->setOffline(true);
    EXPECT_EQ(blockOn(cache->file(f, *engine)), first);
    // Both counts stay at one: the second call asked neither for an address nor for the page.
    EXPECT_EQ(addressRequests(), 1);
    EXPECT_EQ(web.count("/one"), 1);

    const FileRecord missing = fileNamed("f9", "b.txt");
    try {
        blockOn(cache->file(missing, *engine));
        ADD_FAILURE() << "an uncached file offline has no address";
    } catch (const EngineError& e) {
        // The engine's own error comes through unchanged; for pictures, being offline shows as
        // NotFound instead.
        EXPECT_EQ(e.kind(), EngineError::Kind::Offline);
    }
}

TEST_F(FileCacheTest, ConcurrentCallersShareOneAddressRequestAndOneDownload)
{
    // The page is held back until release, so all three callers are waiting on the same load
    // before it can finish.
    web.serve("/slow", {200, "shared", {}, PageServer::Body::whole, true});
    answerAddress("f1", "/slow");
    const FileRecord f = fileNamed("f1", "a.txt");
    std::vector<std::shared_ptr<TaskProbe<QString>>> callers;
    for (int i = 0; i < 3; ++i)
        callers.push_back(TaskProbe<QString>::start(cache->file(f, *engine)));
    ASSERT_TRUE(testing::eventsUntil([&] { return web.open() == 1; }));
    EXPECT_TRUE(cache->isLoading("files/f1/a.txt"));
    web.release();
    ASSERT_TRUE(testing::eventsUntil([&] {
        return std::all_of(callers.begin(), callers.end(), [](const auto& c) { return c->done(); });
    }));
    for (const auto& c : callers)
        EXPECT_EQ(c->value(), QDir(dir.path()).filePath("files/f1/a.txt"));
    // One address and one page for three callers: the first started the load and the other two
    // joined it.
    EXPECT_EQ(addressRequests(), 1);
    EXPECT_EQ(web.count("/slow"), 1);
    // The load is removed before its callers are told, so none of them can still see it as
    // running.
    EXPECT_FALSE(cache->isLoading("files/f1/a.txt"));
}

TEST_F(FileCacheTest, AFailedDownloadReachesEveryCallerLeavesNothingAndIsTriedAgain)
{
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        web.serve("/bad", {status, "no", {}, PageServer::Body::whole, true});
        // Each status gets its own id, f404 and f500, because the retry at the end of a round
        // leaves a copy on disk that would be a hit in the next.
        const QString id = QStringLiteral("f%1").arg(status);
        answerAddress(id, "/bad");
        const FileRecord f = fileNamed(id, "a.txt");
        std::vector<std::shared_ptr<TaskProbe<QString>>> callers;
        for (int i = 0; i < 3; ++i)
            callers.push_back(TaskProbe<QString>::start(cache->file(f, *engine)));
        ASSERT_TRUE(testing::eventsUntil([&] { return web.open() == 1; }));
        web.release();
        ASSERT_TRUE(testing::eventsUntil([&] {
            return std::all_of(callers.begin(), callers.end(), [](const auto& c) { return c->done(); });
        }));
        // The text is "bad", from the page's address, and not the file's id: the download's error
        // is passed on as it is, to every caller alike.
        for (const auto& c : callers)
            EXPECT_TRUE(isNotFound(c->error(), "bad"));
        EXPECT_EQ(cache->cachedFile(f), std::nullopt);
        EXPECT_EQ(partialFiles(dir.path()), QStringList());

        // The same file is asked for again with a working page; success shows that the earlier
        // failure was not remembered.
        web.page("/bad", "fine now");
        answerAddress(id, "/bad");
        EXPECT_EQ(contents(blockOn(cache->file(f, *engine))), QByteArray("fine now"));
    }
}

TEST_F(FileCacheTest, UnusableKeysAreNeverUsed)
{
    struct Case {
        const char* id;
        QString name;
    };
    // Every pair makes a key with a bad part: an empty id gives "files//a.txt", an empty name
    // "files/f1/", and the last name has a NUL inside.
    const Case files[] = {
        {"f1", ".."}, {"f1", "."}, {"f1", ""}, {"", "a.txt"}, {"..", "a.txt"}, {"f1", QString("a") + QChar(0) + "b"},
    };
    for (const Case& c : files) {
        SCOPED_TRACE(c.name.toStdString() + " in " + c.id);
        const FileRecord f = fileNamed(QString::fromLatin1(c.id), c.name);
        EXPECT_EQ(FileCache::fileKey(f), std::nullopt);
        EXPECT_EQ(cache->cachedFile(f), std::nullopt);
        try {
            blockOn(cache->file(f, *engine));
            ADD_FAILURE() << "used";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), EngineError::Kind::NotFound);
            // Here the error carries the file's id, as it comes from the key check and not from a
            // download.
            EXPECT_EQ(e.text(), f.id);
        }
    }
    // ".." after the slash change is "-..", a plain name.
    EXPECT_EQ(FileCache::fileKey(fileNamed("f1", "../x")), QStringLiteral("files/f1/..-x"));

    // Picture keys are used as they stand, with no change of slashes, so any bad part makes the
    // key unusable; for a picture that means none rather than an error.
    for (const char* key : {"/etc/passwd", "a/../b", "a//b", "./a", "a/", "..", "a/."}) {
        SCOPED_TRACE(key);
        UserRecord user = testing::makeUser("u-bob");
        user.avatarKey = QString::fromLatin1(key);
        EXPECT_EQ(cache->cachedAvatar(user), std::nullopt);
        EXPECT_EQ(blockOn(cache->avatar(user, *engine)), std::nullopt);
    }
    // Covers both loops: an unusable key is turned away before the engine is asked for anything.
    EXPECT_TRUE(server->requests.empty());
}

TEST_F(FileCacheTest, ServerAddressesMustBeWebAddresses)
{
    // Two addresses have a scheme other than http or https, and the last has none. The same file
    // can serve for all three, since a failed load leaves neither a copy nor an entry behind.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not an address"}) {
        SCOPED_TRACE(url);
        server->answer("GET", "/files/f1/download", JSONValue::object({{"url", QString::fromLatin1(url)}}));
        try {
            blockOn(cache->file(fileNamed("f1", "a.txt"), *engine));
            ADD_FAILURE() << "fetched";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), EngineError::Kind::NotFound);
        }
    }
}

TEST_F(FileCacheTest, PlacingReplacesAnOldCopyOnlyOnceTheNewOneIsComplete)
{
    const QString destination = QDir(dir.path()).filePath("files/f1/a.txt");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(destination).absolutePath()));
    {
        QFile old(destination);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old copy");
    }
    // Writes half of the data and then throws, like a connection lost midway.
    const auto failing = [](QString partial) -> QCoro::Task<void> {
        QFile part(partial);
        part.open(QIODevice::WriteOnly);
        part.write("half");
        part.close();
        throw std::runtime_error("cut off");
        // Never reached, but without a co_return in the body the lambda would not be a coroutine.
        co_return;
    };
    EXPECT_THROW(blockOn(FileCache::place(destination, failing)), std::runtime_error);
    EXPECT_EQ(contents(destination), QByteArray("old copy"));
    EXPECT_EQ(partialFiles(dir.path()), QStringList());

    QString seenPartial;
    const auto writing = [&seenPartial](QString partial) -> QCoro::Task<void> {
        seenPartial = partial;
        QFile part(partial);
        part.open(QIODevice::WriteOnly);
        // The file is closed, and its bytes flushed, when the coroutine's locals are destroyed,
        // which happens before place goes on to the rename.
        part.write("new copy");
        co_return;
    };
    EXPECT_EQ(blockOn(FileCache::place(destination, writing)), destination);
    EXPECT_EQ(contents(destination), QByteArray("new copy"));
    EXPECT_TRUE(QFileInfo(seenPartial).fileName().startsWith('.'));
    EXPECT_TRUE(seenPartial.endsWith(".partial"));
    // Both must share a folder, or the rename might cross file systems and could no longer replace
    // the old copy in one step.
    EXPECT_EQ(QFileInfo(seenPartial).absolutePath(), QFileInfo(destination).absolutePath());
    EXPECT_EQ(partialFiles(dir.path()), QStringList());
}

TEST_F(FileCacheTest, PicturesOfPeople)
{
    UserRecord bob = testing::makeUser("u-bob");
    EXPECT_EQ(blockOn(cache->avatar(bob, *engine)), std::nullopt) << "no picture key";
    EXPECT_TRUE(server->requests.empty());

    bob.avatarKey = QStringLiteral("avatars/u-bob/1.png");
    // The picture key alone is not enough: the address is looked up for a person in the engine's
    // store, so bob has to be there.
    put(bob);
    engine->setOffline(true);
    try {
        blockOn(cache->avatar(bob, *engine));
        ADD_FAILURE() << "no address offline";
    } catch (const EngineError& e) {
        // Offline there is simply no address, which the cache reports as NotFound with the
        // person's id, and no request goes out.
        EXPECT_EQ(e.kind(), EngineError::Kind::NotFound);
        EXPECT_EQ(e.text(), bob.id);
    }
    EXPECT_TRUE(server->requests.empty());

    engine->setOffline(false);
    web.page("/pic", "png");
    server->answer("GET", "/users/u-bob/avatar", JSONValue::object({{"url", web.address("/pic")}}));
    const std::optional<QString> picture = blockOn(cache->avatar(bob, *engine));
    ASSERT_TRUE(picture);
    // The picture key itself is the path below the cache folder, without the "files" prefix that
    // attachments have.
    EXPECT_EQ(*picture, QDir(dir.path()).filePath("avatars/u-bob/1.png"));
    EXPECT_EQ(cache->cachedAvatar(bob), picture);
    EXPECT_EQ(contents(*picture), QByteArray("png"));
}

} // namespace
} // namespace tf
