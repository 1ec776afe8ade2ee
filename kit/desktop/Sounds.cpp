/*
 * Names the built-in sounds and keeps a list of requested ones; a recorded theme sound leaves only
 * its name, not its samples.
 */
#include "kit/desktop/Sounds.h"

namespace tf::kit {

QString Sounds::nameOf(Named sound)
{
    switch (sound) {
    case Named::pop: return QStringLiteral("Pop");
    case Named::beep: return QStringLiteral("beep");
    }
    return {};
}

void RecordedSounds::play(Named sound)
{
    played_.push_back(nameOf(sound));
}

void RecordedSounds::play(const QString& name, const std::vector<float>&, int)
{
    played_.push_back(name);
}

} // namespace tf::kit
