#pragma once

#include "core/net/LocalizedError.h"
#include "platform/error/TfError.h"

namespace tf::app {

// The import could not make a to-do of a captured item; carries the
// import's own reason for logs and for the user.
class CaptureImportError : public TfError, public LocalizedError {
public:
    CaptureImportError(const QString& message, QString words);
    QString localizedDescription() const override { return words_; }

private:
    QString words_;
};

} // namespace tf::app
