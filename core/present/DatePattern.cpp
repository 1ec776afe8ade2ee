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
#include <string>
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

// Making a format and its calendar costs many times what formatting does
// (a long list writes a date per row); each thread keeps one per pattern
// and locale, and gives it the zone of each call.
icu::SimpleDateFormat* format(const icu::UnicodeString& pattern, const icu::Locale& locale)
{
    thread_local std::map<std::pair<std::u16string, std::string>, std::unique_ptr<icu::SimpleDateFormat>> formats;
    std::pair<std::u16string, std::string> key{
        std::u16string(pattern.getBuffer(), static_cast<std::size_t>(pattern.length())), locale.getName()};
    if (const auto it = formats.find(key); it != formats.end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // The Gregorian calendar from the first day on, with no Julian switch.
    auto calendar = std::make_unique<icu::GregorianCalendar>(locale, status);
    if (U_FAILURE(status))
        return nullptr;
    calendar->setGregorianChange(-8.64e15, status);
    made->adoptCalendar(calendar.release());
    return formats.emplace(std::move(key), std::move(made)).first->second.get();
}

QString write(const icu::UnicodeString& pattern, const icu::Locale& locale, const QDateTime& instant,
    const QTimeZone& zone)
{
    icu::SimpleDateFormat* kept = format(pattern, locale);
    if (!kept)
        return QString();
    kept->adoptTimeZone(icuZone(zone, instant));
    icu::UnicodeString out;
    kept->format(static_cast<UDate>(instant.toMSecsSinceEpoch()), out);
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
