/*
 * Collects the values read from a share and turns them into one proposed inbox item. Offers fill
 * the fields in whatever order they come; finish() belongs after the last one, since it settles
 * the address. proposedItem() changes nothing and can be asked again.
 */
#include "extensions/share/ShareFields.h"

#include "core/handoff/CapturedItems.h"

namespace tf::share {
namespace {

bool takeOnce(std::optional<QString>& field, const std::optional<QString>& value)
{
    if (field || !value || value->isEmpty())
        return false;
    field = value;
    return true;
}

} // namespace

bool ShareFields::offerURL(const std::optional<QString>& url)
{
    return takeOnce(url_, url);
}

bool ShareFields::offerText(const std::optional<QString>& text)
{
    return takeOnce(text_, text);
}

bool ShareFields::offerPageTitle(const std::optional<QString>& title)
{
    return takeOnce(pageTitle_, title);
}

bool ShareFields::offerPage(const std::optional<QVariantMap>& page)
{
    // Unlike the texts, an empty dictionary is taken, and it then keeps later pages out.
    if (page_ || !page)
        return false;
    QVariantMap texts;
    for (auto it = page->begin(); it != page->end(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            texts.insert(it.key(), it.value());
    }
    page_ = texts;
    return true;
}

void ShareFields::finish()
{
    // Left to the end so that an address arriving after the page still beats the page's own.
    if (!url_ && page_) {
        const QVariant address = page_->value(QStringLiteral("url"));
        if (address.typeId() == QMetaType::QString)
            offerURL(address.toString());
    }
}

std::optional<SharedInbox::Item> ShareFields::proposedItem() const
{
    if (page_) {
        if (auto item = CapturedItems::fromPage(*page_))
            return item;
    }
    return CapturedItems::fromText(text_, url_, pageTitle_);
}

} // namespace tf::share
