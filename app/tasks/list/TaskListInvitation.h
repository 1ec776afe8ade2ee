#pragma once

#include <QString>

namespace tf::app {

// A pending invitation to the list or shared folder a window shows.
struct TaskListInvitation {
    QString membershipID;
    // The inviter's name as shown.
    QString from;
    QString role;
    bool isFolder = false;

    bool operator==(const TaskListInvitation&) const = default;
};

} // namespace tf::app
