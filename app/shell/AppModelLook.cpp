#include "app/shell/AppModel.h"

#include "core/model/records/SettingRecord.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <algorithm>

namespace tf::app {

// The change names ids alone: the settings are read for their keys. A
// setting gone since, or a failed read, counts as any other change.
bool AppModel::namesAppearanceAlone(const StoreChange& change) const
{
    const auto settings = change.ids.find(EntityType::Case::setting);
    if (change.ids.size() != 1 || settings == change.ids.end() || settings->second.isEmpty()) {
        return false;
    }
    try {
        return store_->read([&](sql::Handle& h) {
            return std::all_of(settings->second.begin(), settings->second.end(), [&](const QString& id) {
                const std::optional<SettingRecord> setting = Store::fetch<SettingRecord>(id, h);
                return setting && setting->key == QLatin1String("appearance");
            });
        });
    } catch (const TfError& error) {
        qWarning("the changed settings are taken as any change: %s", error.what());
        return false;
    }
}

} // namespace tf::app
