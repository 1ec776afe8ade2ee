#pragma once

#include "platform/error/TfError.h"

namespace tf {

// The secret store could not do what was asked. The text names the reason
// and the store's own words, never the secret.
class SecretStoreError : public TfError {
public:
    enum class Reason {
        absent,  // no Secret Service answers (no session bus, no service)
        locked,  // the collection is locked and was not unlocked
        refused, // the user or the service said no
        failed,  // anything else the store reported
    };

    SecretStoreError(Reason reason, const QString& detail);

    Reason reason() const noexcept { return reason_; }

private:
    Reason reason_;
};

} // namespace tf
