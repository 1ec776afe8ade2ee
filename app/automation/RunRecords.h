#pragma once

#include <QStringList>

namespace tf::app {

// What the steps of a run observed, for the report at its end. Each list
// starts empty, is only added to, and lives as long as the process.
// Main thread only.
namespace RunRecords {

// Steps no part of the program handled.
QStringList& unhandledSteps();
// Steps after which the step wait hit its limit.
QStringList& unsettledSteps();

// Empties both, for tests that run several scripts in one process.
void clearForTest();

} // namespace RunRecords
} // namespace tf::app
