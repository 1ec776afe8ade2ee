#include "core/net/WebSocketError.h"

#include "core/net/Redaction.h"

namespace tf {

WebSocketError::WebSocketError(const QString& text) : TfError(Redaction::redactTokens(text)) {}

} // namespace tf
