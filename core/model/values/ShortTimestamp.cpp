#include "core/model/values/ShortTimestamp.h"

#include "core/model/values/Text.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <optional>

namespace tf {

namespace {

constexpr qsizetype unreadableLength = 16;

// Qt's ISO reading also takes a missing zone or a space for the T, so the
// shape is checked first: with a fraction, then without.
std::optional<QDateTime> internetDateTime(const QString& text)
{
    static const QRegularExpression withFraction(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d+(Z|[+-]\\d{2}:\\d{2})$"));
    static const QRegularExpression withoutFraction(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    for (const QRegularExpression* shape : {&withFraction, &withoutFraction}) {
        if (!shape->match(text).hasMatch())
            continue;
        const QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (instant.isValid())
            return instant;
    }
    return std::nullopt;
}

// Making the pattern and the formatter costs far more than formatting (a
// window words a hundred times at once), so each thread keeps one for the
// locale and zone it last saw.
struct Wording {
    QString localeName;
    icu::UnicodeString zoneID;
    std::unique_ptr<icu::SimpleDateFormat> format;
};

icu::SimpleDateFormat* formatFor(const QString& localeName)
{
    thread_local Wording kept;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString zoneID;
    zone->getID(zoneID);
    if (kept.format && kept.localeName == localeName && kept.zoneID == zoneID)
        return kept.format.get();
    kept.format.reset();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(localeName.toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"MMMdjmm"), status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    format->adoptTimeZone(zone.release());
    kept = {localeName, zoneID, std::move(format)};
    return kept.format.get();
}

std::optional<QString> worded(const QDateTime& instant)
{
    icu::SimpleDateFormat* format = formatFor(QLocale().name());
    if (!format)
        return std::nullopt;
    icu::UnicodeString out;
    format->format(static_cast<UDate>(instant.toMSecsSinceEpoch()), out);
    return Text::fromIcu(out);
}

} // namespace

QString shortTimestamp(const QString& text)
{
    const std::optional<QDateTime> instant = internetDateTime(text);
    std::optional<QString> wording = instant ? worded(*instant) : std::nullopt;
    return wording.value_or(Text::firstCharacters(text, unreadableLength));
}

} // namespace tf
