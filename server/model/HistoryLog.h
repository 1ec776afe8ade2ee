#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Change;

// The change log behind the history window and restores: one entry per
// written to-do, list, note, comment, subtask, file or link row, in the
// change's own transaction, with the row's JSON before and after.
namespace HistoryLog {

struct Entry {
    JSONValue wire; // what GET /history answers
    QString id;
    QString entity;
    QString entityId;
    QString action;
    QString listId;
    std::int64_t atMs = 0;
    JSONValue before; // null for a created row
    JSONValue after;  // null for a deleted row
};

void createTables(sql::Handle& h);
// Each entry counts its to-do's comments: by an index, not a scan of all.
void indexComments(sql::Handle& h);
// Rebuilds the table so that an entry writes fewer pages, entries kept.
void keepFewerPages(sql::Handle& h);

// Writes the entries of `change`, just before it commits. `via` is the
// caller's ("oauth:<connection id>"), empty for a session.
void record(sql::Handle& h, Change& change, const QString& via);

// The same as a change goes, for one written in parts of their own
// transactions: each call writes the entries of the rows written since the
// last one (a row written by one part is not written again by a later one).
class Recorder {
public:
    explicit Recorder(QString via);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void recordNew(sql::Handle& h, Change& change);
    // How many of the change's written rows have their entries.
    std::size_t recorded() const { return recorded_; }

private:
    class Surroundings;
    QString via_;
    std::unique_ptr<Surroundings> around_;
    std::size_t recorded_ = 0;
};

// Newest first.
std::vector<Entry> ofTask(sql::Handle& h, const QString& taskId, int limit);
std::vector<Entry> ofList(sql::Handle& h, const QString& listId, int limit);
// Every entry of the list and its rows later than `afterMs`, newest first.
std::vector<Entry> ofListSince(sql::Handle& h, const QString& listId, std::int64_t afterMs);
std::optional<Entry> find(sql::Handle& h, const QString& id);

// The entity types that are logged.
bool isLogged(const QString& type);

} // namespace HistoryLog

} // namespace tf::server
