#pragma once

#include "platform/error/TfError.h"

namespace tf::cli {

// A failure of a tf command, its message the whole sentence the person
// reads on standard error.
class CliError : public TfError {
public:
    using TfError::TfError;
};

// The command line itself is wrong (exit code 2).
class UsageError : public CliError {
public:
    using CliError::CliError;
};

} // namespace tf::cli
