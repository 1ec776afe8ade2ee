#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/model/rules/Limits.h"
#include "core/present/QuickAdd.h"
#include "core/sync/ItemPlan.h"
#include "core/sync/TaskEdits.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

namespace tf {

class ItemEdits;
class Store;

// The lines of one drop added together (ItemEdits::addItems), in three
// steps that a caller may run apart: read on the engine's thread, the rows
// written on any thread, then finished on the engine's thread. Each line is
// placed and queued as its own add would be; the rows of all go in one
// write that reads the list's room and order once.
class ItemBatch {
public:
    // The lines read as the add field reads them, each with its new id.
    static ItemBatch read(const ItemEdits& items, const QStringList& lines, const QString& listID, const QDateTime& now,
                          const QuickAdd::Dates& dates, bool starred, const std::optional<QString>& assigneeID);

    // The rows of the lines up to the first that fails (the full list's
    // among them), which leaves nothing of itself; after a failure the
    // lines before it are written again alone. Touches the store alone, so
    // it may run on another thread; a failure is kept for finish().
    void writeRows();
    // The steps after the rows for every stored line (the user's own order,
    // pages, reminders); then the first failure is thrown, one of these
    // before the one that ended the rows, as its line comes first. Else the
    // items as stored.
    std::vector<TaskRecord> finish(const ItemEdits& items);

private:
    ItemBatch(const ItemEdits& items, QString listID, QDateTime now);
    std::vector<TaskRecord> writeFirst(std::size_t count);

    Store* store_;
    TaskEdits rows_;
    Limits limits_;
    QString userID_;
    QString listID_;
    QDateTime now_;
    bool atTop_ = false;
    std::vector<ItemPlan> plans_;
    std::vector<QString> ids_;
    std::vector<TaskRecord> added_;
    std::exception_ptr failure_;
};

} // namespace tf
