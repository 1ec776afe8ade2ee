#pragma once

// What the smart lists' statements (StoreStatements::smartList and the
// heads) bind: the user's lists as one JSON array, and the values they name.

#include "core/model/records/RecordTypes.h"
#include "platform/sql/Handle.h"

#include <QString>
#include <QStringList>

#include <span>

namespace tf::SmartListArguments {

// :lists, the lists' ids in their order.
sql::Named lists(std::span<const ListRecord> lists);
// One of "me" (the signed-in user), "today", "tomorrow" (the day after today).
sql::Named value(const QString& name, const QString& me, const QString& today);
// :lists and every value named.
sql::Arguments of(const QStringList& names, const QString& me, const QString& today, std::span<const ListRecord> lists);

} // namespace tf::SmartListArguments
