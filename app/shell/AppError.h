#pragma once

#include "core/net/LocalizedError.h"
#include "platform/error/TfError.h"

namespace tf::app {

// The program's own error: one sentence for the user, shown as it stands
// wherever an error's description is shown.
class AppError : public TfError, public LocalizedError {
public:
    explicit AppError(QString message) : TfError(std::move(message)) {}

    QString localizedDescription() const override { return message(); }
};

} // namespace tf::app
