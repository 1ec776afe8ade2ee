/*
 * Keeps secrets in a map behind one mutex. The asynchronous operations pass straight to the
 * synchronous ones, which each hold the lock for a single map access, so no task suspends while
 * holding it.
 */
#include "platform/keychain/MemorySecretStore.h"

namespace tf {
namespace {

// Key offers equality but no ordering, which std::map needs; the pair supplies it.
std::pair<QString, QString> slot(const SecretStore::Key& key)
{
    return {key.userID, key.server};
}

} // namespace

QCoro::Task<SecretStore::Kept> MemorySecretStore::write(Key key, QString secret)
{
    put(key, secret);
    co_return Kept::stored;
}

QCoro::Task<std::optional<QString>> MemorySecretStore::read(Key key)
{
    co_return find(key);
}

QCoro::Task<void> MemorySecretStore::remove(Key key)
{
    // The result is dropped, so removing a missing item still succeeds.
    erase(key);
    co_return;
}

void MemorySecretStore::put(const Key& key, const QString& secret)
{
    const std::lock_guard held(lock_);
    items_[slot(key)] = secret;
}

std::optional<QString> MemorySecretStore::find(const Key& key) const
{
    const std::lock_guard held(lock_);
    const auto it = items_.find(slot(key));
    if (it == items_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool MemorySecretStore::erase(const Key& key)
{
    const std::lock_guard held(lock_);
    return items_.erase(slot(key)) > 0;
}

std::size_t MemorySecretStore::size() const
{
    const std::lock_guard held(lock_);
    return items_.size();
}

} // namespace tf
