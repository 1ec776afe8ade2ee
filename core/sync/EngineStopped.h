#pragma once

#include "platform/error/TfError.h"

namespace tf {

// The engine went away while a caller waited for its network turn, or while
// a server call was on its way, so the caller's work was not done.
class EngineStopped : public TfError {
public:
    EngineStopped() : TfError(QStringLiteral("the sync engine stopped before the operation could run")) {}
};

} // namespace tf
