#include "core/model/values/StrictBase64.h"

#include <algorithm>

namespace tf::StrictBase64 {

std::optional<QByteArray> decode(QStringView text)
{
    // Only ASCII can be of the alphabet: checked on the text, before it
    // becomes bytes.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii || text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace tf::StrictBase64
