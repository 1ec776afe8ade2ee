#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace tf {

// Standard base64 as both sides read it: only the standard alphabet, whole
// quads with their "=" padding at the end, nothing around or between. Qt's
// own strict mode alone still takes text without the padding.
namespace StrictBase64 {

std::optional<QByteArray> decode(QStringView text);

} // namespace StrictBase64

} // namespace tf
