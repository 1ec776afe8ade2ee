#pragma once

#include "core/handoff/SharedInbox.h"

#include <QVariantMap>

#include <functional>
#include <optional>

namespace tf::CapturedItems {

// An item from shared text, an address and a page title; none when there is
// neither a usable title nor an address.
std::optional<SharedInbox::Item> fromText(const std::optional<QString>& text, const std::optional<QString>& url,
    const std::optional<QString>& pageTitle);
// An item from a captured page ("url", "title", "selection", "description",
// "image", "site"); none without a url.
std::optional<SharedInbox::Item> fromPage(const QVariantMap& page);
// An item for a mail message, named after its subject or sender.
SharedInbox::Item email(const QString& subject, const QString& sender, const QString& messageID);

// The preview's title replaces the captured one only while the user has not
// changed it.
QString titleAfterPreview(const QString& current, const QString& captured, const std::optional<QString>& previewTitle);

// The largest page snapshot kept, in bytes.
inline constexpr qsizetype maximumSnapshotBytes = 14'999'999;

// Writes the page's item, with its "snapshot" data address saved beside it
// when that decodes. Throws CaptureError when the page gives no item, or the
// item write's FileAccessError (the snapshot just written is then removed).
void addCapture(const QVariantMap& page, const std::optional<QString>& base);
// The same with another item writer (SharedInbox::add by default).
using ItemWriter = std::function<void(const SharedInbox::Item&, const std::optional<QString>&)>;
void addCapture(const QVariantMap& page, const std::optional<QString>& base, const ItemWriter& write);
// The same; false instead of a failure.
bool tryAddCapture(const QVariantMap& page, const std::optional<QString>& base);

} // namespace tf::CapturedItems
