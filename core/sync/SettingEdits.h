#pragma once

#include "core/sync/EditContext.h"
#include "platform/sql/Handle.h"

#include <QString>

#include <utility>
#include <vector>

namespace tf {

// The user's settings, found by user and key. Like every local edit, each
// works offline and never takes the network turn; the engine pushes them
// in batches (SyncEngine::pushSettings).
class SettingEdits {
public:
    explicit SettingEdits(EditContext context) : context_(std::move(context)) {}

    using SettingPair = std::pair<QString, QString>;

    void setSetting(const QString& key, const QString& value);
    // Every key must be one Store::settingDefaults() knows: the first unknown
    // one is EngineError::notFound, and then nothing is written.
    void setSettings(const std::vector<SettingPair>& pairs);
    // Inside the caller's write. A key's first use creates its row and
    // queues the create; the value it already has, with nothing queued,
    // writes nothing; anything else writes the row and queues it again.
    void writeSettings(const std::vector<SettingPair>& pairs, sql::Handle& h) const;
    // Stores what choosing the theme changes of the user's appearance.
    void chooseTheme(const QString& themeID);
    // True when "time_zone" was written: the zone must be one the system
    // knows and differ from the stored row (the default does not count).
    bool adoptTimeZone(const QString& zoneID);

private:
    EditContext context_;
};

} // namespace tf
