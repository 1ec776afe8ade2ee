#pragma once

#include <QByteArray>

#include <optional>

namespace tf::server {

// Standard base64 as the clients decode it: only the alphabet, whole
// quads with their "=" padding, nothing around. Qt's own strict mode still
// takes text without the padding.
namespace StrictBase64 {

std::optional<QByteArray> decode(const QByteArray& text);

} // namespace StrictBase64

} // namespace tf::server
