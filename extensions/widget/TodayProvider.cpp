/*
 * Turns the loaded snapshot file into dated entries for the Today widget, each reduced with on()
 * to the day of its own date. A missing file counts as an empty snapshot; the sample comes from
 * placeholder() alone.
 */
#include "extensions/widget/TodayProvider.h"

#include "extensions/widget/WidgetDay.h"

namespace tf::widget::TodayProvider {

TodayEntry placeholder(const QDateTime& now)
{
    WidgetSnapshot sample;
    sample.count = 2;
    sample.items = {
        {QStringLiteral("1"), QStringLiteral("Call mom"), QStringLiteral("Inbox"), false, true, std::nullopt},
        {QStringLiteral("2"), QStringLiteral("Pay rent"), QStringLiteral("Home"), true, false, std::nullopt},
    };
    return {now, sample};
}

TodayEntry snapshot(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now, const QTimeZone& zone)
{
    return {now, loaded.value_or(WidgetSnapshot::empty()).on(WidgetDay::todayKey(now, zone))};
}

Timeline<TodayEntry> timeline(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now, const QTimeZone& zone)
{
    // Serves as the second entry's date, as the source of its day key and as the reload time, so
    // the three can't disagree.
    const QDateTime midnight = WidgetDay::nextMidnight(now, zone);
    const WidgetSnapshot& file = loaded ? *loaded : WidgetSnapshot::empty();
    return {{{now, file.on(WidgetDay::todayKey(now, zone))}, {midnight, file.on(WidgetDay::todayKey(midnight, zone))}},
        midnight};
}

} // namespace tf::widget::TodayProvider
