/*
 * Builds the three kinds of engine error. Each factory pairs the bare text for the caller with a
 * prefixed message for TfError: notFound("t1") has the text "t1" and the message "not found: t1".
 */
#include "core/model/values/EngineError.h"

namespace tf {

EngineError::EngineError(Kind kind, QString text, QString message)
    : TfError(std::move(message)), kind_(kind), text_(std::move(text))
{
}

EngineError EngineError::notFound(const QString& id)
{
    return EngineError(Kind::NotFound, id, QStringLiteral("not found: %1").arg(id));
}

EngineError EngineError::invalid(const QString& sentence)
{
    return EngineError(Kind::Invalid, sentence, QStringLiteral("invalid: %1").arg(sentence));
}

EngineError EngineError::offline()
{
    return EngineError(Kind::Offline, QString(), QStringLiteral("offline"));
}

} // namespace tf
