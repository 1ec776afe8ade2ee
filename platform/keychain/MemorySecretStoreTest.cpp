#include "platform/keychain/MemorySecretStore.h"

#include <gtest/gtest.h>

#include <thread>

namespace tf::testing {
namespace {

// The window's thread signs out while a worker clears the handoff's token:
// both change the same items at once.
TEST(MemorySecretStore, ItemsChangedFromTwoThreadsAtOnceAreAllKept)
{
    MemorySecretStore store;
    constexpr int each = 2000;
    const auto churn = [&](const QString& user) {
        for (int i = 0; i < each; ++i) {
            const SecretStore::Key key{user, QString::number(i)};
            store.put(key, QStringLiteral("secret"));
            if (i % 2)
                store.erase(key);
        }
    };
    std::thread other(churn, QStringLiteral("u-worker"));
    churn(QStringLiteral("u-window"));
    other.join();
    EXPECT_EQ(store.size(), std::size_t{each});
    EXPECT_EQ(store.find({QStringLiteral("u-worker"), QStringLiteral("0")}), QStringLiteral("secret"));
}

} // namespace
} // namespace tf::testing
