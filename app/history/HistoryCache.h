#pragma once

#include "core/activity/HistoryEntry.h"
#include "core/activity/HistorySubject.h"

#include <map>
#include <utility>
#include <vector>

namespace tf::app {

// The entries fetched last for each subject, for the whole process: a panel
// made for a subject shows them at once while it fetches again. None of it
// is written to the database. Main thread only.
class HistoryCache {
public:
    static HistoryCache& shared();

    // None when the subject was never fetched.
    const std::vector<HistoryEntry>* find(const HistorySubject& subject) const;
    void store(const HistorySubject& subject, std::vector<HistoryEntry> entries);
    // At sign-out, so that the next account never sees these entries.
    void clear();
    bool empty() const { return entries_.empty(); }

private:
    using Key = std::pair<HistorySubject::Kind, QString>;
    static Key key(const HistorySubject& subject) { return {subject.kind, subject.id}; }

    std::map<Key, std::vector<HistoryEntry>> entries_;
};

} // namespace tf::app
