/*
 * Decodes base64 held in bytes, with nullopt for malformed text.
 */
#include "server/records/StrictBase64.h"

namespace tf::server::StrictBase64 {

std::optional<QByteArray> decode(const QByteArray& text)
{
    // Refuses "TQ", where "TQ==" passes.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace tf::server::StrictBase64
