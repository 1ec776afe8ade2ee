/*
 * Reads and writes the small pieces of typed text: whole numbers, day keys and instants. The
 * readers return nothing for text they cannot take, so a caller can tell a refusal from a real
 * zero.
 */
#include "core/present/QuickAddWords.h"

#include "core/model/values/Text.h"
#include "core/store/DayKey.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <limits>

namespace tf::QuickAddWords {

std::optional<std::int64_t> integer(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a final 7 still fits, while an 8 lowers the bound to 922337203685477579 and
        // is refused.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

QString dayKey(const QDate& day)
{
    return DayKey::format(day);
}

QString instantText(const QDateTime& instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> instant(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^[0-9]{4}-[0-9]{2}-[0-9]{2}[Tt][0-9]{2}:[0-9]{2}:[0-9]{2}(?:\\.[0-9]+)?(?:[Zz]|[+-][0-9]{2}:[0-9]{2})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(text.toUpper(), Qt::ISODateWithMs);
    // The pattern checks only the shape, so a month of 13 gets this far and is refused here.
    if (!at.isValid())
        return std::nullopt;
    return at;
}

} // namespace tf::QuickAddWords
