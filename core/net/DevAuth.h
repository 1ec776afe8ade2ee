#pragma once

#include "core/model/values/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace tf::DevAuth {

// A signed-in session: the token for all later calls and the user's id.
struct Session {
    QString token;
    QString userID;

    // Both "token" and "user_id" strings are required; throws JSONError otherwise.
    static Session fromJSON(const JSONValue& json);
    JSONValue toJSON() const;

    friend bool operator==(const Session&, const Session&) = default;
};

// The development sign-in ("api/dev/session"): only status 200 succeeds.
QCoro::Task<Session> signIn(QUrl baseURL, QString email, std::optional<QString> name);

} // namespace tf::DevAuth
