/*
 * Checks the server key from two sides. The first test drives a running server through an upload
 * and a sign-in, then looks at the stored code hash and the permissions of what was written to
 * disk. The second calls loadOrCreate directly on an empty folder, again on the same folder, and
 * once more after spoiling the file.
 */
#include "server/auth/ServerKey.h"

#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "server/auth/Secrets.h"
#include "testing/server/SyncTestClient.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

constexpr QFileDevice::Permissions ownerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Folders also need the execute bit to be entered. The tests compare for equality, so a permission
// for group or others fails them.
constexpr QFileDevice::Permissions ownerFolder = ownerFile | QFileDevice::ExeOwner;

QFileDevice::Permissions modeOf(const QString& path)
{
    // The user bits also show as "Owner" ones; only the owner's are compared.
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST(ServerKey, CodesAreHashedUnderTheKeyAndEverythingIsOwnerOnly)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const JSONValue task = at(ann.createTask(newId(), ann.inboxId(), QStringLiteral("Scan")).body, "object");
    const QString fileId = newId();
    const HttpResult announced = ann.post(QStringLiteral("/files"),
        JSONValue::object({{"id", fileId}, {"revision", 0}, {"task_id", textAt(task, "id")}, {"name", "a.txt"},
            {"content_type", "text/plain"}, {"byte_size", 5}, {"state", "pending"}}));
    // The announced address is absolute, while request takes a path, so the base is cut off.
    const QString upload = textAt(announced.body, "upload_url").mid(h.base().size());
    ASSERT_EQ(h.request(QStringLiteral("PUT"), upload, "hello").status, 200);

    h.post(QStringLiteral("/api/sign_in"), JSONValue::object({{"email", "bo@example.org"}}));
    const QString code = h.lastMail().section(QStringLiteral("code is "), 1).left(6);
    const QDir data(h.dataDir());
    sql::Database db(data.filePath(QStringLiteral("server.sqlite")));
    const QString stored = db.read([](sql::Handle& handle) {
        return *handle.scalar(QStringLiteral("SELECT code_hash FROM codes WHERE email = 'bo@example.org'"))->text();
    });
    // Must return the key the server already uses; a newly made one would not reproduce the stored
    // hash.
    const QByteArray key = ServerKey::loadOrCreate(h.dataDir());
    EXPECT_EQ(stored, Secrets::keyedHash(key, QStringLiteral("sign_in"), QStringLiteral("bo@example.org"), code));
    // The same joined bytes without the key must give another hash. The length is explicit because
    // the text contains NULs, where a plain C string would end: 7 + 1 + 14 + 1 = 23.
    EXPECT_NE(stored, Secrets::hash(QByteArray("sign_in\0bo@example.org\0", 23) + code.toUtf8()));

    EXPECT_EQ(modeOf(h.dataDir()), ownerFolder);
    for (const char* folder : {"blobs", "outbox"})
        EXPECT_EQ(modeOf(data.filePath(QString::fromLatin1(folder))), ownerFolder) << folder;
    QStringList files{data.filePath(QStringLiteral("server.sqlite")), data.filePath(QStringLiteral("server.key")),
        data.filePath(QStringLiteral("blobs/") + fileId)};
    // The sign-in mail was written here, and mails hold the plain code, so they are checked as
    // well.
    const QDir outbox(data.filePath(QStringLiteral("outbox")));
    for (const QString& mail : outbox.entryList(QDir::Files))
        files << outbox.filePath(mail);
    for (const QString& path : files)
        EXPECT_EQ(modeOf(path), ownerFile) << path.toStdString();
}

TEST(ServerKey, KeptAcrossStartsAndRefusedWhenDamaged)
{
    QTemporaryDir dir;
    const QByteArray key = ServerKey::loadOrCreate(dir.path());
    EXPECT_EQ(key.size(), ServerKey::keyBytes);
    EXPECT_EQ(ServerKey::loadOrCreate(dir.path()), key);
    QFile file(QDir(dir.path()).filePath(QStringLiteral("server.key")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only "a" and "e" are hex digits here, so this decodes to one byte instead of 32 and is
    // refused.
    file.write("not a key");
    file.close();
    EXPECT_THROW(ServerKey::loadOrCreate(dir.path()), ServerKeyError);
}

} // namespace
} // namespace tf::server
