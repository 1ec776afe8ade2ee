#pragma once

// Test code only: a workspace that records what it was asked to open or
// show and opens nothing.

#include "kit/desktop/Workspace.h"

#include <QStringList>

#include <vector>

namespace tf::testing {

class RecordingWorkspace : public kit::Workspace {
public:
    std::vector<QUrl> opened;
    QStringList revealed;
    // False: no program takes the addresses opened.
    bool takesAddresses = true;

    RecordingWorkspace() { kit::Workspace::setShared(this); }
    ~RecordingWorkspace() override { kit::Workspace::setShared(nullptr); }
    RecordingWorkspace(const RecordingWorkspace&) = delete;
    RecordingWorkspace& operator=(const RecordingWorkspace&) = delete;

    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return takesAddresses;
    }
    bool revealFile(const QString& path) override
    {
        revealed.push_back(path);
        return true;
    }
    QIcon fileIcon(const QString&) const override { return {}; }
};

} // namespace tf::testing
