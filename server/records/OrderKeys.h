#pragma once

#include <QString>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// Order keys the server makes itself.
namespace OrderKeys {

// After the user's greatest sidebar key over list memberships, folder
// memberships and private folders ("a0" when there is none).
QString nextSidebarKey(sql::Handle& h, const QString& userId);

} // namespace OrderKeys

} // namespace tf::server
