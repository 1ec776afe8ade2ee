/*
 * Looks up one user's setting by key on the caller's handle, and gives nothing if no row is
 * stored.
 */
#include "core/store/Store.h"

namespace tf {

std::optional<SettingRecord> Store::settingRow(const QString& userID, const QString& key, sql::Handle& h)
{
    const auto row =
        h.queryOne(QStringLiteral("SELECT * FROM settings WHERE user_id = ? AND key = ? LIMIT 1"), {userID, key});
    if (!row)
        return std::nullopt;
    return RowCoding::decode<SettingRecord>(*row);
}

} // namespace tf
