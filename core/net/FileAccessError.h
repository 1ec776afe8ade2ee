#pragma once

#include "platform/error/TfError.h"

#include <QString>

namespace tf {

// A local file or folder could not be read, written, made or moved. The
// text names the path and the file system's reason.
class FileAccessError : public TfError {
public:
    FileAccessError(const QString& path, const QString& reason);

    const QString& path() const noexcept { return path_; }

private:
    QString path_;
};

} // namespace tf
