/*
 * Turns a Problem into a JSON object of three strings and back, throwing JSONError on a missing
 * key, a value that isn't a string or a date without a zone, so no half-filled Problem comes out.
 */
#include "core/net/DiagnosticReportProblem.h"

#include <QRegularExpression>

namespace tf::DiagnosticReport {

namespace {

QString requiredString(const JSONValue& json, const char* key)
{
    const auto value = json[QString::fromLatin1(key)];
    const auto text = value ? value->stringValue() : std::nullopt;
    if (!text) {
        throw JSONError(QStringLiteral("diagnostic problem: \"%1\" missing or not a string").arg(QLatin1String(key)));
    }
    return *text;
}

} // namespace

JSONValue Problem::toJSON() const
{
    return JSONValue::object({
        {QStringLiteral("at"), at.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("message"), message},
    });
}

Problem Problem::fromJSON(const JSONValue& json)
{
    const QString atText = requiredString(json, "at");
    QDateTime at = QDateTime::fromString(atText, Qt::ISODateWithMs);
    // Qt takes a date without a zone as local time and calls it valid, so the text itself is
    // checked: "2024-03-01T09:00:00+02:00" passes and becomes 07:00 UTC.
    static const QRegularExpression withZone(QStringLiteral("T.*(Z|[+-]\\d{2}:\\d{2})$"));
    if (!at.isValid() || !withZone.match(atText).hasMatch()) {
        throw JSONError(QStringLiteral("diagnostic problem: \"at\" is not a date"));
    }
    return Problem {at.toUTC(), requiredString(json, "kind"), requiredString(json, "message")};
}

} // namespace tf::DiagnosticReport
