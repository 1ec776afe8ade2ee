/*
 * Turns the text of an add field and the picks held beside it into chips, menu entries and finally
 * the to-do to add. chips() and menu() work from the text on every call and change nothing; tap()
 * takes one of their chips, alters the picks and returns the text the field must show next. A held
 * date goes before date words in the text, both in what is offered and in what adding() returns.
 */
#include "core/present/AddChoices.h"

#include "core/model/values/Text.h"
#include "core/present/QuickAddWords.h"

namespace tf {

AddChoices::Chip AddChoices::Chip::dateChip(QuickAdd::Suggestion suggestion, bool set)
{
    Chip chip;
    chip.kind = Kind::date;
    chip.suggestion = std::move(suggestion);
    chip.set = set;
    return chip;
}

AddChoices::Chip AddChoices::Chip::starChip(bool on)
{
    Chip chip;
    chip.kind = Kind::star;
    chip.on = on;
    return chip;
}

AddChoices::Chip AddChoices::Chip::assignChip(std::optional<QString> assigneeID)
{
    Chip chip;
    chip.kind = Kind::assign;
    chip.assigneeID = std::move(assigneeID);
    return chip;
}

// The set flag is left out, so an offered date and the same date once picked share one id, as do
// two offers with equal labels but different titles.
QString AddChoices::Chip::id() const
{
    switch (kind) {
    case Kind::date:
        return QStringLiteral("date:") + (suggestion ? suggestion->label : QString());
    case Kind::star:
        return QStringLiteral("star");
    case Kind::assign:
        break;
    }
    return QStringLiteral("assign");
}

// Compares only the field or fields that the kind uses; values left in the others don't count.
bool AddChoices::Chip::operator==(const Chip& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::date:
        return suggestion == other.suggestion && set == other.set;
    case Kind::star:
        return on == other.on;
    case Kind::assign:
        break;
    }
    return assigneeID == other.assigneeID;
}

namespace {

// The offer read from the typed words, when typed dates are recognised.
std::optional<QuickAdd::Suggestion> readOffer(
    const QString& trimmed, bool smartDates, const QDateTime& now, const QTimeZone& zone)
{
    if (!smartDates)
        return std::nullopt;
    return QuickAdd::suggestion(trimmed, now, zone);
}

} // namespace

std::vector<AddChoices::Chip> AddChoices::chips(
    const QString& text, bool smartDates, bool canAssign, const QDateTime& now, const QTimeZone& zone) const
{
    const QString trimmed = Text::trimmed(text);
    if (trimmed.isEmpty())
        return {};
    std::vector<Chip> out;
    // A held date stops the text from being read for dates, so date words typed after a pick bring
    // up no second date chip.
    if (date) {
        out.push_back(Chip::dateChip(*date, true));
    } else if (auto offer = readOffer(trimmed, smartDates, now, zone)) {
        out.push_back(Chip::dateChip(std::move(*offer), false));
    }
    if (starred)
        out.push_back(Chip::starChip(true));
    if (canAssign && assigneeID)
        out.push_back(Chip::assignChip(assigneeID));
    return out;
}

std::vector<AddChoices::Chip> AddChoices::menu(
    const QString& text, bool smartDates, bool canAssign, const QDateTime& now, const QTimeZone& zone) const
{
    const QString trimmed = Text::trimmed(text);
    if (trimmed.isEmpty())
        return {};
    std::vector<Chip> out;
    if (date) {
        out.push_back(Chip::dateChip(*date, true));
    } else {
        const std::optional<QuickAdd::Suggestion> read = readOffer(trimmed, smartDates, now, zone);
        if (read)
            out.push_back(Chip::dateChip(*read, false));
        // The offer read from the text comes first and replaces a fixed one with the same label:
        // "buy milk tomorrow" gives Tomorrow, then Today, and not Tomorrow twice.
        for (QuickAdd::Suggestion& offer : quickDates(text, now, zone)) {
            if (!read || offer.label != read->label)
                out.push_back(Chip::dateChip(std::move(offer), false));
        }
    }
    out.push_back(Chip::starChip(starred));
    if (canAssign)
        out.push_back(Chip::assignChip(assigneeID));
    return out;
}

std::vector<QuickAdd::Suggestion> AddChoices::quickDates(
    const QString& text, const QDateTime& now, const QTimeZone& zone)
{
    // The day is the zone's own: 23:30 UTC on 5 March is already 6 March in Berlin. An invalid
    // zone counts as UTC.
    const QDate today = now.toTimeZone(zone.isValid() ? zone : QTimeZone::utc()).date();
    std::vector<QuickAdd::Suggestion> offers;
    for (int days : {0, 1}) {
        QuickAdd quick;
        quick.title = text;
        quick.dueDate = QuickAddWords::dayKey(today.addDays(days));
        offers.push_back({QuickAdd::label(quick, now, zone), quick});
    }
    return offers;
}

QString AddChoices::tap(const Chip& chip, const QString& text)
{
    switch (chip.kind) {
    case Chip::Kind::date:
        // Clearing a pick returns the text as it is, so words that picking took out of it are not
        // put back.
        if (chip.set) {
            date.reset();
            return text;
        }
        if (!chip.suggestion)
            return text;
        date = chip.suggestion;
        return chip.suggestion->quick.title;
    case Chip::Kind::star:
        // Flips the held star whatever the chip's own flag says.
        starred = !starred;
        return text;
    case Chip::Kind::assign:
        break;
    }
    return text;
}

QuickAdd AddChoices::adding(const QString& text, const QDateTime& now, const QTimeZone& zone) const
{
    QuickAdd result = QuickAdd::parse(text, now, zone, false, true);
    // Has to follow parse(), which makes the result that the picked dates are written into; title
    // and tags still come from the text.
    if (date)
        result.takeDates(date->quick);
    result.starred = result.starred || starred;
    return result;
}

} // namespace tf
