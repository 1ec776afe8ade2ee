/*
 * Finds the action named on a command line and packs it into the message for the running program:
 * "action " followed by the name. Names from the arguments and from the message both pass
 * ifOffered(), so neither way yields anything but add-text or capture.
 */
#include "app/capture/StartAction.h"

namespace tf::app::StartAction {
namespace {

const QByteArray prefix = QByteArrayLiteral("action ");
const QString option = QStringLiteral("--action");

bool offered(const QString& name)
{
    return name == QStringLiteral("add-text") || name == QStringLiteral("capture");
}

std::optional<QString> ifOffered(const QString& name)
{
    return offered(name) ? std::optional(name) : std::nullopt;
}

} // namespace

std::optional<QString> named(const QStringList& arguments)
{
    // Starts at 1 to pass over the program's own name. The first option with a value decides, even
    // if its name is not offered; later ones are not looked at.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option && i + 1 < arguments.size())
            return ifOffered(arguments[i + 1]);
        // For "--action=capture" the option has 8 characters, so mid(9) leaves "capture".
        if (arguments[i].startsWith(option + QLatin1Char('=')))
            return ifOffered(arguments[i].mid(option.size() + 1));
    }
    return std::nullopt;
}

// The name is not checked here; decode() does that on the receiving side.
QByteArray encode(const QString& action)
{
    return prefix + action.toLatin1();
}

std::optional<QString> decode(const QByteArray& message)
{
    if (!message.startsWith(prefix))
        return std::nullopt;
    return ifOffered(QString::fromLatin1(message.mid(prefix.size())));
}

} // namespace tf::app::StartAction
