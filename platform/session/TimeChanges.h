#pragma once

#include <QObject>

namespace tf {

// The calendar day, the wall clock or the time zone changed: whatever shows
// times relative to now should be drawn again. The system watcher signals
// these from the machine; tests emit them by hand.
class TimeChanges : public QObject {
    Q_OBJECT

public:
    explicit TimeChanges(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void dayChanged();
    void clockChanged();
    void zoneChanged();
};

} // namespace tf
