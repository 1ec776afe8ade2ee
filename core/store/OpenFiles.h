#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tf {

// A list's open file items in its own order, each with the name of its
// first file in id order, which tells its type (none when it holds no file):
// all of them, or where they are too many to read at once, the first of them.
struct OpenFiles {
    QList<std::pair<QString, std::optional<QString>>> firstNames;
    // Every open file item of the list is among them.
    bool whole = true;
    // The last one's position, where more may follow it.
    QString lastPosition;
};

} // namespace tf
