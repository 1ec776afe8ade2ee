#pragma once

#include "platform/error/TfError.h"

namespace tf::server {

// An archive that cannot be written, or one read that is not a sound ZIP.
class ArchiveError : public TfError {
public:
    using TfError::TfError;
};

} // namespace tf::server
