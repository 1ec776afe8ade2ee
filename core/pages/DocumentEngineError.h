#pragma once

#include "platform/error/TfError.h"

#include <QString>

#include <utility>

namespace tf {

// The document engine refused an operation: bytes that are no saved document
// or no changes, changes whose dependencies are missing, or a write on an
// object that is not there. The message is the engine's own diagnostic.
class DocumentEngineError : public TfError {
public:
    explicit DocumentEngineError(QString message) : TfError(std::move(message)) {}

    // Runs `engineCall`, turning the engine's own failure into this error.
    template <class Call>
    static decltype(auto) guard(Call&& engineCall);

private:
    [[noreturn]] static void rethrowEngineFailure();
};

} // namespace tf

#include "crdt/DocumentError.h"

template <class Call>
decltype(auto) tf::DocumentEngineError::guard(Call&& engineCall)
{
    try {
        return std::forward<Call>(engineCall)();
    } catch (const crdt::DocumentError&) {
        rethrowEngineFailure();
    }
}
