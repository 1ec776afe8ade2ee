#pragma once

#include "core/model/values/InviteSuggestion.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// What the user types into the sharing window's invite field, read as
// invitees and put back into words: completions while typing, one typed
// token as an address, a known person or an agent, the role an agent gets,
// and the sentence for a failed invitation. Reads and sends nothing.
namespace tf::InviteTokens {

// One invitee.
struct Token {
    enum class Kind { email, agent, person };

    Kind kind = Kind::email;
    // The typed or known e-mail address, or the agent's user id.
    QString address;
    // Empty for a typed address.
    QString name;

    static Token email(QString text) { return {Kind::email, std::move(text), {}}; }
    static Token agent(QString id, QString name) { return {Kind::agent, std::move(id), std::move(name)}; }
    static Token person(QString email, QString name) { return {Kind::person, std::move(email), std::move(name)}; }

    // What the token shows: the address of a typed one, else the name.
    QString title() const { return kind == Kind::email ? address : name; }

    bool operator==(const Token&) const = default;
};

inline size_t qHash(const Token& token, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(token.kind), token.address, token.name);
}

// "Name <address>" for a person, the name for an agent.
QString completion(const InviteSuggestion& suggestion);
// The completions of every suggestion whose name, a word of its name or (for
// a person) its address starts with the typed text, in suggestion order.
QStringList completions(const QString& typed, const QList<InviteSuggestion>& suggestions);

// The first suggestion whose name (or a person's address) equals the text
// ignoring case, else a typed address; absent for blank text. An address in
// angle brackets stands for the whole text. The shape of a typed address is
// the caller's to check.
std::optional<Token> token(const QString& text, const QList<InviteSuggestion>& suggestions);
Token token(const InviteSuggestion& suggestion);

// The whole text is something@something.something, with no white space and
// one "@".
bool looksLikeEmail(const QString& text);

// Agents hold editor, commenter or viewer: any other choice brings them in as
// an editor.
QString agentRole(const QString& role);

// The sentence for the user when inviting `token` failed with `error`.
QString message(const Token& token, const std::exception& error);
QString message(const Token& token, const std::exception_ptr& error);

} // namespace tf::InviteTokens
