#pragma once

#include "platform/error/TfError.h"

namespace tf {

// A record's row was to be rewritten but no row has its id any more.
class RecordNotFoundError : public TfError {
public:
    using TfError::TfError;
};

} // namespace tf
