#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace tf {

// Reading of XML property lists (the kind embedded in provisioning
// profiles): dict → QVariantMap, array → QVariantList, string, integer,
// real, true/false, data (base64) → QByteArray, date → its text.
namespace PropertyList {

// The top-level value, or nullopt when the text is not a well-formed
// property list.
std::optional<QVariant> parse(const QByteArray& xml);

} // namespace PropertyList
} // namespace tf
