#pragma once

#include "core/model/values/JSONValue.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <optional>

namespace tf {

// The JSON that the MCP read tools answer, built from the local database.
class MCPAnswers {
public:
    // Times as agents see them: UTC, three fractional digits, "Z"
    // (MCPAnswersTimes.cpp). An instant is cut down to its millisecond.
    static JSONValue iso(std::chrono::system_clock::time_point instant);
    static JSONValue iso(const QDateTime& instant);
    // A stored server time: null when absent, empty or unreadable.
    static JSONValue iso(const std::optional<QString>& stored);
    // "YYYY-MM-DD" of the instant in the zone's Gregorian calendar.
    static QString day(const QDateTime& instant, const QTimeZone& zone);
    // Exactly ten characters that name a calendar day.
    static bool isDay(const QString& text);
};

} // namespace tf
