#pragma once

#include "server/store/RecordKind.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

namespace tf::server {

class Change;

// A list's content removed into one change in parts, for a deletion that
// lets other requests in between: each kind of the to-dos' children, then
// the item links, reminders and read markers elsewhere that point at its
// to-dos, then the to-dos. Rows that come meanwhile are left to
// RecordCascade::removeListDependents, which the deletion runs last.
class ListContentRemoval {
public:
    explicit ListContentRemoval(QString listId) : listId_(std::move(listId)) {}

    // Removes rows while `room()` holds; true once all of them are gone.
    bool removeSome(Change& change, const std::function<bool()>& room);

private:
    // The rows of the next stage, read when it begins; false after the last.
    bool loadStage(Change& change);

    QString listId_;
    std::size_t stage_ = 0;
    const RecordKind* kind_ = nullptr;
    QStringList ids_;
    qsizetype next_ = 0;
};

} // namespace tf::server
