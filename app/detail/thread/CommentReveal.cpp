/*
 * Turns a posted comment's position into a scroll offset.
 */
#include "app/detail/thread/CommentReveal.h"

#include <algorithm>

namespace tf::app::detail {

int sentCommentScroll(const QRect& comment, int visible, int header, int body)
{
    const int bottomFit = comment.top() + comment.height() + 12 - visible;
    const int topFit = comment.top() - header - 12;
    const int limit = std::max(0, body - visible);
    // With top 500, height 40, visible 300, header 50 and body 600 this is min(252, 438, 300) =
    // 252.
    return std::min(std::max(0, std::min(bottomFit, topFit)), limit);
}

} // namespace tf::app::detail
