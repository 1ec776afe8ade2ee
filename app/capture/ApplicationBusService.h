#pragma once

#include "app/capture/AddToDoIntent.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tf::kit {
class Prompter;
}

namespace tf::app {

class ServicesProvider;

// The program on the session bus as a freedesktop application: its actions
// "add-text", "capture" and "add-todo" (the desktop entry's and any
// script's), a plain activation and links to open. Every argument is data; what does not fit
// is refused with an error. Nothing else of the program is reachable here.
class ApplicationBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    struct Setup {
        ServicesProvider* services = nullptr;
        // The desktop's selection (X11 PRIMARY); none or empty: nothing.
        std::function<QString()> primarySelection;
        std::function<void()> reopen;
        std::function<void(const QStringList&)> open;
        // Shows what went back to a caller as an error, since no desktop
        // shows it; none shows nothing.
        kit::Prompter* prompter = nullptr;
        // The action "add-todo" (a text, then optionally a list's name);
        // none: no such action.
        std::function<void(const AddToDoIntent&)> addToDo;
    };

    static const QString serviceName;
    static const QString objectPath;
    static const QString refusedError;

    explicit ApplicationBusService(Setup setup, QObject* parent = nullptr);
    ~ApplicationBusService() override;

    // Takes the program's name on the bus; false when the bus refuses it.
    bool install(QDBusConnection bus);

public slots:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& name, const QVariantList& parameter, const QVariantMap& platformData);

private:
    std::optional<QString> addText(const QVariantList& parameter);
    static std::optional<AddToDoIntent> toDo(const QVariantList& parameter);
    void refuse(const QString& error, const QString& message);
    void answer(const std::optional<QString>& refusal);

    Setup setup_;
    std::optional<QDBusConnection> bus_;
};

} // namespace tf::app
