#pragma once

#include "platform/keychain/SecretStore.h"

namespace tf {

// The desktop's secret store through QtKeychain: the Secret Service (or the
// desktop's wallet) over the session bus. Never falls back to a file: where
// no store answers, every operation throws SecretStoreError.
class KeychainSecretStore final : public SecretStore {
public:
    // Items are filed under this service name, one per user and server.
    explicit KeychainSecretStore(QString service = QStringLiteral("Tallyforge"));

    QCoro::Task<Kept> write(Key key, QString secret) override;
    QCoro::Task<std::optional<QString>> read(Key key) override;
    QCoro::Task<void> remove(Key key) override;

private:
    QString service_;
};

} // namespace tf
