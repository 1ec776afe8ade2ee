/*
 * Builds user records and tells agents by their kind and guests by the ending of their email.
 */
#include "core/model/records/UserRecord.h"

namespace tf {

UserRecord::UserRecord(QString id_, std::int64_t revision_, std::optional<QString> rootID_, QString name_,
    QString email_, std::optional<QString> avatarKey_, std::optional<QString> kind_, std::optional<QString> ownerID_,
    std::optional<QString> agentColor_)
    : id(std::move(id_))
    , revision(revision_)
    , rootID(std::move(rootID_))
    , name(std::move(name_))
    , email(std::move(email_))
    , avatarKey(std::move(avatarKey_))
    , kind(std::move(kind_))
    , ownerID(std::move(ownerID_))
    , agentColor(std::move(agentColor_))
{
}

bool UserRecord::isAgent() const
{
    // An absent kind compares unequal, so such a user is no agent.
    return kind == QLatin1String("agent");
}

QString UserRecord::guestDomain() { return QStringLiteral("guest.invalid"); }

// The "@" ties the match to the whole domain: an address ending in "@notguest.invalid" is not a
// guest's.
bool UserRecord::isGuest() const { return email.endsWith(QLatin1Char('@') + guestDomain(), Qt::CaseSensitive); }

} // namespace tf
