#include "app/shell/Announcer.h"

namespace tf::app {

void Announcer::announce(const QString& sentence)
{
    announced_.append(sentence);
    if (target_) {
        // Qt tells assistive technology of the changed name.
        target_->setAccessibleName(sentence);
    }
}

} // namespace tf::app
