#pragma once

// Setting rows of the signed-in test user, by key (test code only).

#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"

namespace tf::testing {

inline SettingRecord keyedSetting(const QString& id, const QString& key, const QString& value,
                                  std::int64_t revision = 5)
{
    SettingRecord setting = makeSetting(id, kMe, revision);
    setting.key = key;
    setting.value = value;
    return setting;
}

// The row of a key, whoever owns it.
inline std::optional<SettingRecord> settingOfKey(Store& store, const QString& key)
{
    return store.read([&](sql::Handle& h) -> std::optional<SettingRecord> {
        const auto row = h.queryOne(QStringLiteral("SELECT * FROM settings WHERE key = ?"), {key});
        if (!row)
            return std::nullopt;
        return RowCoding::decode<SettingRecord>(*row);
    });
}

} // namespace tf::testing
