/*
 * Reads settings, with the built-in defaults standing in for whatever is not stored.
 */
#include "core/store/SettingDefaults.h"
#include "core/store/Store.h"
#include "core/store/StoreStatements.h"

namespace tf {

const QMap<QString, QString>& Store::settingDefaults()
{
    return tf::settingDefaults();
}

QString Store::setting(const QString& key) const
{
    // A stored value wins even when it is empty; only a missing one falls through to the default.
    if (const std::optional<QString> stored = storedSetting(key))
        return *stored;
    // A key without a default gives a null string.
    return settingDefaults().value(key);
}

std::optional<QString> Store::storedSetting(const QString& key) const
{
    const std::optional<QString> me = currentUserID();
    // Without a current user nothing counts as stored, so the caller gets the default.
    if (!me)
        return std::nullopt;
    return read([&](sql::Handle& h) -> std::optional<QString> {
        const auto row = h.queryOne(StoreStatements::setting(), {*me, key});
        if (!row)
            return std::nullopt;
        return RowCoding::decode<SettingRecord>(*row).value;
    });
}

QMap<QString, QString> Store::settings() const
{
    // Starts from the defaults, and each stored row then replaces the entry of the same key.
    QMap<QString, QString> out = settingDefaults();
    // One account per database: every stored row is the user's.
    for (const SettingRecord& s : fetchAll<SettingRecord>())
        out.insert(s.key, s.value);
    return out;
}

} // namespace tf
