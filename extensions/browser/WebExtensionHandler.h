#pragma once

#include "core/model/values/JSONValue.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tf::browser {

class CaptureLog;

// Answers the browser extension's messages, one reply each: "settings"
// (whether page snapshots are wanted) and "capture" (the page into the
// shared inbox, then the added notification). Every failure is a reply and
// a log line; nothing throws.
class WebExtensionHandler {
public:
    // `base` stands in for the group container (none: the container);
    // `directory` gives the shared inbox folder (SharedInbox::directory of
    // `base` unless a test says otherwise).
    using Directory = std::function<std::optional<QString>()>;
    WebExtensionHandler(CaptureLog& log, std::optional<QString> base, Directory directory = {});

    // The reply to one frame's bytes: a frame that is not a JSON object
    // reads as an empty message.
    QByteArray respond(const QByteArray& frame);
    JSONValue respondTo(const JSONValue& message);
    JSONValue capture(const std::optional<QVariantMap>& page);

    // The page as the core reads it: texts stay texts, anything else is
    // kept as a value that is not a text.
    static QVariantMap pageFrom(const JSONValue::Object& page);
    // Drops a "snapshot" whose encoded part is longer than the largest
    // snapshot kept could be, before anything decodes it.
    static QVariantMap withinSnapshotCap(QVariantMap page);

private:
    static JSONValue failure(const QString& sentence);

    CaptureLog& log_;
    std::optional<QString> base_;
    Directory directory_;
};

} // namespace tf::browser
