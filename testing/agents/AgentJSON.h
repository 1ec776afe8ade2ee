#pragma once

// Agent objects as the server sends them: a user part that decodes, with
// the agent's own keys laid over it.

#include "core/model/values/JSONValue.h"

#include <QByteArray>
#include <QLocale>
#include <QtGlobal>
#include <QString>

#include <ctime>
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

// Pins the default locale to US English and the system zone to UTC for
// wording tests, and puts both back after.
class EnglishLocale {
public:
    EnglishLocale()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TZ", "UTC");
        tzset();
    }
    ~EnglishLocale()
    {
        QLocale::setDefault(before_);
        if (zone_.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone_);
        tzset();
    }
    EnglishLocale(const EnglishLocale&) = delete;
    EnglishLocale& operator=(const EnglishLocale&) = delete;

private:
    QLocale before_;
    QByteArray zone_ = qgetenv("TZ");
};

} // namespace tf::testing
