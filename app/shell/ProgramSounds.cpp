/*
 * Holds a borrowed pointer, null until set, that callers must test for null.
 */
#include "app/shell/ProgramSounds.h"

namespace tf::app {

namespace {

kit::Sounds* current = nullptr;

} // namespace

kit::Sounds* programSounds()
{
    return current;
}

void setProgramSounds(kit::Sounds* sounds)
{
    current = sounds;
}

} // namespace tf::app
