/*
 * Computes the geometry of overlapping avatars from size, overlap and gap, in coordinates relative
 * to one avatar's own square.
 */
#include "core/present/AvatarStack.h"

#include <cmath>

namespace tf {

const AvatarStack AvatarStack::header{28, 3, 1.4, 0.36};

double AvatarStack::initialsSize() const
{
    return std::round(size * initialsScale);
}

double AvatarStack::uncovered() const
{
    return size - overlap - gap;
}

double AvatarStack::uncovered(Shape shape) const
{
    if (shape == Shape::circle)
        return uncovered();
    return size - overlap + size * AgentAvatar::hexagonInset / 20 - gap;
}

double AvatarStack::widestWholeInitials() const
{
    // Centred text may reach equally far to both sides: with size 28 and 23.6 uncovered, 9.6 from
    // the centre at 14, so 19.2 in all.
    return 2 * uncovered() - size;
}

AvatarStack::Square AvatarStack::next() const
{
    return Square{size - overlap, 0, size};
}

AvatarStack::Square AvatarStack::cut() const
{
    return Square{size - overlap - gap, -gap, size + 2 * gap};
}

std::vector<AgentAvatar::Segment> AvatarStack::nextOutline(Shape shape) const
{
    if (shape == Shape::circle)
        return {};
    const Square n = next();
    return AgentAvatar::hexagon(n.x, n.y, n.side);
}

} // namespace tf
