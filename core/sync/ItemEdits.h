#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/present/QuickAdd.h"
#include "core/sync/EditContext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tf {

// Adding items of every kind from a typed line or a file, and changing an
// item's kind. Local edits like the others: no network turn, offline
// alike. They string several of the other edits together, each step a
// write of its own with its queued change, so a later step that fails is
// thrown with the earlier ones kept: a file item without its file, a page
// item without its page.
class ItemEdits {
public:
    // Where a line's unread mentions or dates are reported.
    using Logger = std::function<void(const QString&)>;

    ItemEdits(EditContext context, Logger logger) : context_(std::move(context)), logger_(std::move(logger)) {}

    // A to-do (dates, repeat, reminder, assignee), page or web link from one
    // typed line, read in the system zone; `assigneeID` replaces a member the
    // line mentions. The item as stored after the last step.
    TaskRecord addItem(const QString& text, const QString& listID, const QDateTime& now, const QuickAdd::Dates& dates,
                       bool starred, const std::optional<QString>& assigneeID);
    // The same for several lines at once, in line order, each placed and
    // queued as its own add would be, but the rows of all in one write and
    // the list's room and order read once (ItemBatch). The first line that
    // fails (the full list's among them) ends the run: nothing of it stays,
    // the lines before it are stored (in a write of their own) and finished,
    // and its error is thrown after them.
    std::vector<TaskRecord> addItems(const QStringList& lines, const QString& listID, const QDateTime& now,
                                     const QuickAdd::Dates& dates, bool starred,
                                     const std::optional<QString>& assigneeID);
    // A file item titled by the file's name, its bytes going up with the next push.
    TaskRecord addFileItem(const QString& listID, const QString& path, const QString& contentType);
    // Any kind but to-do reopens the item; its title, address, page and files stay.
    void setKind(const QString& taskID, TaskRecord::Kind kind);

    // What the steps of an add work with (ItemPlan, ItemBatch).
    const EditContext& context() const { return context_; }
    void log(const QString& line) const;
    // The setting "new_todo_position" asks for new items at the top.
    bool addsAtTop() const;

private:
    EditContext context_;
    Logger logger_;
};

} // namespace tf
