#pragma once

#include <QString>

namespace tf {

// A person or agent offered while the user types whom to invite.
struct InviteSuggestion {
    enum class Kind { person, agent };

    QString userID;
    QString name;
    Kind kind = Kind::person;
    // The person's e-mail address, or the agent's user id.
    QString address;
    // "Your agent", or "in " and the title of a list or folder shared with them.
    QString context;

    static InviteSuggestion person(QString userID, QString name, QString email, QString context)
    {
        return { std::move(userID), std::move(name), Kind::person, std::move(email), std::move(context) };
    }
    static InviteSuggestion agent(QString userID, QString name, QString agentID, QString context)
    {
        return { std::move(userID), std::move(name), Kind::agent, std::move(agentID), std::move(context) };
    }

    bool isAgent() const { return kind == Kind::agent; }

    bool operator==(const InviteSuggestion&) const = default;
};

} // namespace tf
