/*
 * Builds the names shown and spoken for list members, in two styles that differ on
 * purpose-relevant details. MemberName trims the name and leaves the owner out of the on-screen
 * form when the name already holds that word; agentOf() and nameWithOwner() use the stored name
 * untouched and add the agent phrase regardless.
 */
#include "core/present/MemberName.h"

#include "core/model/records/UserRecord.h"
#include "core/model/values/Text.h"
#include "core/present/NameWords.h"

namespace tf {

// spoken is copied from name, so name must stay declared before it.
MemberName::MemberName(const QString& givenName, bool isAgent, const std::optional<QString>& ownerName)
    : name(Text::trimmed(givenName)), spoken(name)
{
    if (!isAgent)
        return;
    const QStringList ownerWords = ownerName ? NameWords::whiteSpaceWords(*ownerName) : QStringList();
    // A missing owner and a blank one end up alike.
    if (ownerWords.isEmpty()) {
        spoken = name + QStringLiteral(", an agent");
        return;
    }
    const QString word = ownerWords.front();
    spoken = name + QStringLiteral(", ") + word + QStringLiteral("'s agent");
    // nameWords() yields lower-cased words, hence the lower-cased owner's word: "Ann's Scout"
    // owned by "ann lee" has ann among its words, so owner stays empty.
    if (!NameWords::nameWords(name).contains(Text::lowercased(word)))
        owner = word;
}

QString MemberName::plain() const
{
    return owner ? name + QStringLiteral(" (") + *owner + u')' : name;
}

namespace present {

MemberName memberName(const UserRecord& user, const std::optional<QString>& ownerName)
{
    return MemberName(user.name, user.isAgent(), ownerName);
}

std::optional<QString> agentOf(const UserRecord& user, const std::optional<QString>& ownerName)
{
    if (!user.isAgent())
        return std::nullopt;
    // Splits at spaces only, unlike the constructor above, so a leading tab stays part of the
    // word.
    const QStringList words = ownerName ? NameWords::spaceWords(*ownerName) : QStringList();
    if (words.isEmpty())
        return QStringLiteral("an agent");
    return words.front() + QStringLiteral("'s agent");
}

QString nameWithOwner(const UserRecord& user, const std::optional<QString>& ownerName)
{
    const std::optional<QString> phrase = agentOf(user, ownerName);
    return phrase ? user.name + QStringLiteral(" (") + *phrase + u')' : user.name;
}

} // namespace present
} // namespace tf
