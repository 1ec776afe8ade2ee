/*
 * Turns the command line into a ServerOptions and refuses what the server must not start with.
 * parse() begins from the defaults in the struct, lets each flag overwrite its field, and ends
 * with validate(), which checks the rules between flags once all of them are known. Bad input of
 * any kind leaves as an OptionsError whose text names the flag or rule concerned. The address
 * texts are derived from the finished options on demand and are not stored.
 */
#include "server/options/ServerOptions.h"

#include <QUrl>

#include <algorithm>

namespace tf::server {

namespace {

void parseListen(const QString& text, ServerOptions& options)
{
    // The last colon splits host from port, since an IPv6 address has colons of its own:
    // "[::1]:4780" gives "[::1]" and "4780". No colon at all (-1) and an empty host (0) are both
    // refused.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        throw OptionsError(QStringLiteral("--listen wants host:port, got \"%1\"").arg(text));
    QString host = text.left(colon);
    // QHostAddress takes an IPv6 address without its brackets, so "[::1]" becomes "::1".
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    // Read wider than 16 bits so that 99999 can be refused instead of being cut down by the cast
    // to quint16. An empty or signed port such as "-1" fails the conversion itself.
    const uint port = text.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535)
        throw OptionsError(QStringLiteral("--listen has a bad port: \"%1\"").arg(text));
    QHostAddress address;
    if (host == QLatin1String("localhost"))
        address = QHostAddress::LocalHost;
    else if (!address.setAddress(host))
        throw OptionsError(QStringLiteral("--listen wants a numeric host address, got \"%1\"").arg(host));
    options.host = address;
    options.port = static_cast<quint16>(port);
}

// 64 bits wide, so that a count times mib is too: 4096 MiB is 4294967296 bytes, more than an int
// holds.
constexpr qint64 mib = 1024 * 1024;

// Refuses text that is no number, a negative one, and one too large for an int. Zero passes, and
// the caller decides what it means.
int parseCount(const QString& flag, const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        throw OptionsError(QStringLiteral("%1 wants a number of 0 or more, got \"%2\"").arg(flag, text));
    return n;
}

} // namespace

// The defaults in this text are written by hand and repeat the field initializers in the header,
// in MiB and seconds where the fields hold bytes and milliseconds. A changed default has to be
// changed in both places.
QString ServerOptions::usage()
{
    return QStringLiteral(
        "Usage: tf-server [flags]\n"
        "\n"
        "  --listen <host:port>    listening address (default 127.0.0.1:4780); another than\n"
        "                          loopback needs --tls-cert and --tls-key\n"
        "  --public-url <url>      base of every address the server hands out\n"
        "                          (default http://<listen>)\n"
        "  --data <dir>            data folder (default ./tf-server-data)\n"
        "  --tls-cert <pem>        serve HTTPS and WSS with this certificate\n"
        "  --tls-key <pem>         and this private key\n"
        "  --dev                   development conveniences; loopback only\n"
        "  --guest-domain <d>      domain of guest addresses (default guest.invalid)\n"
        "  --no-guests             no accounts without sign-in\n"
        "  --push                  claim to send push notifications\n"
        "  --tip-jar               the tip jar is on\n"
        "  --support-email <a>     address sent with diagnostic receipts\n"
        "  --rate-limit <n>        requests per minute per user (default 6000; 0 for none)\n"
        "  --socket-threads <n>    threads that send and receive socket frames (default 4)\n"
        "  --socket-backlog-mib <n>  frames a socket may have waiting before it is\n"
        "                          closed as too slow (default 8)\n"
        "  --connections-per-address <n>  open connections per client address\n"
        "                          (default 4096; 0 for none)\n"
        "  --body-budget-mib <n>   request bodies held in memory at once (default 256)\n"
        "  --body-wait <seconds>   how long a large body waits for room (default 30)\n"
        "  --help                  print this and exit\n");
}

