#include "core/present/DatePattern.h"

#include "core/model/values/Text.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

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
