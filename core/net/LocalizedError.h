#pragma once

#include <QString>

namespace tf {

// An error that carries a sentence of its own for the user.
class LocalizedError {
public:
    virtual ~LocalizedError() = default;
    virtual QString localizedDescription() const = 0;
};

} // namespace tf
