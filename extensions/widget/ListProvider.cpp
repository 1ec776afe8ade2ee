/*
 * Turns the loaded snapshot file and the configured list id into dated entries for the list
 * widget. Real data is first reduced with on() to the day of its entry, so an entry never shows
 * another day's state. Without usable lists, snapshot() falls back to the sample, while timeline()
 * doesn't.
 */
#include "extensions/widget/ListProvider.h"

#include "extensions/widget/WidgetDay.h"

namespace tf::widget::ListProvider {

ListEntry placeholder(const QDateTime& now)
{
    WidgetSnapshot sample;
    WidgetSnapshot::ListItems chores;
    chores.id = QStringLiteral("1");
    chores.title = QStringLiteral("Chores");
    chores.emoji = QStringLiteral("\U0001F9F9");
    chores.count = 2;
    chores.items = {
        {QStringLiteral("1"), QStringLiteral("Dishes"), QStringLiteral("Chores"), false, false, std::nullopt},
        {QStringLiteral("2"), QStringLiteral("Laundry"), QStringLiteral("Chores"), false, true, std::nullopt},
    };
    sample.lists = std::vector<WidgetSnapshot::ListItems>{chores};
    // The id equals chores.id, so the sample's own list is the one looked up.
    return {now, sample, QStringLiteral("1")};
}

ListEntry snapshot(const std::optional<WidgetSnapshot>& loaded, const std::optional<QString>& listID,
    const QDateTime& now, const QTimeZone& zone)
{
    if (!loaded || !loaded->lists || loaded->lists->empty())
        return placeholder(now);
    return {now, loaded->on(WidgetDay::todayKey(now, zone)), listID};
}

Timeline<ListEntry> timeline(const std::optional<WidgetSnapshot>& loaded, const std::optional<QString>& listID,
    const QDateTime& now, const QTimeZone& zone)
{
    const QDateTime midnight = WidgetDay::nextMidnight(now, zone);
    const WidgetSnapshot& file = loaded ? *loaded : WidgetSnapshot::empty();
    // Entered on a Friday afternoon, the first entry holds Friday's to-dos and the second, dated
    // midnight, Saturday's.
    return {{{now, file.on(WidgetDay::todayKey(now, zone)), listID},
                {midnight, file.on(WidgetDay::todayKey(midnight, zone)), listID}},
        midnight};
}

} // namespace tf::widget::ListProvider