ServerOptions ServerOptions::parse(const QStringList& arguments)
{
    ServerOptions options;
    // Looked for before anything is read, so help is given even beside an unknown flag or a bad
    // value. The options returned are the defaults with help set, and have not been through
    // validate().
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        options.help = true;
        return options;
    }
    // A flag given twice keeps its last value. Socket threads and the body budget are raised to at
    // least 1, so "--body-budget-mib 0" means 1 MiB, while a rate limit of 0 stays 0 and turns the
    // limit off.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& flag = arguments[i];
        // Steps i past the value, so the loop does not read it as a flag. `flag` is a reference
        // bound to the earlier element and still names the flag afterwards, which parseCount(flag,
        // value()) needs for its message.
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw OptionsError(QStringLiteral("%1 needs a value").arg(flag));
            return arguments[++i];
        };
        if (flag == QLatin1String("--listen"))
            parseListen(value(), options);
        else if (flag == QLatin1String("--public-url"))
            options.publicUrl = value();
        else if (flag == QLatin1String("--data"))
            options.dataDir = value();
        else if (flag == QLatin1String("--tls-cert"))
            options.tlsCert = value();
        else if (flag == QLatin1String("--tls-key"))
            options.tlsKey = value();
        else if (flag == QLatin1String("--dev"))
            options.dev = true;
        else if (flag == QLatin1String("--guest-domain"))
            options.guestDomain = value();
        else if (flag == QLatin1String("--no-guests"))
            options.guests = false;
        else if (flag == QLatin1String("--push"))
            options.push = true;
        else if (flag == QLatin1String("--tip-jar"))
            options.tipJar = true;
        else if (flag == QLatin1String("--support-email"))
            options.supportEmail = value();
        else if (flag == QLatin1String("--rate-limit"))
            options.rateLimit = parseCount(flag, value());
        else if (flag == QLatin1String("--socket-threads"))
            options.socketThreads = std::max(1, parseCount(flag, value()));
        else if (flag == QLatin1String("--socket-backlog-mib"))
            options.socketBacklogBytes = parseCount(flag, value()) * mib;
        else if (flag == QLatin1String("--connections-per-address"))
            options.connectionsPerAddress = parseCount(flag, value());
        else if (flag == QLatin1String("--body-budget-mib"))
            options.bodyBudgetBytes = std::max(1, parseCount(flag, value())) * mib;
        else if (flag == QLatin1String("--body-wait"))
            options.bodyWait = std::chrono::seconds(parseCount(flag, value()));
        else
            throw OptionsError(QStringLiteral("unknown flag \"%1\"").arg(flag));
    }
    // Only after the loop, because flags come in any order: "--dev" may stand before the
    // "--listen" that rules it out.
    options.validate();
    return options;
}

void ServerOptions::validate() const
{
    // Applies with TLS as well: a certificate does not make --dev acceptable on 0.0.0.0.
    if (dev && !isLoopback())
        throw OptionsError(QStringLiteral("--dev is only allowed on a loopback address"));
    // Has to come before the next check, since usesTls() looks at the certificate alone. It holds
    // on loopback too. Only the presence of the paths is compared; the files are not opened here.
    if (tlsCert.isEmpty() != tlsKey.isEmpty())
        throw OptionsError(QStringLiteral("--tls-cert and --tls-key go together"));
    if (!isLoopback() && !usesTls())
        throw OptionsError(QStringLiteral("a non-loopback listen address needs --tls-cert and --tls-key"));
    if (!publicUrl.isEmpty()) {
        const QUrl url(publicUrl, QUrl::StrictMode);
        const QString scheme = url.scheme();
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            throw OptionsError(QStringLiteral("--public-url wants an http or https address"));
    }
}

bool ServerOptions::isLoopback() const
{
    return host.isLoopback();
}

QString ServerOptions::listenText() const
{
    // An IPv6 host gets its brackets back, as in "[::1]:4780", so that its colons stay apart from
    // the port's and parseListen() could read the text again.
    const QString h = host.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(host.toString())
        : host.toString();
    return QStringLiteral("%1:%2").arg(h).arg(port);
}

QString ServerOptions::effectivePublicUrl() const
{
    QString url = publicUrl.isEmpty()
        ? QStringLiteral("%1://%2").arg(usesTls() ? QStringLiteral("https") : QStringLiteral("http"), listenText())
        : publicUrl;
    // Drops every trailing slash, so a path that starts with one can be appended without doubling
    // it.
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace tf::server
