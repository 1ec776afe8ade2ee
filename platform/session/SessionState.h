#pragma once

#include <QObject>

namespace tf {

// Whether the screen is locked and whether the machine is going to sleep.
// The bus reader fills it from the desktop; tests report by hand. Each
// report that changes a flag signals once.
class SessionState : public QObject {
    Q_OBJECT

public:
    explicit SessionState(QObject* parent = nullptr) : QObject(parent) {}

    bool screenLocked() const { return screenLocked_; }
    bool asleep() const { return asleep_; }

    void reportScreenLocked(bool locked);
    void reportAsleep(bool asleep);

signals:
    void screenLockedChanged(bool locked);
    void asleepChanged(bool asleep);

private:
    bool screenLocked_ = false;
    bool asleep_ = false;
};

} // namespace tf
