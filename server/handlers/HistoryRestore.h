#pragma once

#include "server/model/HistoryLog.h"
#include "server/records/RecordPush.h"

#include <memory>
#include <vector>

namespace tf::server {

class ApiCall;

// Undoes logged changes within the current request's change, as the
// caller and through each type's own rules: a created row is deleted (a
// to-do with its children), a deleted one comes back with its deletion
// group, an updated one takes its earlier values.
class HistoryRestore {
public:
    enum class Result {
        Changed,
        AsWanted, // already as it was before the entry
        Gone,     // the row (or what it hangs on) is not there to restore
    };

    explicit HistoryRestore(ApiCall& call) : call_(call) {}

    Result undo(const HistoryLog::Entry& entry);
    // After the commit: list topics of those who lost a list close.
    void closeLostTopics(const TopicCloser& close);

private:
    Result undoCreate(RecordPush& push, const HistoryLog::Entry& entry);
    Result undoDelete(RecordPush& push, const HistoryLog::Entry& entry);
    Result undoUpdate(RecordPush& push, const HistoryLog::Entry& entry);

    ApiCall& call_;
    std::vector<std::unique_ptr<RecordPush>> pushes_;
};

} // namespace tf::server
