/*
 * Redacts tokens from the text before the base class receives it.
 */
#include "core/net/WebSocketError.h"

#include "core/net/Redaction.h"

namespace tf {

WebSocketError::WebSocketError(const QString& text, bool unreachable)
    : TfError(Redaction::redactTokens(text)), unreachable_(unreachable)
{
}

} // namespace tf
