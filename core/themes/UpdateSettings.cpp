/*
 * Turns two texts, a feed address and a base64 key, into update settings, or into nothing if
 * either fails a check. The table overload extracts the texts and hands them to the other
 * overload, which does all the checking.
 */
#include "core/themes/UpdateSettings.h"

#include "core/model/rules/LinkAddress.h"
#include "core/model/values/StrictBase64.h"
#include "platform/bundle/BundleInfo.h"

namespace tf {
namespace {

// A missing entry gives an invalid QVariant, so it fails the type test just like a number or a
// QUrl; nothing is converted to text.
std::optional<QString> textUnder(const QVariantMap& info, const char* key)
{
    const QVariant value = info.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QUrl> safeFeed(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host(QUrl::FullyEncoded).isEmpty() || url.scheme().isEmpty())
        return std::nullopt;
    const qsizetype schemeLength = url.scheme().size();
    // QUrl lower-cases the scheme it parses, so the comparison uses the text as written: "HTTPS"
    // is refused.
    const QStringView scheme = QStringView(text).left(schemeLength);
    if (scheme == u"https")
        return url;
    if (scheme != u"http")
        return std::nullopt;
    const QString host = LinkAddress::writtenHost(text, schemeLength);
    // Both the written and the parsed host must match, which refuses "LOCALHOST" and
    // percent-encoded spellings.
    if ((host != u"localhost" && host != u"127.0.0.1") || url.host(QUrl::FullyEncoded) != host)
        return std::nullopt;
    return url;
}

} // namespace

std::optional<UpdateSettings> UpdateSettings::from(const QVariantMap& info)
{
    return from(textUnder(info, BundleInfo::updateFeedKey), textUnder(info, BundleInfo::updatePublicKeyKey));
}

std::optional<UpdateSettings> UpdateSettings::from(
    const std::optional<QString>& feed, const std::optional<QString>& publicKey)
{
    if (!feed || !publicKey)
        return std::nullopt;
    const std::optional<QUrl> url = safeFeed(*feed);
    if (!url)
        return std::nullopt;
    const std::optional<QByteArray> key = StrictBase64::decode(*publicKey);
    if (!key || key->size() != 32)
        return std::nullopt;
    return UpdateSettings{*url, *key};
}

} // namespace tf
