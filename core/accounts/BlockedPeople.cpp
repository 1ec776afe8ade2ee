/*
 * Turns the store's block records into display rows and holds the fixed texts shown with them.
 * rows() reads through readBlocks(), which swallows a read failure, so a caller can't tell a
 * failed read from an empty list. Rows keep the order of the records.
 */
#include "core/accounts/BlockedPeople.h"

#include "core/store/Store.h"

#include <QtGlobal>

namespace tf::BlockedPeople {

namespace {

bool isPresent(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

std::vector<BlockRecord> readBlocks(Store& store)
{
    try {
        return store.blocks();
    } catch (const std::exception& error) {
        // The failure ends here as a log line; the caller goes on with no records.
        qWarning("blocked people: reading the blocks failed: %s", error.what());
    }
    return {};
}

} // namespace

std::vector<Row> rows(Store& store)
{
    std::vector<Row> rows;
    for (const BlockRecord& block : readBlocks(store)) {
        Row row;
        row.id = block.id;
        if (isPresent(block.blockedName))
            row.name = *block.blockedName;
        else if (isPresent(block.blockedEmail))
            row.name = *block.blockedEmail;
        else
            row.name = QStringLiteral("Someone");
        // This compares with the shown name, so an address that already stands in for a missing
        // name isn't given twice.
        if (isPresent(block.blockedEmail) && *block.blockedEmail != row.name)
            row.email = block.blockedEmail;
        rows.push_back(std::move(row));
    }
    return rows;
}

QString title() { return QStringLiteral("Blocked People"); }
QString empty() { return QStringLiteral("You haven't blocked anyone."); }
QString explanation()
{
    return QStringLiteral("People you block can't invite you to lists or shared folders. They aren't told.");
}
QString unblock() { return QStringLiteral("Unblock"); }

} // namespace tf::BlockedPeople
