#pragma once

#include "core/store/RowCoding.h"
#include "platform/sql/Handle.h"
#include "platform/sql/Row.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

namespace tf::StoreRows {

// Rows of (key, "n") as a map from key to count.
std::map<QString, std::int64_t> counts(const std::vector<sql::Row>& rows, const QString& keyColumn);

// Runs `sqlTemplate`, whose "%1" stands for an IN list, with the values bound
// as placeholders, in chunks that stay far below SQLite's variable limit.
// `leading` are bound before the IN values in every chunk.
std::vector<sql::Row> queryIn(sql::Handle& h, const QString& sqlTemplate, const QStringList& values,
    const std::vector<sql::Value>& leading = {});

} // namespace tf::StoreRows
