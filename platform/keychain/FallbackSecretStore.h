#pragma once

#include "platform/keychain/MemorySecretStore.h"

namespace tf {

// The program's secret store: the system's, and where that cannot take an
// item (no Secret Service, locked, refused), this process's memory, never a
// file. A sign-in then lasts for this session, and write() says so, so the
// sign-in can tell the user the next start asks again.
class FallbackSecretStore final : public SecretStore {
public:
    explicit FallbackSecretStore(SecretStore& system) : system_(system) {}

    QCoro::Task<Kept> write(Key key, QString secret) override;
    // This session's item first: it is newer than any the system kept.
    QCoro::Task<std::optional<QString>> read(Key key) override;
    QCoro::Task<void> remove(Key key) override;

    // Whether the item of `key` lives only in this process's memory.
    bool keptForThisSessionOnly(const Key& key) const { return session_.find(key).has_value(); }

private:
    SecretStore& system_;
    MemorySecretStore session_;
};

} // namespace tf
