/*
 * Two pure layout rules whose comparisons are arranged so that not-a-number falls to 0 or false.
 */
#include "core/present/CommentsFold.h"

namespace tf::CommentsFold {

double spacer(double visible, double above)
{
    const double room = visible - above;
    // Testing room < 0 instead would let not-a-number through as the result.
    return room >= 0 ? room : 0;
}

bool bubbleShows(int count, double commentsTop, double visibleBottom)
{
    // Comparisons with not-a-number are false.
    return count > 0 && commentsTop >= visibleBottom - 1;
}

} // namespace tf::CommentsFold
