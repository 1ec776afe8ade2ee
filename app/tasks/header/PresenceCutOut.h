#pragma once

#include "core/present/AvatarStack.h"

#include <QPainterPath>

namespace tf::app {

// What of one avatar in an overlapping row may be painted, in the avatar's
// own coordinates: everything but the next avatar's place, grown by the
// stack's gap, so the next one stands clear of it. The shape reaches a few
// pixels beyond the avatar so that a ring drawn round it is kept too.
QPainterPath presenceCutOut(bool nextIsAgent, const AvatarStack& stack);

} // namespace tf::app
