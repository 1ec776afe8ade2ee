/*
 * Tries the system store first on a write and keeps the secret in memory if that throws a
 * SecretStoreError. Reads look in memory first, so a successful write must erase the copy there or
 * it would hide the new secret.
 */
#include "platform/keychain/FallbackSecretStore.h"

#include "platform/keychain/SecretStoreError.h"

namespace tf {

QCoro::Task<SecretStore::Kept> FallbackSecretStore::write(Key key, QString secret)
{
    try {
        const Kept kept = co_await system_.write(key, secret);
        session_.erase(key);
        co_return kept;
    } catch (const SecretStoreError&) {
        session_.put(key, secret);
    }
    co_return Kept::thisSessionOnly;
}

QCoro::Task<std::optional<QString>> FallbackSecretStore::read(Key key)
{
    if (auto secret = session_.find(key)) {
        co_return secret;
    }
    co_return co_await system_.read(key);
}

QCoro::Task<void> FallbackSecretStore::remove(Key key)
{
    // Erased first, because the system's removal may throw.
    session_.erase(key);
    co_await system_.remove(key);
}

} // namespace tf
