#pragma once

#include "core/model/records/CommentRecord.h"

#include <QString>

#include <optional>
#include <utility>

namespace tf {

// One comment as the task detail shows it; the detail supplies every value.
struct CommentContent {
    CommentRecord comment;
    // The author's display name.
    QString author;
    // The person an agent author belongs to.
    std::optional<QString> authorOwner;
    bool isMine = false;
    // The comment's time as shown.
    QString time;

    CommentContent(CommentRecord comment, QString author, std::optional<QString> authorOwner, bool isMine,
        QString time)
        : comment(std::move(comment)), author(std::move(author)), authorOwner(std::move(authorOwner)),
          isMine(isMine), time(std::move(time))
    {
    }

    bool operator==(const CommentContent&) const = default;
};

} // namespace tf
