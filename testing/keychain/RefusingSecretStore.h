#pragma once

// Test code only: a secret store that fails every operation with one
// reason, as a locked, refusing or absent system store does.

#include "platform/keychain/SecretStore.h"
#include "platform/keychain/SecretStoreError.h"

namespace tf::testing {

class RefusingSecretStore final : public SecretStore {
public:
    explicit RefusingSecretStore(SecretStoreError::Reason reason) : reason_(reason) {}

    int calls = 0;

    QCoro::Task<Kept> write(Key, QString) override
    {
        fail();
        co_return Kept::stored;
    }
    QCoro::Task<std::optional<QString>> read(Key) override
    {
        fail();
        co_return std::nullopt;
    }
    QCoro::Task<void> remove(Key) override
    {
        fail();
        co_return;
    }

private:
    void fail()
    {
        ++calls;
        throw SecretStoreError(reason_, QString());
    }

    SecretStoreError::Reason reason_;
};

} // namespace tf::testing
