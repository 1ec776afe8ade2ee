#pragma once

#include "platform/sql/SqlError.h"

#include <QString>

namespace tf::sql {

// A schema step failed (and was rolled back), or the database records steps
// that this program does not know: it was written by a newer version.
class MigrationError : public SqlError {
public:
    enum class Reason { StepFailed, UnknownSteps };

    MigrationError(Reason reason, QString step, int code, QString message);

    Reason reason() const noexcept { return reason_; }
    // The failing step, or the first unknown one.
    const QString& step() const noexcept { return step_; }

private:
    Reason reason_;
    QString step_;
};

} // namespace tf::sql
