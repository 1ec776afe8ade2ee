#pragma once

#include "platform/error/TfError.h"

#include <QString>

namespace tf {

// A local file or folder could not be read, written, made or moved. The
// text names the path and the file system's reason; the cause is what the
// user is told in plain words.
class FileAccessError : public TfError {
public:
    enum class Cause { other, diskFull, readOnly };

    FileAccessError(const QString& path, const QString& reason, Cause cause = Cause::other);
    // The file system's failure as the errno of the failed call left it.
    static FileAccessError fromErrno(const QString& path, const QString& reason, int errorNumber);

    const QString& path() const noexcept { return path_; }
    Cause cause() const noexcept { return cause_; }

private:
    QString path_;
    Cause cause_;
};

} // namespace tf
