#pragma once

#include <QSet>
#include <QString>

namespace tf::app {

// The failure sentences a repeating job has shown the user: the hand-off
// drain runs every few seconds and on each activation, and a failure that
// stays (an upload refused, the server out of reach) must not raise its
// alert again each time.
class AlertedSentences {
public:
    // True the first time a sentence is offered, false ever after.
    bool firstTime(const QString& sentence);

private:
    QSet<QString> shown_;
};

} // namespace tf::app
