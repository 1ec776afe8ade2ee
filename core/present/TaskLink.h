#pragma once

#include "core/model/records/TaskRecord.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace tf {

// Links to list items: "tf://task/<id>", the same under "tallyforge", and
// web addresses whose path is "/app/tasks/<id>". Ids are UUID texts: exactly
// 36 characters, hexadecimal digits (either case) grouped 8-4-4-4-12.
namespace TaskLink {

inline const QString scheme = QStringLiteral("tf");
const QSet<QString>& schemes();

struct Copied {
    QString id;
    QString title;
};

bool isUUID(const QString& text);
QString string(const QString& id);
QUrl url(const QString& id);
QString webPath(const QString& id);
// The id a link, a web address or a bare id (perhaps in angle brackets)
// names, in lower case.
std::optional<QString> id(const QString& text);
// One item: its link alone; several: "title — link" lines.
QString text(const std::vector<Copied>& items);
// The items a pasted text points to: by link, else by the start or end of
// their id (more than three characters) or their whole title, case ignored.
std::vector<TaskRecord> matching(const QString& text, const std::vector<TaskRecord>& tasks);

} // namespace TaskLink
} // namespace tf
