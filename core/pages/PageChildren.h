#pragma once

#include "core/model/records/FileRecord.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/records/SubtaskRecord.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageChild.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tf {

// A to-do's subtasks, files and links as the store gave them, in any order.
// Children are found by ids compared after full, locale-free lower-casing.
struct PageChildren {
    std::vector<SubtaskRecord> subtasks;
    std::vector<FileRecord> files;
    std::vector<LinkRecord> links;

    // The first child of that kind with the id, ignoring case; none for the
    // kinds text, divider and note.
    std::optional<PageChild> child(PageBlock::Kind kind, const QString& id) const;
    // Subtasks by position, then files, then links by id; positions and ids
    // compared as UTF-8 bytes.
    std::vector<PageChild> ordered() const;
    // Without the files whose ids are in the set, ignoring case.
    PageChildren hiding(const QSet<QString>& fileIDs) const;
    // With an empty placeholder subtask for every draft id no subtask has
    // yet, in id order, placed after every stored subtask.
    PageChildren adding(const QSet<QString>& drafts, const QString& taskID, const QString& listID) const;

    bool operator==(const PageChildren&) const = default;
};

} // namespace tf
