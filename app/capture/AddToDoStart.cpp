#include "app/capture/AddToDoStart.h"

#include "app/shell/AppError.h"
#include "platform/process/SingleInstance.h"

#include <QCoreApplication>

#include <QJsonDocument>
#include <QJsonObject>

namespace tf::app::AddToDoStart {
namespace {

const QByteArray prefix = QByteArrayLiteral("add-todo ");
const QString actionName = QStringLiteral("add-todo");

// The value of `--name value` or `--name=value`.
std::optional<QString> option(const QStringList& arguments, const QString& name)
{
    // Starts at 1 because argument 0 is the program itself. The first match wins, and a bare name
    // in last place has no value and is passed over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == name && i + 1 < arguments.size()) {
            return arguments[i + 1];
        }
        if (arguments[i].startsWith(name + QLatin1Char('='))) {
            return arguments[i].mid(name.size() + 1);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<AddToDoIntent> named(const QStringList& arguments)
{
    // A missing option compares unequal to any name, so this one test covers both no action and a
    // different one.
    if (option(arguments, QStringLiteral("--action")) != actionName) {
        return std::nullopt;
    }
    const std::optional<QString> text = option(arguments, QStringLiteral("--text"));
    if (!text) {
        return std::nullopt;
    }
    return AddToDoIntent(*text, option(arguments, QStringLiteral("--list")));
}

// Base64 of a small JSON object, so the line stays printable ASCII.
QByteArray encode(const AddToDoIntent& intent)
{
    QJsonObject fields{{QStringLiteral("text"), intent.text()}};
    if (intent.list()) {
        fields.insert(QStringLiteral("list"), *intent.list());
    }
    const QByteArray line = prefix + QJsonDocument(fields).toJson(QJsonDocument::Compact).toBase64();
    // The size counts the prefix and the Base64 growth: 300 bytes of JSON become 400, plus 9 for
    // the prefix, 409 in all.
    if (line.size() > SingleInstance::maxMessage) {
        throw AppError(QCoreApplication::translate("AddToDoStart", "The to-do's text is too long to add from the command line."));
    }
    return line;
}

std::optional<AddToDoIntent> decode(const QByteArray& message)
{
    if (!message.startsWith(prefix)) {
        return std::nullopt;
    }
    const QByteArray::FromBase64Result json =
        QByteArray::fromBase64Encoding(message.mid(prefix.size()), QByteArray::AbortOnBase64DecodingErrors);
    if (!json) {
        return std::nullopt;
    }
    // Broken JSON or a top-level array gives an empty object here, so the missing text is caught
    // by the check below.
    const QJsonObject fields = QJsonDocument::fromJson(json.decoded).object();
    const QJsonValue text = fields.value(QStringLiteral("text"));
    const QJsonValue list = fields.value(QStringLiteral("list"));
    // The list may be absent, but one of another type, null included, rejects the whole message.
    if (!text.isString() || !(list.isUndefined() || list.isString())) {
        return std::nullopt;
    }
    return AddToDoIntent(text.toString(), list.isString() ? std::optional(list.toString()) : std::nullopt);
}

} // namespace tf::app::AddToDoStart
