/*
 * Turns what another program hands over, or what the front program shows, into an Inbox item, and
 * answers none on success or a translated sentence on refusal. Both entry points ask setup_.model
 * anew at each call, so signing in or out takes effect without building the object again. They
 * differ in order: the pasteboard is judged before the model is asked for, a capture only after.
 */
#include "app/capture/ServicesProvider.h"

#include "app/capture/AddToInbox.h"
#include "app/capture/Capture.h"
#include "app/capture/QuickCapturePanel.h"
#include "core/handoff/CapturedItems.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>

namespace tf::app {
namespace {

// The first URL whose scheme begins with "http", which takes in https; file addresses and
// addresses without a scheme are passed over.
std::optional<QString> webAddress(const QMimeData& pasteboard)
{
    for (const QUrl& url : pasteboard.urls()) {
        if (url.scheme().startsWith(QStringLiteral("http")))
            return url.toString(QUrl::FullyEncoded);
    }
    return std::nullopt;
}

} // namespace

ServicesProvider::ServicesProvider(Setup setup) : setup_(std::move(setup)) {}

QString ServicesProvider::nothingToAdd()
{
    return QCoreApplication::translate("ServicesProvider", "Nothing to add.");
}

QString ServicesProvider::signInFirst()
{
    return QCoreApplication::translate("ServicesProvider", "Sign in to Tallyforge first.");
}

std::optional<QString> ServicesProvider::addFromPasteboard(const QMimeData& pasteboard)
{
    const std::optional<QString> address = webAddress(pasteboard);
    // A link that comes both as URL and as equal text is passed on once, as the address. With no
    // address, any text differs from none and is kept.
    std::optional<QString> text;
    // hasText() also answers for addresses alone, which are not text here.
    if (pasteboard.hasFormat(QStringLiteral("text/plain")) && pasteboard.text() != address)
        text = pasteboard.text();
    const std::optional<SharedInbox::Item> item = CapturedItems::fromText(text, address, std::nullopt);
    if (!item)
        return nothingToAdd();
    AppModel* model = setup_.model ? setup_.model() : nullptr;
    if (!model)
        return signInFirst();
    addToInbox(*item, *model);
    return std::nullopt;
}

std::optional<QString> ServicesProvider::captureFromFrontmost()
{
    AppModel* model = setup_.model ? setup_.model() : nullptr;
    if (!model)
        return signInFirst();
    std::optional<SharedInbox::Item> item;
    if (setup_.capture)
        item = Capture::item(*setup_.capture, Capture::frontmostOtherApplication(*setup_.capture));
    // No item, or no capture system in the setup: the empty card opens instead, and that counts as
    // success.
    if (!item) {
        QuickCapturePanel::present(*model, std::nullopt, std::nullopt);
        return std::nullopt;
    }
    addToInbox(*item, *model);
    return std::nullopt;
}

} // namespace tf::app
