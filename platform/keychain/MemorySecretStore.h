#pragma once

#include "platform/keychain/SecretStore.h"

#include <map>
#include <mutex>
#include <utility>

namespace tf {

// Items in this process's memory, gone when it ends: the stand-in for the
// system's store in tests, and where FallbackSecretStore keeps what the
// system's store could not take. Any thread may use it: a sign-out on the
// window's thread and a worker clearing the handoff's token meet here.
class MemorySecretStore final : public SecretStore {
public:
    QCoro::Task<Kept> write(Key key, QString secret) override;
    QCoro::Task<std::optional<QString>> read(Key key) override;
    QCoro::Task<void> remove(Key key) override;

    // Without waiting, for the fallback and for tests.
    void put(const Key& key, const QString& secret);
    std::optional<QString> find(const Key& key) const;
    bool erase(const Key& key);
    std::size_t size() const;

private:
    mutable std::mutex lock_;
    std::map<std::pair<QString, QString>, QString> items_;
};

} // namespace tf
