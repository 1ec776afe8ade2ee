/*
 * Creates the record on the first call and keeps it until exit.
 */
#include "app/capture/LastDiagnosticReport.h"

namespace tf::app {

LastDiagnosticReport& lastDiagnosticReport()
{
    static LastDiagnosticReport last;
    return last;
}

} // namespace tf::app
