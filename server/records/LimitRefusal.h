#pragma once

#include "server/request/ApiFailure.h"

#include <cstdint>

namespace tf::server {

// 422 {"error": "full"} worded as the client words its own refusal of the
// same limit ("This list is full (at most 10,000)"), so both read alike.
namespace LimitRefusal {

ApiFailure full(const QString& text, std::int64_t atMost);

} // namespace LimitRefusal

} // namespace tf::server
