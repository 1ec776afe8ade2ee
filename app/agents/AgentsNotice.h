#pragma once

#include <QObject>

namespace tf::app {

class Agents;

// Told after every reload of an agents loader, whether its reads worked or
// not: whatever shows agents or connected apps redraws from the loader.
// Main thread only.
class AgentsNotice : public QObject {
    Q_OBJECT

public:
    // Made on first use, never destroyed before the process ends.
    static AgentsNotice& shared();

signals:
    void agentsDidChange(const tf::app::Agents* loader);

private:
    AgentsNotice() = default;
};

} // namespace tf::app
