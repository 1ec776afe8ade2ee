/*
 * Picks the index lookup for a screen by the tag or kinds it carries, and hands back the ids found
 * in one list.
 */
#include "core/store/ScreenHolders.h"

#include "core/store/KindHeads.h"
#include "core/store/TagHolders.h"
#include "platform/sql/Handle.h"

#include <QStringList>

namespace tf::ScreenHolders {

namespace {

std::optional<QSet<QString>> openItems(const QString& listID, const QStringList& kinds, sql::Handle& h)
{
    const std::optional<QStringList> ids = KindHeads::openItemIDs(listID, kinds, kindItemsUpTo, h);
    // No value means the ids were not told, so it is passed on as such; an empty set would say
    // that no item qualifies.
    if (!ids)
        return std::nullopt;
    return QSet<QString>(ids->begin(), ids->end());
}

} // namespace

bool readCheaply(const RowScreen& screen)
{
    return screen.kinds().has_value();
}

std::optional<QSet<QString>> ids(const RowScreen& screen, const QString& listID, sql::Handle& h)
{
    if (screen.tag())
        return TagHolders::ids(*screen.tag(), listID, h);
    if (screen.kinds())
        return openItems(listID, *screen.kinds(), h);
    return std::nullopt;
}

} // namespace tf::ScreenHolders
