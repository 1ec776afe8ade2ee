/*
 * Brings times and calendar days into the one text form that answers use; times are in UTC with
 * three digits of milliseconds and a "Z". Stored text has two routes: quickForm rearranges its
 * characters without any calendar arithmetic, and what it refuses goes to parsed, which works out
 * an instant for utcText to write. Instants that arrive as values go to utcText directly. Stored
 * text that neither route can read becomes null, not an error.
 */
#include "core/agents/MCPAnswers.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <vector>

namespace tf {
namespace {

QString utcText(std::int64_t msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toString(Qt::ISODateWithMs);
}

// The range is half-open and an empty one counts as numeric, which lets "09:30:00.Z" through
// quickForm with an empty fraction.
bool allNumeric(const std::vector<char32_t>& chars, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        if (!QChar::isNumber(chars[i]))
            return false;
    }
    return true;
}

std::vector<char32_t> codePoints(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    return std::vector<char32_t>(points.begin(), points.end());
}

QString fromCodePoints(const std::vector<char32_t>& chars, std::size_t from, std::size_t to)
{
    return QString::fromUcs4(chars.data() + from, static_cast<qsizetype>(to - from));
}

// The form the server writes: "…T…Z" with a fraction of any length, taken
// as written and not checked further.
std::optional<QString> quickForm(const QString& stored)
{
    std::vector<char32_t> b = codePoints(stored);
    if (b.size() <= 19 || b.back() != U'Z')
        return std::nullopt;
    b.pop_back();
    if (b.size() < 19 || b[10] != U'T')
        return std::nullopt;
    std::vector<char32_t> digits;
    if (b.size() > 19) {
        if (b[19] != U'.' || !allNumeric(b, 20, b.size()))
            return std::nullopt;
        digits.assign(b.begin() + 20, b.end());
    }
    // Resizing both pads and cuts: "5" becomes "500", "123456" becomes "123", and no fraction at
    // all becomes "000".
    digits.resize(3, U'0');
    return fromCodePoints(b, 0, 19) + QLatin1Char('.') + fromCodePoints(digits, 0, 3) + QLatin1Char('Z');
}

// An internet date and time, with or without fractional seconds, with "Z"
// or a "+hh:mm" offset; milliseconds since 1970, the fraction cut.
std::optional<std::int64_t> parsed(const QString& stored)
{
    // The pattern ends in \z because $ would also match before a trailing newline.
    static const QRegularExpression form(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]+))?(?:(Z)|([+-])([0-9]{2}):([0-9]{2}))\z)"));
    const QRegularExpressionMatch m = form.match(stored);
    if (!m.hasMatch())
        return std::nullopt;
    const auto n = [&](int i) { return m.captured(i).toInt(); };
    const QDate date(n(1), n(2), n(3));
    if (!date.isValid() || n(4) > 23 || n(5) > 59 || n(6) > 59)
        return std::nullopt;
    int offsetMinutes = 0;
    if (m.captured(8).isEmpty()) {
        if (n(10) > 23 || n(11) > 59)
            return std::nullopt;
        offsetMinutes = (n(10) * 60 + n(11)) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    const int millis = (m.captured(7) + QStringLiteral("000")).left(3).toInt();
    const std::int64_t days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    // The offset is subtracted to reach UTC: 00:30 at -02:30 gives 1800 + 9000 seconds, which is
    // 03:00.
    const std::int64_t seconds = days * 86400 + n(4) * 3600 + n(5) * 60 + n(6) - offsetMinutes * 60;
    // Adding the fraction also holds before 1970, where seconds is negative: 23:59:59.999 on the
    // last day of 1969 is -1 * 1000 + 999 = -1.
    return seconds * 1000 + millis;
}

} // namespace

JSONValue MCPAnswers::iso(std::chrono::system_clock::time_point instant)
{
    // A duration_cast would cut toward zero and move instants before 1970 forward: one microsecond
    // before the epoch must give -1, not 0.
    const auto msecs = std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    return utcText(msecs);
}

JSONValue MCPAnswers::iso(const QDateTime& instant)
{
    return utcText(instant.toMSecsSinceEpoch());
}

JSONValue MCPAnswers::iso(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty())
        return nullptr;
    if (std::optional<QString> quick = quickForm(*stored))
        return *quick;
    if (std::optional<std::int64_t> msecs = parsed(*stored))
        return utcText(*msecs);
    return nullptr;
}

QString MCPAnswers::day(const QDateTime& instant, const QTimeZone& zone)
{
    const QDate date = instant.toTimeZone(zone).date();
    // The year is padded to four digits, so the year 33 gives "0033-02-01".
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

bool MCPAnswers::isDay(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})\z)"));
    if (text.size() != 10)
        return false;
    const QRegularExpressionMatch m = form.match(text);
    // The pattern checks the shape only; QDate turns away days that don't exist, such as
    // 2026-02-29.
    return m.hasMatch() && QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

} // namespace tf
