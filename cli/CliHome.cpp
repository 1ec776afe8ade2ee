/*
 * Decides from the flag and the environment which folder holds the profiles and which server
 * address a command uses.
 */
#include "cli/CliHome.h"

#include "cli/CliError.h"
#include "core/net/ServerChoice.h"
#include "core/net/ServerSecurity.h"

#include <QDir>
#include <QStandardPaths>

namespace tf::cli {

QString CliHome::path()
{
    const QString given = qEnvironmentVariable("TF_CLI_HOME");
    if (!given.isEmpty())
        return QDir::cleanPath(given);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tallyforge/tf");
}

QUrl CliHome::server(const std::optional<QString>& flag)
{
    // A flag given as blanks still wins over TF_SERVER_URL: it trims to nothing and falls to the
    // default address.
    QString text = flag.value_or(qEnvironmentVariable("TF_SERVER_URL")).trimmed();
    if (text.isEmpty())
        text = ServerChoice::thisMacURL();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw UsageError(QStringLiteral("%1 is not a server address (like https://tallyforge.example)").arg(text));
    try {
        ServerSecurity::requireSecureOrLoopback(url);
    } catch (const TfError&) {
        // Thrown anew as a CliError, so the person reads this sentence and not the check's own.
        throw CliError(QStringLiteral("%1 would carry the sign-in in clear: use https for a server on another machine")
                           .arg(url.toString()));
    }
    // An address ending in /tf/?a=1#b comes out ending in /tf.
    QUrl base = url.adjusted(QUrl::StripTrailingSlash | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return base;
}

} // namespace tf::cli
