#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

namespace tf::kit {

class DesktopSettings;

// Whether the program draws dark: an explicit choice wins; otherwise the
// desktop's colour scheme; without a preference, the lightness of the
// desktop's palette (ApplicationPalette: not a palette the program set).
class AppearanceService : public QObject {
    Q_OBJECT

public:
    explicit AppearanceService(DesktopSettings* desktop = nullptr, QObject* parent = nullptr);

    bool isDark() const { return dark_; }
    // Dark or light whatever the desktop says; none follows the desktop.
    void setOverride(std::optional<bool> dark);
    std::optional<bool> override() const { return override_; }

signals:
    void changed(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    bool decide() const;

    QPointer<DesktopSettings> desktop_;
    std::optional<bool> override_;
    bool dark_ = false;
};

} // namespace tf::kit
