/*
 * Hands out keys from ends of the list kept in memory: the constructor reads them, next() computes
 * a key and take() moves them on. next() changes nothing, so without a take() after each stored
 * to-do the same question gets the same key again.
 */
#include "core/store/NewTaskPositions.h"

#include "core/model/values/FractionalIndex.h"
#include "core/store/Store.h"

#include <algorithm>
#include <tuple>

namespace tf {

NewTaskPositions::NewTaskPositions(const QString& listID, bool atTop, sql::Handle& h) : atTop_(atTop)
{
    if (atTop_) {
        first_ = Store::firstTaskPosition(listID, h);
        open_ = Store::openTaskOrderHead(listID, QString(), h);
    } else {
        last_ = Store::lastTaskPosition(listID, h);
    }
}

QString NewTaskPositions::next(bool starred) const
{
    return atTop_ ? StarPlacement::newAtTop(starred, open_, first_) : FractionalIndex::keyAfter(last_);
}

void NewTaskPositions::take(const QString& id, const QString& position, bool starred)
{
    if (!atTop_) {
        last_ = position;
        return;
    }
    if (!first_ || position < *first_)
        first_ = position;
    const StarPlacement::Item item{id, position, starred};
    // The store's order: by key, then by id.
    const auto at = std::lower_bound(open_.begin(), open_.end(), item, [](const auto& a, const auto& b) {
        return std::tie(a.position, a.id) < std::tie(b.position, b.id);
    });
    // Inserting at the found place keeps the head sorted, as the next search needs.
    open_.insert(at, item);
}

} // namespace tf
