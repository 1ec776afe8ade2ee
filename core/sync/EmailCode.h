#pragma once

#include <QString>

#include <optional>

namespace tf {

// The answer of asking for a sign-in code by e-mail.
struct EmailCode {
    // Only a development server sends the code back; it is handed on,
    // never logged.
    std::optional<QString> devCode;
    std::optional<QString> message;
};

} // namespace tf
