#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <optional>

namespace tf {

// The invite link of a list or shared folder, as the server describes it.
// Links live on the server only: nothing keeps a copy.
struct InviteLink {
    // The server's id: the path of later calls on the link.
    QString id;
    // The role that joining through the link gives.
    QString role;
    // The full address, as the server composes it.
    QString url;
    // The token inside the address.
    QString token;

    // A link in its JSON form: none unless "id", "url" and "token" are
    // texts; a missing or mistyped "role" reads as "editor".
    static std::optional<InviteLink> fromJSON(const JSONValue& json);
    // The reply's "link"; absent, null or no object gives none.
    static std::optional<InviteLink> fromReply(const JSONValue& reply);

    // The token held by pasted or typed text: the run of letters, numbers,
    // "-" and "_" right after the first "/join/", or else the whole trimmed
    // text when it is at least 16 ASCII letters, digits, "-" and "_".
    static std::optional<QString> tokenIn(const QString& text);

    bool operator==(const InviteLink&) const = default;
};

} // namespace tf
