/*
 * Builds a file error's text as "path: reason" and sorts an errno into a cause, with a spent quota
 * (EDQUOT) counted as a full disk.
 */
#include "core/net/FileAccessError.h"

#include <cerrno>

namespace tf {

// One arg call fills both places, so a "%2" inside the path stays as it is.
FileAccessError::FileAccessError(const QString& path, const QString& reason, Cause cause)
    : TfError(QStringLiteral("%1: %2").arg(path, reason)), path_(path), cause_(cause)
{
}

FileAccessError FileAccessError::fromErrno(const QString& path, const QString& reason, int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return FileAccessError(path, reason, Cause::diskFull);
    case EROFS:
        return FileAccessError(path, reason, Cause::readOnly);
    default:
        return FileAccessError(path, reason);
    }
}

} // namespace tf
