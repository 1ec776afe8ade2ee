#pragma once

#include "platform/error/TfError.h"

namespace tf {

// The store could not be set up outside the database itself (its folder).
class StoreError : public TfError {
public:
    using TfError::TfError;
};

} // namespace tf
