#include "core/present/DatePattern.h"

#include "core/model/values/Text.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace tf::DatePattern {

namespace {

icu::Locale gregorian(const QString& name)
{
    return icu::Locale((name.toStdString() + "@calendar=gregorian").c_str());
}

// ICU's zone of the same id when it keeps Qt's offset at `instant`. A zone
// ICU has no name for (a fixed offset "UTC+05:30", a TZ rule string) would
// read as GMT; it becomes its own offset at that instant instead.
icu::TimeZone* icuZone(const QTimeZone& zone, const QDateTime& instant)
{
    if (!zone.isValid())
        return icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC"));
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(zone.id().toStdString());
    std::unique_ptr<icu::TimeZone> named(icu::TimeZone::createTimeZone(id));
    const int offset = zone.offsetFromUtc(instant);
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    named->getOffset(static_cast<UDate>(instant.toMSecsSinceEpoch()), false, raw, dst, status);
    if (U_SUCCESS(status) && *named != icu::TimeZone::getUnknown() && raw + dst == offset * 1000)
        return named.release();
    return new icu::SimpleTimeZone(offset * 1000, id);
}

QString write(const icu::UnicodeString& pattern, const icu::Locale& locale, const QDateTime& instant,
    const QTimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return QString();
    // The Gregorian calendar from the first day on, with no Julian switch.
    auto calendar = std::make_unique<icu::GregorianCalendar>(icuZone(zone, instant), locale, status);
    if (U_FAILURE(status))
        return QString();
    calendar->setGregorianChange(-8.64e15, status);
    format.adoptCalendar(calendar.release());
    icu::UnicodeString out;
    format.format(static_cast<UDate>(instant.toMSecsSinceEpoch()), out);
    return Text::fromIcu(out);
}

// Building a pattern generator loads a large table; each thread keeps the
// patterns it has asked for, so no state is shared between threads.
std::optional<icu::UnicodeString> bestPattern(const QString& localeName, QStringView skeleton)
{
    thread_local std::map<std::pair<QString, QString>, icu::UnicodeString> patterns;
    const std::pair<QString, QString> key{localeName, skeleton.toString()};
    if (const auto it = patterns.find(key); it != patterns.end())
        return it->second;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(gregorian(localeName), status));
    if (U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(Text::toIcu(skeleton), status);
    if (U_FAILURE(status))
        return std::nullopt;
    patterns.emplace(key, pattern);
    return pattern;
}

} // namespace

QString localized(QStringView skeleton, const QLocale& locale, const QDateTime& instant, const QTimeZone& zone)
{
    const QString name = locale.name();
    const std::optional<icu::UnicodeString> pattern = bestPattern(name, skeleton);
    if (!pattern)
        return QString();
    return write(*pattern, gregorian(name), instant, zone);
}

QString fixed(QStringView pattern, const QDateTime& instant, const QTimeZone& zone)
{
    return write(Text::toIcu(pattern), icu::Locale("en_US_POSIX@calendar=gregorian"), instant, zone);
}

} // namespace tf::DatePattern
