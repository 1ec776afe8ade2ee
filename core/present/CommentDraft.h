#pragma once

#include <QString>

#include <optional>

namespace tf {

// The comment field around posting and a failed post.
namespace CommentDraft {

// The trimmed text; nothing when only white space is left.
std::optional<QString> toSend(const QString& field);
// The text that failed to post comes back, with whatever the user typed
// meanwhile kept below it.
QString afterFailure(const QString& sent, const QString& field);
QString failure(const QString& wording);

} // namespace CommentDraft
} // namespace tf
