/*
 * Fills a list record and derives its shown forms through ListTitle on each call. The name and
 * emoji methods pass isInbox along with the title, because the title alone does not tell an inbox
 * from a list that happens to be called the same.
 */
#include "core/model/records/ListRecord.h"

#include "core/model/rules/ListTitle.h"

namespace tf {

ListRecord::ListRecord(QString id_, std::int64_t revision_, QString title_, QString position_, bool isInbox_,
    std::optional<QString> sharedFolderID_, std::optional<QString> createdByID_)
    : id(std::move(id_))
    , revision(revision_)
    , title(std::move(title_))
    , position(std::move(position_))
    , isInbox(isInbox_)
    , sharedFolderID(std::move(sharedFolderID_))
    , createdByID(std::move(createdByID_))
{
}

QString ListRecord::displayName() const
{
    return ListTitle::displayName(title, isInbox);
}

QString ListRecord::sidebarName() const
{
    return ListTitle::sidebarName(title, isInbox);
}

std::optional<QString> ListRecord::emoji() const
{
    return ListTitle::emoji(title, isInbox);
}

QString ListRecord::symbol() const
{
    return ListTitle::symbol();
}

} // namespace tf
