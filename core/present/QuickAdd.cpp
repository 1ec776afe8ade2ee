/*
 * Edits hashtags in typed text, chooses where a reading's dates come from, and writes a reading
 * out as a summary. Both reading and the adding overload that takes an accepted offer end in
 * parse, whose flags say whether date and star words are taken out. The hashtag functions work on
 * the text alone and share cleanedTag, so "shop" and "#shop" name the same tag.
 */
#include "core/present/QuickAdd.h"

#include "core/model/values/Text.h"
#include "core/store/Hashtags.h"

#include <QRegularExpression>

namespace tf {

namespace {

// Spaces and tabs trimmed, then every leading "#" removed.
QString cleanedTag(const QString& tag)
{
    QString cleaned = Text::trimmedSpacesAndTabs(tag);
    qsizetype hashes = 0;
    while (hashes < cleaned.size() && cleaned[hashes] == u'#')
        ++hashes;
    return cleaned.mid(hashes);
}

QString repeatText(const QString& type, const std::optional<std::int64_t>& interval)
{
    // A missing interval counts as 1; an interval of 2 with "week" gives "every 2 weeks".
    if (!interval || *interval == 1)
        return QStringLiteral("every ") + type;
    return QStringLiteral("every %1 %2s").arg(*interval).arg(type);
}

} // namespace

void QuickAdd::takeDates(const QuickAdd& from)
{
    dueDate = from.dueDate;
    remindAt = from.remindAt;
    recurrenceType = from.recurrenceType;
    recurrenceInterval = from.recurrenceInterval;
}

QuickAdd QuickAdd::reading(const QString& text, const Dates& dates, const QDateTime& now, const QTimeZone& zone)
{
    if (dates.kind == Dates::Kind::read)
        return parse(text, now, zone, true, true);
    // With date reading off, words such as "tomorrow" stay in the title; the star is still read.
    QuickAdd result = parse(text, now, zone, false, true);
    // All four date fields are replaced, unset ones included, while title, star and tags stay
    // those of the text.
    if (dates.tappedQuick)
        result.takeDates(*dates.tappedQuick);
    return result;
}

QuickAdd QuickAdd::adding(const QString& text, const std::optional<QuickAdd>& accepted, const QDateTime& now,
    const QTimeZone& zone)
{
    return reading(text, Dates::tapped(accepted), now, zone);
}

QStringList QuickAdd::hashtags(const QString& text)
{
    return Hashtags::in(text);
}

QString QuickAdd::adding(const QString& tag, const QString& text)
{
    const QString cleaned = cleanedTag(tag);
    // The tag is lower-cased only for this comparison; the text gets it as it was typed.
    if (cleaned.isEmpty() || hashtags(text).contains(Text::lowercased(cleaned)))
        return text;
    const QString trimmed = Text::trimmedSpacesAndTabs(text);
    if (trimmed.isEmpty())
        return QStringLiteral("#") + cleaned;
    return trimmed + QStringLiteral(" #") + cleaned;
}

QString QuickAdd::removing(const QString& tag, const QString& text)
{
    const QString cleaned = cleanedTag(tag);
    if (cleaned.isEmpty())
        return text;
    // The tag is escaped because it may hold pattern characters. The lookahead protects longer
    // tags: removing "shop" leaves "#shopping" and "#shop-2" alone. It consumes nothing, so the
    // space after one match can still open the next.
    const QRegularExpression occurrence(
        QStringLiteral("(^|\\s)#") + QRegularExpression::escape(cleaned) + QStringLiteral("(?![\\p{L}\\p{N}_-])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    if (!occurrence.isValid())
        return text;
    static const QRegularExpression spaces(QStringLiteral("  +"));
    QString out = text;
    // Puts back the white space matched before the "#", so a line break there survives. "buy #shop
    // milk" is left with two spaces, which the next replacement makes one.
    out.replace(occurrence, QStringLiteral("\\1"));
    out.replace(spaces, QStringLiteral(" "));
    return Text::trimmedSpacesAndTabs(out);
}

QString QuickAdd::summary() const
{
    QStringList parts;
    if (dueDate)
        parts.push_back(QStringLiteral("due ") + *dueDate);
    if (remindAt)
        parts.push_back(QStringLiteral("reminder ") + *remindAt);
    if (recurrenceType)
        parts.push_back(repeatText(*recurrenceType, recurrenceInterval));
    if (starred)
        parts.push_back(QStringLiteral("starred"));
    if (!tags.isEmpty()) {
        QStringList marked;
        for (const QString& tag : tags)
            marked.push_back(QStringLiteral("#") + tag);
        // All tags form one part, separated by spaces rather than commas.
        parts.push_back(marked.join(u' '));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace tf
