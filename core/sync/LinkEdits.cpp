/*
 * Turns each edit of a link into one store write that changes the row and queues the change for
 * the server. Adding and reordering first read the to-do's links to work out an order key;
 * describing, renaming and deleting go by the link's id alone, so for them a missing link fails
 * inside the write and rolls it back.
 */
#include "core/sync/LinkEdits.h"

#include "core/model/values/EngineError.h"
#include "core/model/values/Text.h"
#include "core/store/Store.h"
#include "core/sync/ChildOrder.h"
#include "core/sync/OrderEdits.h"

#include <QCoreApplication>

namespace tf {

namespace {

std::optional<QString> fillGap(const std::optional<QString>& stored, const std::optional<QString>& given)
{
    // Only an absent value is a gap: a stored empty text wins over a given one, and a given empty
    // text does fill a gap.
    return stored ? stored : given;
}

// The link's change of describeLink, applied to the stored row.
void describe(LinkRecord& link, const std::optional<QString>& title, const std::optional<QString>& description,
              const std::optional<QString>& imageURL, const std::optional<QString>& siteName)
{
    // Unlike the other three, an empty given title is ignored, so an untitled link stays untitled
    // instead of getting a title of "".
    if (!link.title && title && !title->isEmpty())
        link.title = title;
    link.description = fillGap(link.description, description);
    link.imageURL = fillGap(link.imageURL, imageURL);
    link.siteName = fillGap(link.siteName, siteName);
}

} // namespace

LinkRecord LinkEdits::addLink(const QString& taskID, const QString& url, const NewLink& facts, const QString& id)
{
    // Looked up before the address is checked, so a missing to-do is the error reported when both
    // are wrong.
    const TaskRecord task = context_.existing<TaskRecord>(taskID);
    const QString address = Text::trimmed(url);
    if (!LinkRecord::isAddress(address))
        throw EngineError::invalid(QCoreApplication::translate(
            "SyncEngine", "That isn't an address (it needs https:, message:, mailto:\u2026)"));
    const QString key =
        OrderEdits::position(Placement::bottom(), id, ChildOrder::siblingsOf(context_.store->links(taskID)));
    const LinkRecord link(id, 0, task.id, task.listID, address, Text::trimmedNonEmpty(facts.title),
                          Text::trimmedNonEmpty(facts.description), Text::trimmedNonEmpty(facts.imageURL),
                          Text::trimmedNonEmpty(facts.siteName), facts.snapshotFileID, key, context_.userID);
    context_.store->write([&](sql::Handle& h) { Store::queueCreate(link, context_.limits, h); });
    return link;
}

void LinkEdits::describeLink(const QString& linkID, const std::optional<QString>& title,
                             const std::optional<QString>& description, const std::optional<QString>& imageURL,
                             const std::optional<QString>& siteName)
{
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate<LinkRecord>(linkID, [&](LinkRecord& link) {
            describe(link, title, description, imageURL, siteName);
        }, context_.limits, h);
    });
}

void LinkEdits::renameLink(const QString& linkID, const QString& title)
{
    // Blank text becomes an absent title, which leaves a gap that a later describeLink may fill
    // again.
    const std::optional<QString> trimmed = Text::trimmedNonEmpty(title);
    context_.store->write([&](sql::Handle& h) {
        Store::queueUpdate<LinkRecord>(linkID, [&](LinkRecord& link) { link.title = trimmed; }, context_.limits, h);
    });
}

void LinkEdits::reorderLink(const QString& linkID, const Placement& placement)
{
    // The link is read first to learn its to-do, since only the links of that to-do are its
    // siblings; a missing id fails here, before any write.
    const LinkRecord link = context_.existing<LinkRecord>(linkID);
    ChildOrder::reorder<LinkRecord>(context_, linkID, placement,
                                    ChildOrder::siblingsOf(context_.store->links(link.taskID)));
}

void LinkEdits::deleteLink(const QString& linkID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<LinkRecord>(linkID, h); });
}

} // namespace tf
