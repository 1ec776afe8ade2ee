#pragma once

#include "platform/error/TfError.h"

namespace tf::share {

// The command line could not be read; the text says what is wrong.
class ShareArgumentError : public TfError {
public:
    using TfError::TfError;
};

} // namespace tf::share
