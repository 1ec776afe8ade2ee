/*
 * Reads single fields of a stored record and turns the record into the JSON sent to clients, for a
 * live row or one that went away.
 */
#include "server/store/StoredRow.h"

namespace tf::server {

JSONValue StoredRow::value(const QString& field) const
{
    auto it = fields.find(field);
    return it == fields.end() ? JSONValue() : it->second;
}

QString StoredRow::text(const QString& field) const
{
    return value(field).stringValue().value_or(QString());
}

JSONValue StoredRow::toWire() const
{
    JSONValue::Object out;
    for (const FieldSpec& spec : kind->fields) {
        if (spec.wire)
            out.emplace(spec.name, value(spec.name));
    }
    // Set after the fields, so these three win over a field of the same name.
    out[QStringLiteral("type")] = kind->type;
    out[QStringLiteral("id")] = id;
    out[QStringLiteral("revision")] = JSONValue(static_cast<long long>(revision));
    return JSONValue(std::move(out));
}

JSONValue StoredRow::toGone() const
{
    JSONValue::Object out = *toWire().objectValue();
    // One above the last live revision, so a row at 7 goes out as 8.
    out[QStringLiteral("revision")] = JSONValue(static_cast<long long>(revision + 1));
    out[QStringLiteral("gone")] = true;
    return JSONValue(std::move(out));
}

} // namespace tf::server
