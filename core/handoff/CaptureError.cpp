/*
 * Builds the error with one fixed message, so throwers pass nothing.
 */
#include "core/handoff/CaptureError.h"

namespace tf {

CaptureError::CaptureError() : TfError(QStringLiteral("Nothing to capture on this page.")) {}

} // namespace tf
