/*
 * Turns a sign-in server choice into an address and a preset address back into a choice. initial()
 * cleans the preset and looks for it first among the choices on offer, then among the former
 * addresses, and falls back to other with the text kept. address() then forms the base URL from
 * the choice or from the typed text, and summary() builds its line on that result, so an address
 * refused there has no line either. Nothing here changes after it is built.
 */
#include "core/net/ServerChoice.h"

#include "core/model/rules/SignInText.h"

#include "core/net/ServerSecurity.h"

#include <QCoreApplication>

namespace tf {

QString ServerChoice::productionURL()
{
    return QStringLiteral("https://tallyforge.app");
}

QString ServerChoice::stagingURL()
{
    return QStringLiteral("https://staging.tallyforge.app");
}

QString ServerChoice::thisMacURL()
{
    return QStringLiteral("http://127.0.0.1:4780");
}

const QMap<QString, ServerChoice>& ServerChoice::formerURLs()
{
    // Built on the first call and kept, so the iterators that initial() takes from separate calls
    // belong to the same map.
    static const QMap<QString, ServerChoice> urls {
        {QStringLiteral("https://api.tallyforge.app"), ServerChoice::production},
        {QStringLiteral("https://staging-api.tallyforge.app"), ServerChoice::staging},
    };
    return urls;
}

namespace {

// White space and line breaks at both ends, then every "/" at both ends.
QString trimmedPreset(const QString& preset)
{
    QString text = preset.trimmed();
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char('/')) {
        ++start;
    }
    while (end > start && text[end - 1] == QLatin1Char('/')) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

std::optional<ServerChoice> ServerChoice::fromRawValue(const QString& raw)
{
    // The match is exact, so "Production" gives none.
    for (ServerChoice choice : allCases()) {
        if (choice.rawValue() == raw) {
            return choice;
        }
    }
    return std::nullopt;
}

QList<ServerChoice> ServerChoice::allCases()
{
    return {production, staging, thisMac, other};
}

QString ServerChoice::rawValue() const
{
    switch (value_) {
    case production:
        return QStringLiteral("production");
    case staging:
        return QStringLiteral("staging");
    case thisMac:
        return QStringLiteral("thisMac");
    case other:
        break;
    }
    return QStringLiteral("other");
}

QString ServerChoice::title() const
{
    switch (value_) {
    case production:
        return QCoreApplication::translate("ServerChoice", "Tallyforge");
    case staging:
        return QCoreApplication::translate("ServerChoice", "Tallyforge (staging)");
    case thisMac:
        return QCoreApplication::translate("ServerChoice", "This Mac (development)");
    case other:
        break;
    }
    return QCoreApplication::translate("ServerChoice", "Other\u2026");
}

std::optional<QString> ServerChoice::url() const
{
    switch (value_) {
    case production:
        return productionURL();
    case staging:
        return stagingURL();
    case thisMac:
        return thisMacURL();
    case other:
        break;
    }
    return std::nullopt;
}

QList<ServerChoice> ServerChoice::choices(bool development, std::optional<bool> thisMac)
{
    // Outside development thisMac has no influence.
    if (!development) {
        return {production, other};
    }
    // An empty optional does not equal false, so an unknown state still offers this Mac. The
    // parameter hides the enumerator of the same name, hence the qualified name below.
    if (thisMac == false) {
        return {production, staging, other};
    }
    return {production, staging, ServerChoice::thisMac, other};
}

ServerChoice::Initial ServerChoice::initial(const std::optional<QString>& preset, bool development, std::optional<bool> thisMac)
{
    const QList<ServerChoice> offered = choices(development, thisMac);
    if (preset) {
        const QString text = trimmedPreset(*preset);
        // A preset that starts with "$(" is a placeholder nobody filled in, such as
        // "$(TF_SERVER_URL)", and counts as no preset.
        if (!text.isEmpty() && !text.startsWith(QLatin1String("$("))) {
            for (ServerChoice choice : offered) {
                if (choice != other && choice.url() == text) {
                    return {choice, {}};
                }
            }
            // A former address counts just when its choice is on offer; the old staging address
            // outside development ends up as other, with the address as its text.
            const auto former = formerURLs().constFind(text);
            if (former != formerURLs().constEnd() && offered.contains(*former)) {
                return {*former, {}};
            }
            return {other, text};
        }
    }
    return {offered.contains(ServerChoice::thisMac) ? ServerChoice::thisMac : production, {}};
}

std::optional<QUrl> ServerChoice::address(ServerChoice choice, const QString& otherText)
{
    const QString text = choice == other ? otherText.trimmed() : choice.url().value_or(QString());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("https://") + text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return std::nullopt;
    }
    if (scheme == QLatin1String("http") && !ServerSecurity::isLoopbackHost(url.host())) {
        return std::nullopt;
    }
    return url;
}

std::optional<QString> ServerChoice::summary(ServerChoice choice, const QString& other)
{
    if (choice == production)
        return std::nullopt;
    const std::optional<QUrl> url = address(choice, other);
    if (!url)
        return std::nullopt;
    // The encoded form shows an international host name in its ASCII spelling.
    const QString host = url->host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return std::nullopt;
    const int port = url->port();
    return SignInText::signingIn(port >= 0 ? host + QLatin1Char(':') + QString::number(port) : host);
}

QString ServerChoice::moreLabel(ServerChoice choice)
{
    return choice == production ? SignInText::otherServer() : SignInText::changeServer();
}

} // namespace tf
