#pragma once

#include "kit/drawing/DrawnImage.h"

#include <QColor>
#include <QString>

namespace tf::app::detail {

// The link symbol at 13 pixels in one colour, plain or with a slash cut
// out of it from top left to bottom right (a crossed-out link, for unlink
// buttons); `description` is what assistive technology reads. A missing
// symbol draws nothing.
kit::DrawnImage linkSymbolImage(const QColor& color, bool slashed, const QString& description);

} // namespace tf::app::detail
