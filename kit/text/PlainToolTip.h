#pragma once

#include <QString>

namespace tf::kit {

// A tool tip that shows `text` as it stands. Qt renders a tool tip that
// looks like markup as rich text, so such a text is escaped (and its
// spaces and line breaks kept); any other text is returned unchanged.
QString plainToolTip(const QString& text);

} // namespace tf::kit
