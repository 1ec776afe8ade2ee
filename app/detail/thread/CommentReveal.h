#pragma once

#include <QRect>

namespace tf::app::detail {

// Where the detail body scrolls to bring a just-posted comment into view:
// its bottom 12 above the visible bottom, but never its top under the
// header (nor closer than 12 to it), within the body's scroll range.
// `comment` is in body coordinates; `visible` is the viewport's height.
int sentCommentScroll(const QRect& comment, int visible, int header, int body);

} // namespace tf::app::detail
