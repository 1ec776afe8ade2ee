/*
 * Turns the matches of TextDetector into ranges with a URL to open. Each match goes by its kind to
 * a builder that returns nothing when no usable URL results, and find then leaves that match out.
 * Map and flight searches depend on the hosts passed in; links and phone numbers need none.
 */
#include "core/present/TextLinks.h"

#include "core/present/TextDetector.h"
#include "platform/bundle/BundleInfo.h"

#include <optional>

namespace tf::TextLinks {

namespace {

using Kind = TextDetector::Match::Kind;

std::optional<QUrl> linkAddress(const QString& matched)
{
    // The lowercase copy serves only the prefix test; the URL is built from the text as written,
    // so the case of its path is kept.
    const QString lower = matched.toLower();
    if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://"))
        && !lower.startsWith(QLatin1String("mailto:")))
        return std::nullopt;
    const QUrl url(matched, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
        return std::nullopt;
    return url;
}

std::optional<QUrl> phoneAddress(const QString& matched)
{
    QString digits;
    for (QChar c : matched) {
        if ((c >= u'0' && c <= u'9') || c == u'+')
            digits += c;
    }
    // What was kept is counted, not what was matched: "12 34" leaves "1234", four characters, and
    // gives no link.
    if (digits.size() <= 6)
        return std::nullopt;
    const QUrl url(QStringLiteral("tel:") + digits, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> searchAddress(const QString& host, const QString& path, QString query)
{
    if (host.isEmpty())
        return std::nullopt;
    // A street address can be matched across a line break, which becomes a space in the search.
    query.replace(u'\n', u' ');
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path);
    // Every character but the unreserved ones encoded, so "&", "+" and "#" stay part of the value.
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(query)), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> address(const TextDetector::Match& match, const QString& matched, const Hosts& hosts)
{
    switch (match.kind) {
    case Kind::link:
        return linkAddress(matched);
    case Kind::phoneNumber:
        return phoneAddress(matched);
    case Kind::address:
        return searchAddress(hosts.map, QStringLiteral("/"), matched);
    case Kind::transit:
        return searchAddress(hosts.search, QStringLiteral("/search"), matched + QStringLiteral(" flight"));
    }
    return std::nullopt;
}

QString hostUnder(const QVariantMap& info, const char* key)
{
    // A missing key yields an empty string and a blank value is trimmed to one, which
    // searchAddress takes as no host.
    return info.value(QString::fromLatin1(key)).toString().trimmed();
}

} // namespace

Hosts Hosts::from(const QVariantMap& info)
{
    return {hostUnder(info, BundleInfo::mapSearchHostKey), hostUnder(info, BundleInfo::webSearchHostKey)};
}

std::vector<Found> find(const QString& text, const Hosts& hosts)
{
    std::vector<Found> out;
    if (text.isEmpty())
        return out;
    for (const TextDetector::Match& match : TextDetector::find(text)) {
        const QString matched = text.mid(match.location, match.length);
        // Overlaps were settled before this point, so a match dropped here does not free its range
        // for another kind.
        if (const auto url = address(match, matched, hosts))
            out.push_back(Found{match.location, match.length, *url});
    }
    return out;
}

} // namespace tf::TextLinks
