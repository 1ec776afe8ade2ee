#pragma once

#include <QString>

namespace tf::FileType {

// The upper-cased extension of a file's name (the text after the last "."
// of its last path component), or "FILE" when it has none: a file item's
// type on its row, in the item filter and among related items.
QString ofName(const QString& name);

} // namespace tf::FileType
