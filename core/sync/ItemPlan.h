#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/model/rules/Limits.h"
#include "core/present/MixedAdd.h"
#include "core/present/QuickAdd.h"
#include "core/sync/EditContext.h"
#include "core/sync/TaskEdits.h"
#include "platform/sql/Handle.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace tf {

class ItemEdits;

// What one typed line makes of a new item once the settings and the list's
// members have had their say, and the steps that make it: the row, the
// kind and the repeat (each queued as a change of its own, inside the
// caller's write), then the page and the reminder (writes of their own).
struct ItemPlan {
    MixedAdd reading;
    QString title;
    bool starred = false;
    std::optional<QString> assigneeID;

    // The line read as the add field reads it, in the system zone, with the
    // caller's star and assignee. Neither the mentions nor "smart_dates"
    // unread stop it: the failure goes to the edits' logger.
    static ItemPlan read(const ItemEdits& items, const QString& text, const QString& listID, const QDateTime& now,
                         const QuickAdd::Dates& dates, bool starred, const std::optional<QString>& assigneeID);

    // The facts of the new row; `id` given, it is used.
    TaskEdits::NewTask newTask(const std::optional<QString>& id = std::nullopt) const;
    bool changesKind() const;
    bool repeats() const;
    void queueKind(const QString& taskID, const Limits& limits, const QString& userID, sql::Handle& h) const;
    void queueRepeat(const QString& taskID, const Limits& limits, const QString& userID, sql::Handle& h) const;
    // The page's first block, then the reminder.
    void finish(const EditContext& context, const QString& taskID, const QDateTime& now, const QTimeZone& zone) const;
};

} // namespace tf
