#pragma once

#include "core/model/records/FileRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/model/values/SmartList.h"
#include "core/present/AgentFace.h"
#include "core/present/AgentWorkStatus.h"
#include "core/present/DueLabel.h"
#include "core/present/PendingCompletions.h"
#include "core/present/TaskRowState.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

class Store;

// Everything one row of the task list shows of a to-do, gathered from the
// store so that the row only draws. Rows are told apart by rowKey and
// compared by value to find the ones that changed.
struct TaskRowContent {
    struct Due {
        QString label;
        DueTone tone = DueTone::later;
        bool operator==(const Due&) const = default;
    };

    TaskRecord task;
    TaskRowState state;
    // Only when the caller asked for it; an inbox shows as "Inbox".
    std::optional<QString> listName;
    std::int64_t subtasksDone = 0;
    std::int64_t subtasksTotal = 0;
    std::int64_t comments = 0;
    std::int64_t unreadComments = 0;
    // Web links attached to the to-do.
    std::int64_t links = 0;
    // The second line: page text, link host, or file type and size.
    std::optional<QString> detail;
    // The day key of the build time.
    QString today;
    // The key of the section the row is shown under.
    std::optional<QString> section;
    std::optional<AgentWorkStatus> agentStatus;
    std::optional<AgentFace> agent;
    // The day the shown smart list stands for (Today, Tomorrow).
    std::optional<QString> listDay;

    static constexpr int titleLines = 1;

    TaskRowContent() = default;
    TaskRowContent(TaskRecord task, TaskRowState state, std::optional<QString> listName, std::int64_t subtasksDone,
        std::int64_t subtasksTotal, std::int64_t comments, std::int64_t unreadComments, QString today,
        std::optional<QString> detail, std::int64_t links, std::optional<AgentWorkStatus> agentStatus,
        std::optional<AgentFace> agent, std::optional<QString> listDay);

    // Never fails: a read that fails costs only its piece of the row (no
    // list name, zero counts, no detail, no agent).
    static TaskRowContent make(const TaskRecord& task, const Store& store, const PendingCompletions& pending,
        bool showList, std::optional<SmartList> smart, const QDateTime& now);
    // The rows of many to-dos, equal to make of each, with one read per
    // kind of fact for all of them (TaskRowContents.cpp).
    static std::vector<TaskRowContent> makeAll(const std::vector<TaskRecord>& tasks, const Store& store,
        const PendingCompletions& pending, bool showList, std::optional<SmartList> smart, const QDateTime& now);
    // The second line of a page, link or file item; none for a to-do.
    static std::optional<QString> detailOf(const TaskRecord& task, const Store& store);

    // The pieces of the detail, from what was read.
    static std::optional<QString> pageDetail(const QString& plainText, const QString& title);
    static std::optional<QString> linkDetail(const std::optional<QString>& url);
    static QString fileDetail(const FileRecord& file);

    // Today's key in the Today list, the next day's in Tomorrow, else none.
    static std::optional<QString> listDayOf(std::optional<SmartList> smart, const QString& today);

    TaskRowContent inSection(const std::optional<QString>& key) const;

    // The section key, "/" and the to-do id; the id alone outside sections.
    QString rowKey() const;
    bool repeats() const;
    // None for a ticked row and for the day the smart list already says.
    std::optional<Due> due() const;
    // The due label with " ↻" for a repeating to-do; "↻" alone when the
    // smart list says the day.
    std::optional<QString> dueText() const;
    int titleLineLimit() const { return titleLines; }

    bool operator==(const TaskRowContent&) const = default;
};

} // namespace tf
