/*
 * Turns a change's kind into its stored word and back, both ways through rawValue(), so the
 * spellings cannot drift apart.
 */
#include "core/store/PendingKind.h"

namespace tf::PendingKinds {

QString rawValue(PendingKind kind)
{
    switch (kind) {
    case PendingKind::create: return QStringLiteral("create");
    case PendingKind::update: return QStringLiteral("update");
    case PendingKind::delete_: return QStringLiteral("delete");
    }
    return QStringLiteral("update");
}

std::optional<PendingKind> fromRawValue(QStringView text)
{
    // A kind left out of this list would be written but read back as none.
    for (PendingKind kind : {PendingKind::create, PendingKind::update, PendingKind::delete_}) {
        if (text == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace tf::PendingKinds
