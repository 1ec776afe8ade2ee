#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace tf::sql {

// What one committed write changed: for each table of the main database,
// the values of the first column of the rows it inserted, updated or
// deleted, where that column holds text (the id of every record table).
// Virtual tables and tables without a rowid are not listed.
struct ChangedRows {
    QHash<QString, QSet<QString>> firstColumns;
};

} // namespace tf::sql
