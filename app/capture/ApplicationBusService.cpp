/*
 * Answers calls on the session bus by checking their arguments and passing them to the functions
 * and the services provider given in the setup. install() puts the object on the bus and the
 * destructor takes it off again. ActivateAction() chooses by action name: arguments of the wrong
 * shape are refused at once, while a refusal by the provider goes through answer(), which replies
 * with an error and then shows the same words in an alert.
 */
#include "app/capture/ApplicationBusService.h"

#include "app/capture/ServicesProvider.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/values/Text.h"
#include "kit/actions/Prompter.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace tf::app {
namespace {

const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

bool isLoneWebAddress(const QString& text)
{
    const QString trimmed = Text::trimmed(text);
    const QString scheme = QUrl(trimmed).scheme();
    return trimmed == text && LinkRecord::isAddress(trimmed)
        && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

// The bus hands each value of a variant array still boxed.
QVariantList unboxed(const QVariantList& values)
{
    // Values that are not boxed pass through unchanged, so a direct call with plain values works
    // too.
    QVariantList plain;
    for (const QVariant& value : values)
        plain << (value.metaType() == QMetaType::fromType<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value);
    return plain;
}

} // namespace

const QString ApplicationBusService::serviceName = QStringLiteral("com.corvane.Tallyforge");
const QString ApplicationBusService::objectPath = QStringLiteral("/com/corvane/Tallyforge");
const QString ApplicationBusService::refusedError = QStringLiteral("com.corvane.Tallyforge.Error.Refused");

ApplicationBusService::ApplicationBusService(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup))
{
}

ApplicationBusService::~ApplicationBusService()
{
    // Set only by a successful install(), so a name or path that was never taken is not released.
    if (bus_) {
        bus_->unregisterObject(objectPath);
        bus_->unregisterService(serviceName);
    }
}

bool ApplicationBusService::install(QDBusConnection bus)
{
    // The object is registered before the name, so a caller that finds the name also finds the
    // object. If the name is refused, the object is taken back and nothing stays half installed.
    // Only slots are exported, which keeps the private helpers off the bus.
    if (!bus.isConnected() || !bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots))
        return false;
    if (!bus.registerService(serviceName)) {
        bus.unregisterObject(objectPath);
        return false;
    }
    bus_ = bus;
    return true;
}

void ApplicationBusService::Activate(const QVariantMap&)
{
    if (setup_.reopen)
        setup_.reopen();
}

void ApplicationBusService::Open(const QStringList& uris, const QVariantMap&)
{
    if (setup_.open)
        setup_.open(uris);
}

void ApplicationBusService::ActivateAction(const QString& name, const QVariantList& boxed, const QVariantMap&)
{
    // The parameter is unboxed before any check, since the type tests below would otherwise see
    // the box and not the string inside.
    const QVariantList parameter = unboxed(boxed);
    if (name == QStringLiteral("add-text")) {
        if (parameter.size() > 1 || (parameter.size() == 1 && parameter[0].typeId() != QMetaType::QString)) {
            refuse(invalidArgs, QStringLiteral("add-text takes one text or nothing"));
            return;
        }
        answer(addText(parameter));
    } else if (name == QStringLiteral("capture")) {
        if (!parameter.isEmpty()) {
            refuse(invalidArgs, QStringLiteral("capture takes no parameter"));
            return;
        }
        answer(setup_.services->captureFromFrontmost());
    } else if (name == QStringLiteral("add-todo") && setup_.addToDo) {
        const std::optional<AddToDoIntent> intent = toDo(parameter);
        if (!intent) {
            refuse(invalidArgs, QStringLiteral("add-todo takes a text and, optionally, a list's name"));
            return;
        }
        setup_.addToDo(*intent);
    } else {
        refuse(invalidArgs, QStringLiteral("no action named ") + name);
    }
}

std::optional<QString> ApplicationBusService::addText(const QVariantList& parameter)
{
    QMimeData pasteboard;
    // Without a parameter the desktop's selection is used. With neither, the text is empty and the
    // provider decides what to answer.
    const QString text = parameter.isEmpty() ? (setup_.primarySelection ? setup_.primarySelection() : QString())
                                             : parameter[0].toString();
    pasteboard.setText(text);
    // The address is added as a URL beside the text, so the provider can tell a link from plain
    // words.
    if (isLoneWebAddress(text))
        pasteboard.setUrls({QUrl(text)});
    return setup_.services->addFromPasteboard(pasteboard);
}

// One text gives an intent without a list, as in ["Milk"], and two give both, as in ["Milk",
// "Errands"]. An empty parameter, a third value or one that is not a string gives none.
std::optional<AddToDoIntent> ApplicationBusService::toDo(const QVariantList& parameter)
{
    if (parameter.isEmpty() || parameter.size() > 2)
        return std::nullopt;
    for (const QVariant& value : parameter) {
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
    }
    return AddToDoIntent(parameter[0].toString(),
                         parameter.size() == 2 ? std::optional(parameter[1].toString()) : std::nullopt);
}

void ApplicationBusService::refuse(const QString& error, const QString& message)
{
    // Outside a bus call there is no message to reply to, so a direct call sends nothing.
    if (calledFromDBus())
        sendErrorReply(error, message);
}

void ApplicationBusService::answer(const std::optional<QString>& refusal)
{
    if (!refusal)
        return;
    refuse(refusedError, *refusal);
    if (!setup_.prompter)
        return;
    // After the reply, so the caller is not kept waiting on the alert.
    QTimer::singleShot(0, this, [this, text = *refusal] {
        // The text was copied because the caller's string is gone by now. With the service as the
        // timer's context, the alert is dropped if the service is destroyed first.
        kit::Prompt prompt;
        prompt.kind = kit::Prompt::Kind::alert;
        prompt.message = text;
        prompt.buttons = {QCoreApplication::translate("ServicesProvider", "OK")};
        setup_.prompter->ask(prompt);
    });
}

} // namespace tf::app
