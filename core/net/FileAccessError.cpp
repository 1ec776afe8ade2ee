#include "core/net/FileAccessError.h"

namespace tf {

FileAccessError::FileAccessError(const QString& path, const QString& reason)
    : TfError(QStringLiteral("%1: %2").arg(path, reason)), path_(path)
{
}

} // namespace tf
