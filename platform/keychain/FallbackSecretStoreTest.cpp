/*
 * Checks which of the two stores holds an item after a write, a read and a removal. blockOn runs
 * each coroutine to its end, so its result or exception reaches the test directly. The system
 * store is in turn one that refuses with a given reason, one in memory that works, and the
 * desktop's own with no bus to reach.
 */
#include "platform/keychain/FallbackSecretStore.h"

#include "platform/async/Blocking.h"
#include "platform/keychain/KeychainSecretStore.h"
#include "platform/keychain/SecretStoreError.h"
#include "testing/keychain/RefusingSecretStore.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kept = SecretStore::Kept;
using Reason = SecretStoreError::Reason;

const SecretStore::Key alice{QStringLiteral("u-alice"), QStringLiteral("https://tf.example")};

TEST(FallbackSecretStore, WhereTheSystemStoreCannotTakeAnItemItLivesInMemoryForTheSession)
{
    // All four reasons must look the same to the caller of write: no exception, and an answer that
    // the item lasts for this session.
    for (Reason reason : {Reason::absent, Reason::locked, Reason::refused, Reason::failed}) {
        RefusingSecretStore system(reason);
        FallbackSecretStore store(system);
        EXPECT_EQ(blockOn(store.write(alice, QStringLiteral("token"))), Kept::thisSessionOnly);
        EXPECT_EQ(blockOn(store.read(alice)), QStringLiteral("token"));
        EXPECT_TRUE(store.keptForThisSessionOnly(alice));
        // The memory is forgotten even when the system store refuses the removal.
        EXPECT_THROW(blockOn(store.remove(alice)), SecretStoreError);
        // With the memory copy gone, the read falls through to the system store, whose refusal
        // reaches the caller; a leftover copy would return the token instead.
        EXPECT_THROW(blockOn(store.read(alice)), SecretStoreError);
    }
}

TEST(FallbackSecretStore, AWorkingSystemStoreKeepsTheItemAndReplacesThisSessionsCopy)
{
    MemorySecretStore system;
    FallbackSecretStore store(system);
    EXPECT_EQ(blockOn(store.write(alice, QStringLiteral("token"))), Kept::stored);
    EXPECT_EQ(system.find(alice), QStringLiteral("token"));
    EXPECT_FALSE(store.keptForThisSessionOnly(alice));
    // The session holds no copy at this point, so this value comes from the system store.
    EXPECT_EQ(blockOn(store.read(alice)), QStringLiteral("token"));
    blockOn(store.remove(alice));
    // Shows that the removal went on to the system store and did not stop at the session's memory.
    EXPECT_EQ(system.size(), 0u);
}

// With no session bus at all (a console login, a container) the desktop's
// store is absent: the fallback holds the token instead of a file.
TEST(FallbackSecretStore, WithoutASessionBusTheDesktopStoreIsAbsent)
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Set before the store is made, so that a lookup of the address from here on finds a socket
    // that does not exist.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tallyforge-test-bus");
    KeychainSecretStore desktop(QStringLiteral("Tallyforge test"));
    try {
        blockOn(desktop.read(alice));
        ADD_FAILURE() << "a store answered without a bus";
    } catch (const SecretStoreError& e) {
        // The exact reason is left open; only locked is ruled out, since no store was there to be
        // locked.
        EXPECT_NE(e.reason(), Reason::locked);
    }
    FallbackSecretStore store(desktop);
    EXPECT_EQ(blockOn(store.write(alice, QStringLiteral("token"))), Kept::thisSessionOnly);
    EXPECT_EQ(blockOn(store.read(alice)), QStringLiteral("token"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

} // namespace
} // namespace tf::testing
