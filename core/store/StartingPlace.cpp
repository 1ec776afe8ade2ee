/*
 * Chooses the list to show first from the number of open to-dos in each. The overload on a Store
 * only gathers those counts and passes them on; the one on plain lists makes the whole choice and
 * needs no database.
 */
#include "core/store/StartingPlace.h"

#include "core/store/Store.h"

#include <QDebug>

#include <algorithm>

namespace tf::StartingPlace {

std::optional<QString> forNewAccount(const std::vector<List>& lists)
{
    const auto inbox = std::find_if(lists.begin(), lists.end(), [](const List& l) { return l.isInbox; });
    if (inbox == lists.end())
        return std::nullopt;
    if (inbox->open > 0)
        return inbox->id;
    const auto busy = std::find_if(lists.begin(), lists.end(), [](const List& l) { return !l.isInbox && l.open > 0; });
    return busy != lists.end() ? busy->id : inbox->id;
}

std::optional<QString> forNewAccount(const Store& store)
{
    // Stays empty when the read fails, and the answer is then none, as without an inbox.
    std::vector<ListRecord> lists;
    try {
        lists = store.lists();
    } catch (const TfError& e) {
        qWarning() << "starting place: cannot read the lists:" << e.message();
    }
    std::vector<List> described;
    for (const ListRecord& l : lists) {
        // Remains 0 when the to-dos cannot be read, so the list is still described and an
        // unreadable inbox can still be the fallback.
        std::int64_t open = 0;
        try {
            const std::vector<TaskRecord> tasks = store.sortedTasks(l.id);
            open = std::count_if(tasks.begin(), tasks.end(), [](const TaskRecord& t) { return !t.completed; });
        } catch (const TfError& e) {
            qWarning() << "starting place: cannot read the to-dos of a list:" << e.message();
        }
        described.push_back(List{l.id, l.isInbox, open});
    }
    return forNewAccount(described);
}

} // namespace tf::StartingPlace
