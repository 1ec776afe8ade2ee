/*
 * Works out what quick capture shows for an item: a site label, a short description and whether to
 * fetch the page. of() turns away items without a usable address first, and webSiteName() relies
 * on that, since it dereferences the url unchecked.
 */
#include "core/handoff/CapturePreview.h"

#include "core/model/records/LinkRecord.h"
#include "core/model/rules/LinkAddress.h"
#include "core/model/values/Text.h"

#include <QUrl>

namespace tf {
namespace {

constexpr qsizetype kDescriptionLength = 300;

QString webSiteName(const SharedInbox::Item& item)
{
    // A given name wins even when it is empty.
    if (item.siteName)
        return *item.siteName;
    const QUrl address(*item.url);
    // The host as written: the label keeps its case.
    QString host = address.isValid() && !address.host().isEmpty()
        ? LinkAddress::writtenHost(*item.url, address.scheme().size())
        : QString();
    if (host.isEmpty())
        return LinkRecord::shortAddress(*item.url);
    if (Text::lowercased(host).startsWith(QStringLiteral("www.")))
        host.remove(0, 4);
    return host;
}

std::optional<QString> descriptionOf(const SharedInbox::Item& item, const std::optional<LinkPreview>& preview)
{
    // The item's own description goes before the fetched one; a blank candidate falls through to
    // the next.
    for (const auto& candidate : {item.linkDescription, preview ? preview->description : std::nullopt}) {
        if (const auto text = Text::trimmedNonEmpty(candidate))
            return Text::firstCharacters(*text, kDescriptionLength);
    }
    return std::nullopt;
}

} // namespace

std::optional<CapturePreview> CapturePreview::of(const SharedInbox::Item& item, const std::optional<LinkPreview>& preview)
{
    if (!item.url || !LinkRecord::isAddress(*item.url))
        return std::nullopt;
    CapturePreview out;
    if (Text::lowercased(*item.url).startsWith(QStringLiteral("message:"))) {
        out.site = QStringLiteral("\u2709 ") + item.siteName.value_or(QStringLiteral("Mail"));
    } else {
        out.site = QStringLiteral("\U0001F517 ") + webSiteName(item);
        const QUrl address(*item.url);
        const QString scheme = Text::lowercased(address.scheme());
        // Other schemes, such as ftp, still get a label but no fetch.
        out.fetches = address.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
    }
    out.description = descriptionOf(item, preview);
    return out;
}

} // namespace tf
