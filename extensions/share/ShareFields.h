#pragma once

#include "core/handoff/SharedInbox.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace tf::share {

// What the share sheet has read so far. Each field is written once: the
// first value that arrives wins, whatever order the inputs finish in.
class ShareFields {
public:
    // Each is true when it took the value; an empty value takes nothing.
    bool offerURL(const std::optional<QString>& url);
    bool offerText(const std::optional<QString>& text);
    bool offerPageTitle(const std::optional<QString>& title);
    // The browser page dictionary; values that are not texts are dropped.
    bool offerPage(const std::optional<QVariantMap>& page);

    const std::optional<QString>& url() const { return url_; }
    const std::optional<QString>& text() const { return text_; }
    const std::optional<QString>& pageTitle() const { return pageTitle_; }
    const std::optional<QVariantMap>& page() const { return page_; }

    // Once reading ended: the page's "url" when no address came.
    void finish();
    // From the page when it gives one, else from the text, address and title.
    std::optional<SharedInbox::Item> proposedItem() const;

private:
    std::optional<QString> url_;
    std::optional<QString> text_;
    std::optional<QString> pageTitle_;
    std::optional<QVariantMap> page_;
};

} // namespace tf::share
