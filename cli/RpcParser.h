#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace tf::cli {

// One line of JSON-RPC as a DOM, parsed with a cap on its nesting so that
// no later walk of it (a dump, a copy, a comparison) recurses past the
// stack. An integer id too large for 64 bits keeps the digits it was
// written with, so that it is echoed exactly as received: it is held as
// bytes of the subtype rawIntegerSubtype.
class RpcParser {
public:
    static constexpr int maxDepth = 512;
    static constexpr std::uint8_t rawIntegerSubtype = 'I';

    enum class Outcome { Parsed, NotJson, TooDeep };
    struct Result {
        Outcome outcome = Outcome::NotJson;
        nlohmann::json value;
    };

    static Result parse(const QByteArray& line);

    static bool isRawInteger(const nlohmann::json& value);
    // The value's JSON text; a raw integer's own digits.
    static QByteArray text(const nlohmann::json& value);
};

} // namespace tf::cli
