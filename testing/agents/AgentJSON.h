#pragma once

// Agent objects as the server sends them: a user part that decodes, with
// the agent's own keys laid over it.

#include "core/model/values/JSONValue.h"

#include <QLocale>
#include <QString>

#include <utility>
#include <vector>

namespace tf::testing {

inline JSONValue agentJSON(const QString& id, const QString& name,
                           const std::vector<std::pair<QString, JSONValue>>& extra = {})
{
    JSONValue::Object object{
        {QStringLiteral("id"), id},
        {QStringLiteral("revision"), 3},
        {QStringLiteral("name"), name},
        {QStringLiteral("email"), id + QStringLiteral("@agents.invalid")},
        {QStringLiteral("kind"), QStringLiteral("agent")},
        {QStringLiteral("owner_id"), QStringLiteral("me")},
    };
    for (const auto& [key, value] : extra)
        object.insert_or_assign(key, value);
    return JSONValue(std::move(object));
}

// Pins the default locale to US English for wording tests, and back after.
class EnglishLocale {
public:
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(before_); }
    EnglishLocale(const EnglishLocale&) = delete;
    EnglishLocale& operator=(const EnglishLocale&) = delete;

private:
    QLocale before_;
};

} // namespace tf::testing
