#include "app/shell/Account.h"

#include "app/shell/AppHome.h"
#include "core/net/FileAccessError.h"
#include "platform/async/Blocking.h"
#include "platform/keychain/FallbackSecretStore.h"
#include "platform/keychain/MemorySecretStore.h"
#include "platform/keychain/SecretStoreError.h"
#include "testing/app/AppHomeFixture.h"
#include "testing/keychain/RefusingSecretStore.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace tf::testing {
namespace {

using app::Account;
namespace AppHome = app::AppHome;
using Kept = SecretStore::Kept;

const Account alice{QStringLiteral("https://tf.example"), QStringLiteral("alice@example.com"), QStringLiteral("tok-1"),
    QStringLiteral("u-alice")};
const QByteArray aliceFile = R"({"email":"alice@example.com","server":"https://tf.example","userID":"u-alice"})";

constexpr auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Owner, group and others; the "user" flags repeat one of them.
QFileDevice::Permissions modeOf(const QString& path)
{
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

class AccountTest : public AppHomeFixture {
protected:
    std::optional<Account> load() { return blockOn(Account::load(secrets)); }

    MemorySecretStore secrets;
};

TEST_F(AccountTest, SaveKeepsTheTokenInTheSecretStoreAndTheRestInACompactOwnerOnlyFile)
{
    useHome(QStringLiteral("a/b/home"));
    EXPECT_EQ(blockOn(alice.save(secrets)), Kept::stored);

    EXPECT_EQ(bytes(AppHome::accountFile()), aliceFile);
    EXPECT_EQ(secrets.find(alice.tokenItem()), alice.token);
    EXPECT_EQ(modeOf(home), ownerOnlyFile | QFileDevice::ExeOwner);
    EXPECT_EQ(modeOf(path(AppHome::accountFile())), ownerOnlyFile);
    EXPECT_EQ(load(), alice);
}

TEST_F(AccountTest, AnEarlierVersionsFileLoadsAndItsTokenMovesIntoTheSecretStore)
{
    put(AppHome::accountFile(),
        R"({"server":"https://tf.example","email":"alice@example.com","token":"tok-1","userID":"u-alice"})");
    EXPECT_EQ(load(), alice);
    EXPECT_EQ(secrets.find(alice.tokenItem()), alice.token);
    EXPECT_EQ(bytes(AppHome::accountFile()), aliceFile);
    EXPECT_EQ(load(), alice);
}

TEST_F(AccountTest, AnEarlierVersionsFileKeepsItsTokenWhileTheStoreHoldsItOnlyForTheSession)
{
    const QByteArray legacy =
        R"({"server":"https://tf.example","email":"alice@example.com","token":"tok-1","userID":"u-alice"})";
    put(AppHome::accountFile(), legacy);
    RefusingSecretStore locked(SecretStoreError::Reason::locked);
    FallbackSecretStore store(locked);
    EXPECT_EQ(blockOn(Account::load(store)), alice);
    EXPECT_EQ(bytes(AppHome::accountFile()), legacy);
}

TEST_F(AccountTest, AnythingButThreeTextsAndATokenIsNoAccountAndTheFileStays)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        bool tokenStored = true;
    };
    const Case cases[] = {
        {"no file", std::nullopt},
        {"empty", ""},
        {"not JSON", "server=https://tf.example"},
        {"invalid UTF-8", "{\"server\":\"\xff\",\"email\":\"a\",\"userID\":\"u-alice\"}"},
        {"an array", R"(["https://tf.example","alice@example.com","u-alice"])"},
        {"no email", R"({"server":"https://tf.example","userID":"u-alice"})"},
        {"email a number", R"({"server":"https://tf.example","email":7,"userID":"u-alice"})"},
        {"user id null", R"({"server":"https://tf.example","email":"alice@example.com","userID":null})"},
        {"no token anywhere", aliceFile, false},
        {"an empty token and none stored",
            R"({"server":"https://tf.example","email":"alice@example.com","token":"","userID":"u-alice"})", false},
    };
    for (const Case& c : cases) {
        QFile::remove(path(AppHome::accountFile()));
        if (c.file) {
            put(AppHome::accountFile(), *c.file);
        }
        MemorySecretStore store;
        if (c.tokenStored) {
            store.put(alice.tokenItem(), alice.token);
        }
        EXPECT_EQ(blockOn(Account::load(store)), std::nullopt) << c.name;
        EXPECT_EQ(bytes(AppHome::accountFile()), c.file) << c.name;
    }
}

TEST_F(AccountTest, AnUnreadableSecretStoreIsNoAccount)
{
    put(AppHome::accountFile(), aliceFile);
    RefusingSecretStore absent(SecretStoreError::Reason::absent);
    EXPECT_EQ(blockOn(Account::load(absent)), std::nullopt);
}

TEST_F(AccountTest, AnExtraMemberLoadsAndIsGoneAfterTheNextSave)
{
    put(AppHome::accountFile(),
        R"({"server":"https://tf.example","email":"alice@example.com","userID":"u-alice","theme":"Notes"})");
    secrets.put(alice.tokenItem(), alice.token);
    const std::optional<Account> loaded = load();
    ASSERT_EQ(loaded, alice);
    blockOn(loaded->save(secrets));
    EXPECT_EQ(bytes(AppHome::accountFile()), aliceFile);
}

TEST_F(AccountTest, AFailedSaveThrowsAndLeavesTheEarlierFileWhole)
{
    put(AppHome::accountFile(), aliceFile);
    Account bob{QStringLiteral("https://tf.example"), QStringLiteral("bob@example.com"), QStringLiteral("tok-2"),
        QStringLiteral("u-bob")};

    RefusingSecretStore refusing(SecretStoreError::Reason::refused);
    EXPECT_THROW(blockOn(bob.save(refusing)), SecretStoreError);
    EXPECT_EQ(bytes(AppHome::accountFile()), aliceFile);

    // The account file cannot be replaced: a folder stands in its way.
    useHome(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(path(AppHome::accountFile())));
    EXPECT_THROW(blockOn(bob.save(secrets)), FileAccessError);
    EXPECT_TRUE(QFileInfo(path(AppHome::accountFile())).isDir());

    // The home cannot be made: a file stands where a folder should be.
    put(QStringLiteral("file"), "x");
    useHome(QStringLiteral("blocked/file/home"));
    EXPECT_THROW(blockOn(bob.save(secrets)), FileAccessError);
}

TEST_F(AccountTest, ASaveWithoutASecretStoreKeepsTheTokenForThisSessionOnly)
{
    RefusingSecretStore absent(SecretStoreError::Reason::absent);
    FallbackSecretStore store(absent);
    EXPECT_EQ(blockOn(alice.save(store)), Kept::thisSessionOnly);
    EXPECT_EQ(bytes(AppHome::accountFile()), aliceFile);
    EXPECT_EQ(blockOn(Account::load(store)), alice);
    // The next start has no memory of it.
    EXPECT_EQ(blockOn(Account::load(absent)), std::nullopt);
}

TEST_F(AccountTest, SignOutRemovesTheTokenAndOurEntriesButLeavesOtherFilesAndTheirFolder)
{
    blockOn(alice.save(secrets));
    const SecretStore::Key other{QStringLiteral("u-carol"), QStringLiteral("https://tf.example")};
    secrets.put(other, QStringLiteral("tok-3"));
    for (const QString& name : AppHome::knownFiles()) {
        if (name != AppHome::accountFile()) {
            put(name, "x");
        }
    }
    put(AppHome::uploadFolder() + QStringLiteral("/tf-snapshot-1-page.json"), "x");
    put(QStringLiteral("notes.txt"), "mine");

    blockOn(app::removeAppHome(secrets));
    EXPECT_EQ(secrets.find(alice.tokenItem()), std::nullopt);
    EXPECT_EQ(secrets.find(other), QStringLiteral("tok-3"));
    for (const QString& name : AppHome::knownFiles() + QStringList{AppHome::uploadFolder()}) {
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    }
    EXPECT_EQ(bytes(QStringLiteral("notes.txt")), QByteArray("mine"));
    EXPECT_EQ(load(), std::nullopt);

    QFile::remove(path(QStringLiteral("notes.txt")));
    blockOn(alice.save(secrets));
    put(AppHome::storeFile(), "x");
    blockOn(app::removeAppHome(secrets));
    EXPECT_FALSE(QFileInfo::exists(home));
    EXPECT_EQ(secrets.find(alice.tokenItem()), std::nullopt);
    // A home that is already gone is no failure.
    blockOn(app::removeAppHome(secrets));
}

TEST_F(AccountTest, TheHomeIsTheEnvironmentsFolderFromTheCurrentOneElseTheDataFolder)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    qputenv("TF_APP_HOME", "rel/home");
    EXPECT_EQ(app::appHomeDirectory(), root.filePath(QStringLiteral("rel/home")));
    QDir::setCurrent(saved);
    qputenv("TF_APP_HOME", home.toUtf8());
    EXPECT_EQ(app::appHomeDirectory(), home);
    for (const char* unset : std::initializer_list<const char*>{"", nullptr}) {
        if (unset) {
            qputenv("TF_APP_HOME", unset);
        } else {
            qunsetenv("TF_APP_HOME");
        }
        EXPECT_EQ(app::appHomeDirectory(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tallyforge/home"));
    }
    EXPECT_FALSE(QFileInfo::exists(home));
}

} // namespace
} // namespace tf::testing
