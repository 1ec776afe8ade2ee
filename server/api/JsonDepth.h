#pragma once

#include <QByteArray>

namespace tf::server {

// How deep arrays and objects nest in JSON text, strings skipped; tells a
// body that is too deep from one that is broken.
namespace JsonDepth {

bool exceeds(const QByteArray& text, int maxDepth);

} // namespace JsonDepth

} // namespace tf::server
