#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tf {

// What a queued change will do on the server. Stored in pending.kind as its
// raw value. (`delete_` because `delete` is a keyword.)
enum class PendingKind { create, update, delete_ };

namespace PendingKinds {

QString rawValue(PendingKind kind);
// Exactly "create", "update" or "delete"; none for any other text.
std::optional<PendingKind> fromRawValue(QStringView text);

} // namespace PendingKinds

} // namespace tf
