#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace tf {

// One item of a list: a to-do, or a page, link or file beside the to-dos.
struct TaskRecord : SyncRecord<TaskRecord> {
    static constexpr EntityType entityType = EntityType::task;
    // Stated by the record itself; the same as its entity type's.
    static constexpr bool isLeaf() { return true; }
    static constexpr int maxTitle = 255;
    // The title the engine writes: at most maxTitle characters.
    static QString fit(const QString& title);
    // This edited to-do with who assigned and who completed it brought up to
    // date against the stored copy, for the acting user.
    TaskRecord stampingActor(const TaskRecord& old, const QString& actingUserID) const;

    enum class Kind { todo, page, link, file };
    static const std::array<Kind, 4>& allKinds();
    // "todo", "page" (also "note"), "link", "file"; exact and case-sensitive.
    static std::optional<Kind> kindFromRawValue(QStringView word);
    static QString rawValue(Kind kind);

    QString id;
    std::int64_t revision = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    QString listID;
    QString title;
    QString position;
    bool starred = false;
    std::optional<QString> dueDate;
    std::optional<QString> recurrenceType;
    std::optional<std::int64_t> recurrenceInterval;
    bool completed = false;
    std::optional<QString> completedAt;
    std::optional<QString> completedByID;
    std::optional<QString> createdVia;
    std::optional<QString> assignedVia;
    std::optional<QString> completedVia;
    std::optional<bool> agentClaimed;
    std::optional<QString> assigneeID;
    std::optional<QString> assignedByID;
    std::optional<QString> assignedAt;
    std::optional<QString> createdByID;
    // The stored kind word, read only through kind() and isTodo().
    std::optional<QString> kindValue;
    std::optional<QString> url;

    TaskRecord() = default;
    // A new item: kind word "todo", no server times, no agent facts, no url.
    TaskRecord(QString id, std::int64_t revision, QString listID, QString title, QString position, bool starred,
        std::optional<QString> dueDate, std::optional<QString> recurrenceType,
        std::optional<std::int64_t> recurrenceInterval, bool completed, std::optional<QString> completedAt,
        std::optional<QString> completedByID, std::optional<QString> assigneeID,
        std::optional<QString> assignedByID, std::optional<QString> createdByID);

    // Absent or unknown words read as a to-do.
    Kind kind() const;
    void setKind(Kind kind);
    bool isTodo() const;
    // A link item whose address is http or https, in any letter case.
    bool isWebLink() const;

    static constexpr auto fields()
    {
        using R = TaskRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"created_at", &R::createdAt},
            Field{"updated_at", &R::updatedAt},
            Field{"list_id", &R::listID, Editable},
            Field{"title", &R::title, Editable},
            Field{"position", &R::position, Editable},
            Field{"starred", &R::starred, Editable},
            Field{"due_date", &R::dueDate, Editable},
            Field{"recurrence_type", &R::recurrenceType, Editable},
            Field{"recurrence_interval", &R::recurrenceInterval, Editable},
            Field{"completed", &R::completed, Editable},
            Field{"completed_at", &R::completedAt},
            Field{"completed_by_id", &R::completedByID},
            Field{"created_via", &R::createdVia},
            Field{"assigned_via", &R::assignedVia},
            Field{"completed_via", &R::completedVia},
            Field{"agent_claimed", &R::agentClaimed},
            Field{"assignee_id", &R::assigneeID, Editable},
            Field{"assigned_by_id", &R::assignedByID},
            Field{"assigned_at", &R::assignedAt},
            Field{"created_by_id", &R::createdByID},
            Field{"kind", &R::kindValue, Editable},
            Field{"url", &R::url, Editable},
        };
    }

    bool operator==(const TaskRecord&) const = default;
};

} // namespace tf
