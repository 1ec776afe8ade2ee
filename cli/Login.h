#pragma once

#include "cli/CommandLine.h"

#include <QCoro/QCoroTask>

namespace tf::cli {

// tf login and tf logout. Each gives the process's exit code; the person's
// sentences go to standard error.
namespace Login {

// Signs an agent program in with a device code. Nothing is stored unless
// the person allowed it and the server confirms who the token acts as.
QCoro::Task<int> login(CommandLine line);
// Revokes the profile's token on the server, then removes the profile.
QCoro::Task<int> logout(CommandLine line);

} // namespace Login
} // namespace tf::cli
