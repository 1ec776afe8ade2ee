/*
 * Remembers sentences by exact text, so a failure worded differently counts as new.
 */
#include "app/launch/AlertedSentences.h"

namespace tf::app {

bool AlertedSentences::firstTime(const QString& sentence)
{
    if (shown_.contains(sentence)) {
        return false;
    }
    shown_.insert(sentence);
    return true;
}

} // namespace tf::app
