#pragma once

#include "core/model/values/JSONValue.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tf::server {

// One channel frame: a JSON array [join_ref, ref, topic, event, payload].
// References are texts or null.
struct PhoenixFrame {
    std::optional<QString> joinRef;
    std::optional<QString> ref;
    QString topic;
    QString event;
    JSONValue payload;
    // Why the payload was left unread (then it is null): a frame whose
    // payload would take too much memory once parsed, or nests too deeply,
    // still gets its refusal.
    enum class Unread { no, tooManyValues, nestedTooDeeply };
    Unread unread = Unread::no;

    // nullopt for anything that is not a five-element array with a text
    // topic and event and text-or-null references.
    static std::optional<PhoenixFrame> parse(const QByteArray& text);
    QByteArray serialize() const;

    // The text of a server push [join_ref, null, topic, event, payload] with
    // the payload already written out, so one encoding serves every socket.
    static QByteArray pushText(const std::optional<QString>& joinRef, const QString& topic, const QString& event,
        const QByteArray& payloadJson);

    // The reply to this frame, echoing its references.
    PhoenixFrame reply(bool ok, JSONValue response) const;
};

} // namespace tf::server
