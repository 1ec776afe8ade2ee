/*
 * Turns a reason and a step name into the context that SqlError puts before the SQLite message.
 */
#include "platform/sql/MigrationError.h"

namespace tf::sql {

namespace {

QString context(MigrationError::Reason reason, const QString& step)
{
    if (reason == MigrationError::Reason::UnknownSteps)
        return QStringLiteral("the database was made by a newer version (it records the unknown schema step \"%1\")")
            .arg(step);
    return QStringLiteral("schema step \"%1\" failed and was undone").arg(step);
}

} // namespace

// The base is built before the members, so context() reads step before step_ takes it.
MigrationError::MigrationError(Reason reason, QString step, int code, QString message)
    : SqlError(code, std::move(message), context(reason, step)), reason_(reason), step_(std::move(step))
{
}

} // namespace tf::sql
