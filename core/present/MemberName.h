#pragma once

#include <QString>

#include <optional>

namespace tf {

struct UserRecord;

// How a list member is named: a person by their name, an agent together with
// the person who owns it, so that two agents called alike can be told apart.
struct MemberName {
    // Trimmed of white space and line breaks at both ends.
    QString name;
    // Agents only: the first word of the owner's name, unless the agent's
    // name already holds it as a whole word.
    std::optional<QString> owner;
    // Read aloud by assistive technology.
    QString spoken;

    MemberName() = default;
    MemberName(const QString& name, bool isAgent, const std::optional<QString>& ownerName);

    // Shown on screen: "Scout (Ann)", or the name alone.
    QString plain() const;

    bool operator==(const MemberName&) const = default;
};

namespace present {

// The record's name, its kind's agent test and the owner's name.
MemberName memberName(const UserRecord& user, const std::optional<QString>& ownerName);
// Whose agent it is: the first space word of the owner's name and "'s
// agent", else "an agent"; none for a person. The agent's own name plays no
// part.
std::optional<QString> agentOf(const UserRecord& user, const std::optional<QString>& ownerName);
// The stored name, with the agent phrase in parentheses for an agent.
QString nameWithOwner(const UserRecord& user, const std::optional<QString>& ownerName);

} // namespace present
} // namespace tf
