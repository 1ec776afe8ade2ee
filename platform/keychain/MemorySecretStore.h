#pragma once

#include "platform/keychain/SecretStore.h"

#include <map>
#include <utility>

namespace tf {

// Items in this process's memory, gone when it ends: the stand-in for the
// system's store in tests, and where FallbackSecretStore keeps what the
// system's store could not take.
class MemorySecretStore final : public SecretStore {
public:
    QCoro::Task<Kept> write(Key key, QString secret) override;
    QCoro::Task<std::optional<QString>> read(Key key) override;
    QCoro::Task<void> remove(Key key) override;

    // Without waiting, for the fallback and for tests.
    void put(const Key& key, const QString& secret);
    std::optional<QString> find(const Key& key) const;
    bool erase(const Key& key);
    std::size_t size() const { return items_.size(); }

private:
    std::map<std::pair<QString, QString>, QString> items_;
};

} // namespace tf
