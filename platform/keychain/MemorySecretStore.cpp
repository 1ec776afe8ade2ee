#include "platform/keychain/MemorySecretStore.h"

namespace tf {
namespace {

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
    erase(key);
    co_return;
}

void MemorySecretStore::put(const Key& key, const QString& secret)
{
    items_[slot(key)] = secret;
}

std::optional<QString> MemorySecretStore::find(const Key& key) const
{
    const auto it = items_.find(slot(key));
    if (it == items_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool MemorySecretStore::erase(const Key& key)
{
    return items_.erase(slot(key)) > 0;
}

} // namespace tf
