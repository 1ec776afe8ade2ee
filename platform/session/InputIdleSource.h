#pragma once

#include "platform/session/IdleSource.h"

#include <QDateTime>
#include <QObject>

namespace tf {

class Clock;

// The program's own last input: keys, clicks, wheel, touch and pen seen by
// the application object, counted from construction. The last resort when
// the desktop cannot tell, so input to other programs does not count.
class InputIdleSource final : public QObject, public IdleSource {
    Q_OBJECT

public:
    explicit InputIdleSource(const Clock& clock, QObject* parent = nullptr);
    QCoro::Task<std::optional<double>> secondsSinceLastInput() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Clock& clock_;
    QDateTime lastInput_;
};

} // namespace tf
