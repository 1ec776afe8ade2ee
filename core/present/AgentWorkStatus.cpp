/*
 * Maps the status to its raw word and back, and to a label for display; labels don't read back, as
 * fromRawValue rejects both "Waiting" and "Working".
 */
#include "core/present/AgentWorkStatus.h"

namespace tf {

std::optional<AgentWorkStatus> AgentWorkStatus::fromRawValue(const QString& raw)
{
    if (raw == QLatin1String("queued"))
        return AgentWorkStatus(queued);
    if (raw == QLatin1String("working"))
        return AgentWorkStatus(working);
    return std::nullopt;
}

QString AgentWorkStatus::rawValue() const
{
    return case_ == working ? QStringLiteral("working") : QStringLiteral("queued");
}

QString AgentWorkStatus::label() const
{
    return case_ == working ? QStringLiteral("Working") : QStringLiteral("Waiting");
}

} // namespace tf
