#pragma once

#include "kit/text/AttributedText.h"
#include "kit/text/TextRange.h"

#include <vector>

// Where two renderings of a page differ, line by line: a change of two
// lines far apart rewrites those two, not every line between them.
namespace tf::app::PageLineStretches {

// Lines `old` of the text before stand where lines `fresh` of the text
// after do.
struct Stretch {
    kit::TextRange old;
    kit::TextRange fresh;
    bool operator==(const Stretch&) const = default;
};

// The stretches of whole lines of [head, oldEnd) of `before` and [head,
// newEnd) of `after` that differ in characters or keys, the lines paired
// in order; both whole as one stretch where the line counts differ or more
// than `most` stretches differ. Both ranges start at a line and end after
// a line feed or at their text's end.
std::vector<Stretch> differing(const kit::AttributedText& before, const kit::AttributedText& after, int head,
    int oldEnd, int newEnd, std::size_t most = 8);

} // namespace tf::app::PageLineStretches
