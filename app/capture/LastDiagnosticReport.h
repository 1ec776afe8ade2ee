#pragma once

#include <QString>

#include <optional>

namespace tf::app {

// What the last diagnostic report dialog showed and how its send ended,
// for the automation's dump. Main thread only.
struct LastDiagnosticReport {
    std::optional<QString> text;
    // The receipt's code after a send went through.
    std::optional<QString> code;
    // The words shown for a send that failed.
    std::optional<QString> problem;
};

// The one record of the process; each dialog starts it anew.
LastDiagnosticReport& lastDiagnosticReport();

} // namespace tf::app
