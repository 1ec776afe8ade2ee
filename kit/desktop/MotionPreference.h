#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

namespace tf::kit {

class DesktopSettings;

// Whether motion is reduced: the environment variable "TF_REDUCE_MOTION"
// ("1" or "0") decides when set, for tests and the automation mode;
// otherwise the desktop's animation switch; otherwise motion plays.
class MotionPreference : public QObject {
    Q_OBJECT

public:
    explicit MotionPreference(DesktopSettings* desktop = nullptr, QObject* parent = nullptr);

    bool reduceMotion() const { return reduce_; }
    // The variable's answer, if it gives one.
    static std::optional<bool> fromEnvironment();

signals:
    void changed(bool reduceMotion);

private:
    void update();
    bool decide() const;

    QPointer<DesktopSettings> desktop_;
    bool reduce_ = false;
};

} // namespace tf::kit
