#pragma once

#include "core/model/records/BlockRecord.h"
#include "core/model/records/RecordTypes.h"

#include <optional>
#include <vector>

namespace tf {

// The user's own records fetched by one walk step.
struct UserLevel {
    std::vector<PrivateFolderRecord> privateFolders;
    std::vector<ListPreferenceRecord> listPreferences;
    std::vector<SettingRecord> settings;
    std::vector<ReminderRecord> reminders;
    std::vector<ReadMarkerRecord> readMarkers;
    // Absent when the blocked people were not fetched.
    std::optional<std::vector<BlockRecord>> blocks;
};

} // namespace tf
