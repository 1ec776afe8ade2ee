#pragma once

namespace tf::kit {
class Sounds;
}

namespace tf::app {

// The program's interface sounds, which the program sets at launch and
// clears before they go; none plays nothing.
kit::Sounds* programSounds();
void setProgramSounds(kit::Sounds* sounds);

} // namespace tf::app
