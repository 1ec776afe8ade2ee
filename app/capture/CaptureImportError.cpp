/*
 * Passes the message to TfError and keeps the words separately.
 */
#include "app/capture/CaptureImportError.h"

namespace tf::app {

CaptureImportError::CaptureImportError(const QString& message, QString words)
    : TfError(message), words_(std::move(words))
{
}

} // namespace tf::app
