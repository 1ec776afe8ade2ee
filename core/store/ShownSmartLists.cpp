/*
 * Filters the store's smart lists by each one's visibility setting and count, keeping the store's
 * order.
 */
#include "core/store/ShownSmartLists.h"

#include "core/store/Store.h"

namespace tf {

std::vector<std::pair<SmartList, std::int64_t>> shownSmartLists(
    const Store& store, const std::map<SmartList, std::int64_t>& counts)
{
    std::vector<std::pair<SmartList, std::int64_t>> shown;
    for (SmartList list : Store::allSmartLists()) {
        // at() throws for a missing key, so the map must hold a count for every smart list, hidden
        // ones included.
        const std::int64_t count = counts.at(list);
        const QString choice = store.setting(QStringLiteral("smart_list.") + Store::rawValue(list));
        if (choice == QLatin1String("show") || (choice == QLatin1String("auto") && count > 0))
            shown.emplace_back(list, count);
    }
    return shown;
}

} // namespace tf
