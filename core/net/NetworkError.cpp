/*
 * Redacts the text before the base class receives it.
 */
#include "core/net/NetworkError.h"

#include "core/net/Redaction.h"

namespace tf {

NetworkError::NetworkError(QNetworkReply::NetworkError code, const QString& text)
    : TfError(Redaction::redactTokens(text)), code_(code)
{
}

} // namespace tf
