/*
 * Turns one frame's bytes into one JSON reply. The bytes are parsed, the message is routed by its
 * "type", and a capture passes through checks for a page, a shared folder and something to add
 * before it is saved. Failures on that path log an error and return a reply with "ok" false and a
 * sentence. The same base folder serves the settings, the save and the notification, so they
 * concern one container.
 */
#include "extensions/browser/WebExtensionHandler.h"

#include "core/handoff/CapturedItems.h"
#include "core/handoff/SharedInbox.h"
#include "extensions/browser/CaptureLog.h"

#include <QStringList>

#include <algorithm>

namespace tf::browser {
namespace {

// A frame may hold one page, never a deep tree.
constexpr int kMaximumDepth = 32;

// The base64 text of the largest snapshot kept: four characters for every
// three bytes, the last group padded.
constexpr qsizetype kMaximumSnapshotText = (CapturedItems::maximumSnapshotBytes + 2) / 3 * 4;

// A value of another type gives the fallback and is not converted: a url of 12 logs as empty, not
// as "12".
QString textOr(const QVariantMap& page, const QString& key, const QString& fallback)
{
    const QVariant value = page.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

} // namespace

WebExtensionHandler::WebExtensionHandler(CaptureLog& log, std::optional<QString> base, Directory directory)
    : log_(log), base_(std::move(base)), directory_(std::move(directory))
{
    if (!directory_)
        directory_ = [base = base_] { return SharedInbox::directory(base); };
}

QByteArray WebExtensionHandler::respond(const QByteArray& frame)
{
    const std::optional<JSONValue> message = JSONValue::tryParse(frame, kMaximumDepth);
    const bool object = message && message->isObject();
    // Input that isn't an object still gets a reply: the empty object has no type and takes the
    // unknown-message path.
    return respondTo(object ? *message : JSONValue::object({})).serialize();
}

JSONValue WebExtensionHandler::respondTo(const JSONValue& message)
{
    // A missing type and one that isn't text both become "?".
    const QString type = message[QStringLiteral("type")].value_or(JSONValue()).stringValue().value_or(QStringLiteral("?"));
    log_.info(QStringLiteral("message: ") + type);
    if (type == QStringLiteral("settings"))
        return JSONValue::object({{QStringLiteral("snapshot"), SharedInbox::snapshotsOn(base_)}});
    if (type == QStringLiteral("capture")) {
        std::optional<QVariantMap> page;
        // A page that is an array or a text counts as no page.
        if (const JSONValue* value = message.find(QStringLiteral("page")); value && value->isObject())
            page = pageFrom(*value->objectValue());
        return capture(page);
    }
    QStringList keys;
    if (const JSONValue::Object* members = message.objectValue()) {
        for (const auto& [key, value] : *members)
            keys.append(key);
    }
    std::sort(keys.begin(), keys.end());
    log_.error(QStringLiteral("unknown message (keys: %1)").arg(keys.join(QLatin1Char(','))));
    return failure(QStringLiteral("Tallyforge didn't understand the browser's message (%1).").arg(type));
}

JSONValue WebExtensionHandler::capture(const std::optional<QVariantMap>& page)
{
    if (!page) {
        log_.error(QStringLiteral("capture: no page in the message"));
        return failure(QStringLiteral("The browser sent no page."));
    }
    // Asked on each capture, and before the page's content is judged, so a missing folder is the
    // failure reported even for a page with nothing to add.
    if (!directory_()) {
        const QString group = SharedInbox::appGroup();
        log_.error(QStringLiteral("capture: no app group container for ") + group);
        return failure(QStringLiteral("Tallyforge's shared folder isn't available (app group %1). Open Tallyforge once.")
                           .arg(group));
    }
    const QString url = textOr(*page, QStringLiteral("url"), QString());
    if (!CapturedItems::fromPage(*page)) {
        log_.error(QStringLiteral("capture: nothing to add (url: %1)").arg(url));
        return failure(QStringLiteral("Nothing to capture on this page."));
    }
    try {
        // A snapshot over the cap is dropped, but the page is still saved and the reply is still
        // ok.
        CapturedItems::addCapture(withinSnapshotCap(*page), base_);
    } catch (const TfError& error) {
        log_.error(QStringLiteral("capture: couldn't save: ") + error.message());
        return failure(QStringLiteral("Couldn't save it: ") + error.message());
    }
    // Comes after the save, so whoever is notified can find the item, and a failed save notifies
    // nobody.
    SharedInbox::notifyAdded(base_);
    log_.info(QStringLiteral("capture: added ") + url);
    return JSONValue::object({{QStringLiteral("ok"), true}});
}

QVariantMap WebExtensionHandler::pageFrom(const JSONValue::Object& page)
{
    QVariantMap map;
    for (const auto& [key, value] : page) {
        // Other values are stored as a QByteArray, whose type is not QString, so the text checks
        // here pass over them.
        if (const auto text = value.stringValue())
            map.insert(key, *text);
        else
            map.insert(key, QVariant(value.description().toUtf8()));
    }
    return map;
}

QVariantMap WebExtensionHandler::withinSnapshotCap(QVariantMap page)
{
    const QString key = QStringLiteral("snapshot");
    const QVariant snapshot = page.value(key);
    if (snapshot.typeId() != QMetaType::QString)
        return page;
    const QString address = snapshot.toString();
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    // Only the characters after the comma count. In "data:image/png;base64," the comma is at index
    // 21, so an address of 20000023 characters has 20000001 encoded ones, one over the limit, and
    // loses its snapshot. An address with no comma is left as it is.
    if (comma >= 0 && address.size() - comma - 1 > kMaximumSnapshotText)
        page.remove(key);
    return page;
}

JSONValue WebExtensionHandler::failure(const QString& sentence)
{
    return JSONValue::object({{QStringLiteral("ok"), false}, {QStringLiteral("error"), sentence}});
}

} // namespace tf::browser
