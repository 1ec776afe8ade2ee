#include "core/present/RelativeTime.h"

#include "core/model/values/Text.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <unicode/reldatefmt.h>

#include <cmath>
#include <memory>
#include <utility>

namespace tf::RelativeTime {

namespace {

// The largest unit of which at least one whole fits in the span from
// `since` to `now`; months and years count calendar months, read in UTC.
std::pair<double, URelativeDateTimeUnit> largestUnit(const QDateTime& since, const QDateTime& now, qint64 minutes)
{
    const QDate from = since.toUTC().date();
    const QDate to = now.toUTC().date();
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    // A month also needs its time of day: 10:00 on the 1st to 09:00 on the 1st is not yet a month.
    while (months > 0 && QDateTime(from.addMonths(months), since.toUTC().time(), QTimeZone::utc()) > now.toUTC())
        --months;
    if (months >= 12)
        return {static_cast<double>(months / 12), UDAT_REL_UNIT_YEAR};
    if (months >= 1)
        return {static_cast<double>(months), UDAT_REL_UNIT_MONTH};
    const qint64 days = minutes / (24 * 60);
    if (days >= 7)
        return {static_cast<double>(days / 7), UDAT_REL_UNIT_WEEK};
    if (days >= 1)
        return {static_cast<double>(days), UDAT_REL_UNIT_DAY};
    if (minutes >= 60)
        return {static_cast<double>(minutes / 60), UDAT_REL_UNIT_HOUR};
    return {static_cast<double>(minutes), UDAT_REL_UNIT_MINUTE};
}

// Making a formatter costs more than formatting, and a thread of comments
// formats hundreds at once: one per thread is kept for the locale used last.
icu::RelativeDateTimeFormatter* formatterFor(const QLocale& locale)
{
    thread_local std::unique_ptr<icu::RelativeDateTimeFormatter> formatter;
    thread_local QString formatterLocale;
    const QString name = locale.name();
    if (!formatter || name != formatterLocale) {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RelativeDateTimeFormatter>(icu::Locale(name.toStdString().c_str()), nullptr,
            UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status))
            return nullptr;
        formatter = std::move(made);
        formatterLocale = name;
    }
    return formatter.get();
}

} // namespace

QString text(const QDateTime& time, const QDateTime& now, const QLocale& locale)
{
    const double elapsed = static_cast<double>(time.msecsTo(now)) / 1000.0;
    if (!time.isValid() || !now.isValid() || elapsed < 60)
        return QCoreApplication::translate("RelativeTime", "just now");
    const auto minutes = static_cast<qint64>(std::floor(elapsed / 60));
    // The whole minutes placed in the past.
    const QDateTime since = now.addSecs(-minutes * 60);
    const auto [value, unit] = largestUnit(since, now, minutes);

    icu::RelativeDateTimeFormatter* formatter = formatterFor(locale);
    if (!formatter)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    formatter->formatNumeric(-value, unit, out, status);
    if (U_FAILURE(status))
        return QString();
    return Text::fromIcu(out);
}

} // namespace tf::RelativeTime
