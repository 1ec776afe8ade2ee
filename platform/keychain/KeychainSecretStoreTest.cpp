#include "platform/keychain/KeychainSecretStore.h"

#include "platform/async/Blocking.h"
#include "platform/keychain/SecretStoreError.h"
#include "testing/keychain/PrivateSecretService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

// GLib names a field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace tf::testing {
namespace {

const SecretStore::Key kAlice{QStringLiteral("u-alice"), QStringLiteral("https://tf.example")};
const SecretStore::Key aliceElsewhere{QStringLiteral("u-alice"), QStringLiteral("http://127.0.0.1:4780")};

// Every case of the suite talks to one daemon: the secret library keeps the
// first session bus it connects to for the whole process.
class KeychainSecretStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        service_ = new PrivateSecretService;
        if (service_->ready()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", service_->busAddress().toUtf8());
            // A desktop named KDE would send the keychain to its wallet.
            qunsetenv("XDG_CURRENT_DESKTOP");
        }
    }
    static void TearDownTestSuite()
    {
        // The secret library's session bus connection raises SIGTERM when
        // its bus goes away, as GLib does for a desktop session's end; this
        // bus ends with the suite, while the rest of the binary runs on.
        if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            g_dbus_connection_set_exit_on_close(bus, FALSE);
            g_object_unref(bus);
        }
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(service_->ready()) << "no Secret Service on the private bus (scripts/deps installs gnome-keyring)";
        blockOn(store.remove(kAlice));
        blockOn(store.remove(aliceElsewhere));
    }

    static PrivateSecretService* service_;
    KeychainSecretStore store{QStringLiteral("Tallyforge test")};
};

PrivateSecretService* KeychainSecretStoreTest::service_ = nullptr;

TEST_F(KeychainSecretStoreTest, WritesReadsReplacesAndRemovesOneItemPerUserAndServer)
{
    EXPECT_EQ(blockOn(store.read(kAlice)), std::nullopt);

    EXPECT_EQ(blockOn(store.write(kAlice, QStringLiteral("first"))), SecretStore::Kept::stored);
    blockOn(store.write(aliceElsewhere, QStringLiteral("other server")));
    EXPECT_EQ(blockOn(store.read(kAlice)), QStringLiteral("first"));

    blockOn(store.write(kAlice, QStringLiteral("second")));
    EXPECT_EQ(blockOn(store.read(kAlice)), QStringLiteral("second"));
    EXPECT_EQ(blockOn(store.read(aliceElsewhere)), QStringLiteral("other server"));

    blockOn(store.remove(kAlice));
    EXPECT_EQ(blockOn(store.read(kAlice)), std::nullopt);
    EXPECT_EQ(blockOn(store.read(aliceElsewhere)), QStringLiteral("other server"));
    // A second removal finds nothing and is no failure.
    blockOn(store.remove(kAlice));
}

TEST_F(KeychainSecretStoreTest, ItemsOfAnotherServiceNameStayApart)
{
    KeychainSecretStore other(QStringLiteral("Tallyforge other test"));
    blockOn(store.write(kAlice, QStringLiteral("ours")));
    EXPECT_EQ(blockOn(other.read(kAlice)), std::nullopt);
    blockOn(other.remove(kAlice));
    EXPECT_EQ(blockOn(store.read(kAlice)), QStringLiteral("ours"));
}

// The handoff's publisher reaches the store from a worker thread, and may
// stop waiting while its job is still out.
TEST_F(KeychainSecretStoreTest, CallsFromOtherThreadsEachGetTheirOwnAnswerWhileThisThreadUsesTheStoreToo)
{
    constexpr int workers = 4;
    std::vector<std::optional<QString>> answers(workers);
    std::atomic_int finished = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back(QThread::create([this, i, &answers, &finished] {
            const SecretStore::Key key{QStringLiteral("u-worker-%1").arg(i), kAlice.server};
            // One gives up at once; its write still lands.
            if (i == 0) {
                EXPECT_EQ(blockOnFor(store.read(kAlice), std::chrono::milliseconds(0)), std::nullopt);
            }
            blockOn(store.write(key, QStringLiteral("secret %1").arg(i)));
            answers[i] = blockOn(store.read(key));
            blockOn(store.remove(key));
            ++finished;
        }));
        threads.back()->start();
    }
    blockOn(store.write(kAlice, QStringLiteral("main")));
    const QDeadlineTimer guard(30000);
    while (finished < workers && !guard.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    for (auto& thread : threads) {
        thread->wait();
    }
    ASSERT_EQ(finished, workers) << "a worker's call was never answered";
    for (int i = 0; i < workers; ++i) {
        EXPECT_EQ(answers[i], QStringLiteral("secret %1").arg(i));
    }
    EXPECT_EQ(blockOn(store.read(kAlice)), QStringLiteral("main"));
}

} // namespace
} // namespace tf::testing
