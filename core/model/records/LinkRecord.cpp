/*
 * Fills a link record and answers questions about its address. The address rules live in
 * LinkAddress: the static methods pass on the text they are given, the others pass this record's
 * own url, so none of them keeps a result that could go stale when url changes.
 */
#include "core/model/records/LinkRecord.h"

#include "core/model/rules/LinkAddress.h"

namespace tf {

LinkRecord::LinkRecord(QString id_, std::int64_t revision_, QString taskID_, QString listID_, QString url_,
    std::optional<QString> title_, std::optional<QString> description_, std::optional<QString> imageURL_,
    std::optional<QString> siteName_, std::optional<QString> snapshotFileID_, QString position_,
    std::optional<QString> createdByID_)
    : TaskChildRecord(std::move(id_), revision_, std::move(taskID_), std::move(listID_))
    , url(std::move(url_))
    , title(std::move(title_))
    , description(std::move(description_))
    , imageURL(std::move(imageURL_))
    , siteName(std::move(siteName_))
    , snapshotFileID(std::move(snapshotFileID_))
    , position(std::move(position_))
    , createdByID(std::move(createdByID_))
{
}

bool LinkRecord::isAddress(const QString& text)
{
    return LinkAddress::isAddress(text);
}

QString LinkRecord::shortAddress(const QString& address)
{
    return LinkAddress::shortAddress(address);
}

QString LinkRecord::mailURL(const QString& messageID)
{
    return LinkAddress::mailURL(messageID);
}

bool LinkRecord::isEmail() const
{
    return LinkAddress::isEmail(url);
}

bool LinkRecord::isWeb() const
{
    return LinkAddress::isWeb(url);
}

// Passes title as an optional, so LinkAddress sees an absent title as distinct from an empty one.
QString LinkRecord::label() const
{
    return LinkAddress::label(title, url);
}

QString LinkRecord::symbol() const
{
    return LinkAddress::symbol(url);
}

} // namespace tf
