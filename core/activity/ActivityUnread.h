#pragma once

#include "core/activity/ActivityItem.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tf {

class Store;

namespace activity {

// The read mark of the "activity_read_at" setting: an internet date-time in
// whole seconds. A text with fractions, like any other unreadable text, is
// no mark (the distant past): our writers never write fractions.
std::optional<QDateTime> readMark(const QString& setting);

// Sets `unread` on every item: later than the read mark, than the user's
// join time of its list (invitations aside) and than the read-through point
// of its to-do. An equal time counts as read. Reads the setting, then the
// user's memberships and read markers in one read; throws the database's
// error.
void markUnread(const Store& store, std::vector<ActivityItem>& items);

} // namespace activity
} // namespace tf
