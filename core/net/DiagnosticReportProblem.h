#pragma once

#include "core/model/values/JSONValue.h"

#include <QDateTime>
#include <QString>

namespace tf::DiagnosticReport {

// One problem the running program met, for the diagnostic report.
struct Problem {
    QDateTime at;
    // What was being done: "sync", "edit", "diagnostic", ...
    QString kind;
    QString message;

    // {"at": ISO 8601 UTC with milliseconds, "kind", "message"}.
    JSONValue toJSON() const;
    // All three keys are required; throws JSONError otherwise.
    static Problem fromJSON(const JSONValue& json);

    friend bool operator==(const Problem&, const Problem&) = default;
};

} // namespace tf::DiagnosticReport
