#pragma once

namespace tf {

// The collapsed comments bubble of the detail pane (y grows downwards).
namespace CommentsFold {

// visible − above, never below 0 (not a number gives 0 too).
double spacer(double visible, double above);
// Some comments, and their section begins at or below the visible bottom,
// with one point of tolerance; false for any value that is not a number.
bool bubbleShows(int count, double commentsTop, double visibleBottom);

} // namespace CommentsFold
} // namespace tf
