#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>

#include <optional>

namespace tf::kit {

// What the desktop says about looks and motion. The portal reader fills it
// from the session bus; tests report values by hand.
class DesktopSettings : public QObject {
    Q_OBJECT

public:
    enum class ColorScheme { noPreference, dark, light };

    explicit DesktopSettings(QObject* parent = nullptr) : QObject(parent) {}

    // Unknown until the desktop has answered.
    std::optional<ColorScheme> colorScheme() const { return colorScheme_; }
    std::optional<bool> animationsEnabled() const { return animationsEnabled_; }

    void reportColorScheme(ColorScheme scheme);
    void reportAnimationsEnabled(bool enabled);

signals:
    void changed();

private:
    std::optional<ColorScheme> colorScheme_;
    std::optional<bool> animationsEnabled_;
};

// Reads the settings portal (org.freedesktop.portal.Settings) without
// blocking and follows its changes: "color-scheme" of
// "org.freedesktop.appearance" and "enable-animations" of
// "org.gnome.desktop.interface". Without a session bus or a portal it never
// reports anything.
class PortalDesktopSettings : public DesktopSettings {
    Q_OBJECT

public:
    explicit PortalDesktopSettings(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

public slots:
    // Public: QtDBus delivers signals to public slots only.
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& group, const QString& key);
    void take(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection bus_;
};

} // namespace tf::kit
