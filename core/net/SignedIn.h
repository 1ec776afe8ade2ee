#pragma once

#include "core/net/DevAuth.h"

#include "core/model/values/JSONValue.h"

#include <QString>

#include <optional>

namespace tf {

// The answer of every sign-in that yields a session. The token is handed to
// the caller only: never logged or shown.
struct SignedIn {
    DevAuth::Session session;
    std::optional<QString> email;
    bool newAccount = false;
    std::optional<QString> name;

    // Strict reading: without a string "token" and a string "user_id" it
    // throws ApiError 500 carrying the whole reply; other members fall back
    // on their own defaults.
    static SignedIn fromReply(const JSONValue& reply);

    // The name offered to a new account, guessed from the server's name
    // only; empty when nothing is guessed.
    QString suggestedName() const;
};

} // namespace tf
