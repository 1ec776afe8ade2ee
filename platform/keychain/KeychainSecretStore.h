#pragma once

#include "platform/keychain/SecretStore.h"

#include <memory>

class QObject;

namespace tf {

// The desktop's secret store through QtKeychain: the Secret Service (or the
// desktop's wallet) over the session bus. Never falls back to a file: where
// no store answers, every operation throws SecretStoreError.
//
// Callable from any thread. QtKeychain's jobs share one queue that belongs
// to no thread in particular, so every job runs on the thread that made
// the store, and a caller elsewhere awaits its outcome. A caller that stops
// waiting leaves its job to finish there unobserved.
class KeychainSecretStore final : public SecretStore {
public:
    // Items are filed under this service name, one per user and server.
    explicit KeychainSecretStore(QString service = QStringLiteral("Tallyforge"));
    ~KeychainSecretStore() override;

    QCoro::Task<Kept> write(Key key, QString secret) override;
    QCoro::Task<std::optional<QString>> read(Key key) override;
    QCoro::Task<void> remove(Key key) override;

private:
    QString service_;
    // Where the jobs run.
    std::unique_ptr<QObject> home_;
};

} // namespace tf
