#pragma once

#include <QDateTime>
#include <QString>

namespace tf::server {

// Server-set times on the wire: UTC with milliseconds, "YYYY-MM-DDTHH:MM:SS.mmmZ".
namespace WireTime {

QString format(const QDateTime& time);

} // namespace WireTime

} // namespace tf::server
