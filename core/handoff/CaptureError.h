#pragma once

#include "platform/error/TfError.h"

namespace tf {

// A capture that found nothing to keep: no address and no title.
class CaptureError : public TfError {
public:
    CaptureError();
};

} // namespace tf
