#pragma once

#include <QString>

#include <optional>

namespace tf {

// The answer of asking to delete the account: where its code went.
struct DeletionCode {
    // The address the code went to.
    QString email;
    std::optional<QString> devCode;
};

} // namespace tf
