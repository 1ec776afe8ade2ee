#include "core/present/DatePattern.h"

#include "core/model/Text.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace tf::DatePattern {

namespace {

icu::Locale gregorian(const QString& name)
{
    return icu::Locale((name.toStdString() + "@calendar=gregorian").c_str());
}

QString write(const icu::UnicodeString& pattern, const icu::Locale& locale, const QDateTime& instant,
    const QTimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return QString();
    const QByteArray id = zone.isValid() ? zone.id() : QByteArrayLiteral("UTC");
    // The Gregorian calendar from the first day on, with no Julian switch.
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString())), locale, status);
    if (U_FAILURE(status))
        return QString();
    calendar->setGregorianChange(-8.64e15, status);
    format.adoptCalendar(calendar.release());
    icu::UnicodeString out;
    format.format(static_cast<UDate>(instant.toMSecsSinceEpoch()), out);
    return Text::fromIcu(out);
}

} // namespace

QString localized(QStringView skeleton, const QLocale& locale, const QDateTime& instant, const QTimeZone& zone)
{
    const icu::Locale icuLocale = gregorian(locale.name());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status))
        return QString();
    const icu::UnicodeString pattern = generator->getBestPattern(Text::toIcu(skeleton), status);
    if (U_FAILURE(status))
        return QString();
    return write(pattern, icuLocale, instant, zone);
}

QString fixed(QStringView pattern, const QDateTime& instant, const QTimeZone& zone)
{
    return write(Text::toIcu(pattern), icu::Locale("en_US_POSIX@calendar=gregorian"), instant, zone);
}

} // namespace tf::DatePattern
