#pragma once

#include "core/present/AgentAvatar.h"

#include <vector>

namespace tf {

// A row of overlapping avatars: each next avatar lies over the previous one,
// with a transparent ring of width `gap` cut around it. Points, except the scale.
struct AvatarStack {
    double size = 0;
    double overlap = 0;
    double gap = 0;
    double initialsScale = 0; // font size of the initials as a fraction of size

    enum class Shape { circle, hexagon };

    struct Square {
        double x = 0, y = 0, side = 0;
        bool operator==(const Square&) const = default;
    };

    // The stack in the task list's header.
    static const AvatarStack header;

    double initialsSize() const;
    // The width left visible beside the ring of the next avatar.
    double uncovered() const;
    // A hexagon's flat side lies inside its square, so more of it shows.
    double uncovered(Shape shape) const;
    // The widest initials, centred, that stay wholly visible.
    double widestWholeInitials() const;
    // Where the next avatar lies, relative to this one.
    Square next() const;
    // The square of next() grown by gap on every side: cut out of this avatar.
    Square cut() const;
    std::vector<AgentAvatar::Segment> nextOutline(Shape shape) const;

    bool operator==(const AvatarStack&) const = default;
};

} // namespace tf
