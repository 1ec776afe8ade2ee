#include "core/store/Store.h"

namespace tf {

namespace {

std::optional<QString> textOf(const std::optional<sql::Value>& value)
{
    const QString* text = value ? value->text() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

} // namespace

void Store::setRevision(EntityType type, const QString& id, std::int64_t revision, sql::Handle& h)
{
    // The table name comes from the closed set of entity types, never from input.
    h.execute(QStringLiteral("UPDATE ") + type.table() + QStringLiteral(" SET revision = ? WHERE id = ?"),
              {revision, id});
}

std::optional<QString> Store::rootID(sql::Handle& h)
{
    return textOf(h.scalar(QStringLiteral("SELECT id FROM roots LIMIT 1")));
}

std::optional<std::int64_t> Store::rootRevision()
{
    return read([](sql::Handle& h) -> std::optional<std::int64_t> {
        const std::optional<sql::Value> value = h.scalar(QStringLiteral("SELECT revision FROM roots LIMIT 1"));
        const std::int64_t* revision = value ? value->integer() : nullptr;
        if (!revision)
            return std::nullopt;
        return *revision;
    });
}

std::optional<QString> Store::listIDOf(EntityType type, const QString& id, sql::Handle& h)
{
    // The table name comes from the closed set of entity types, never from input.
    return textOf(
        h.scalar(QStringLiteral("SELECT list_id FROM ") + type.table() + QStringLiteral(" WHERE id = ?"), {id}));
}

} // namespace tf
