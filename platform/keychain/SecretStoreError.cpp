/*
 * Builds the error's text from a fixed phrase per reason plus the store's own detail, and keeps
 * the reason beside it.
 */
#include "platform/keychain/SecretStoreError.h"

namespace tf {
namespace {

QString reasonText(SecretStoreError::Reason reason)
{
    switch (reason) {
    case SecretStoreError::Reason::absent: return QStringLiteral("no secret store");
    case SecretStoreError::Reason::locked: return QStringLiteral("the secret store is locked");
    case SecretStoreError::Reason::refused: return QStringLiteral("the secret store refused");
    case SecretStoreError::Reason::failed: return QStringLiteral("the secret store failed");
    }
    return {};
}

} // namespace

// An empty detail leaves no dangling colon; locked with "timeout" reads "the secret store is
// locked: timeout".
SecretStoreError::SecretStoreError(Reason reason, const QString& detail)
    : TfError(detail.isEmpty() ? reasonText(reason) : reasonText(reason) + QStringLiteral(": ") + detail),
      reason_(reason)
{
}

} // namespace tf
