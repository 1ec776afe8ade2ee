/*
 * Turns the engine error being handled into DocumentEngineError; must run inside a catch block.
 */
#include "core/pages/DocumentEngineError.h"

namespace tf {

void DocumentEngineError::rethrowEngineFailure()
{
    try {
        throw;
    } catch (const crdt::DocumentError& e) {
        throw DocumentEngineError(QString::fromUtf8(e.what()));
    }
}

} // namespace tf
