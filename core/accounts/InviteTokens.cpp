/*
 * Reads typed invite text into tokens and turns failed invitations into sentences, keeping no
 * state between calls. A text first loses its outer separators, then a name in front of a
 * bracketed address, and is then compared with the suggestions: the first match decides the kind
 * of token, and anything unmatched becomes an e-mail token. A person's completion is written in
 * the same bracketed form that the reading side takes apart, so a picked completion is found again
 * through its address. Failure sentences depend on the error's dynamic type, which is why a stored
 * exception is rethrown before it is worded.
 */
#include "core/accounts/InviteTokens.h"

#include "core/model/values/EngineError.h"
#include "core/model/rules/Roles.h"
#include "core/model/values/Text.h"
#include "core/net/ApiError.h"
#include "core/net/UserFacingError.h"

#include <QCoreApplication>

#include <algorithm>
#include <string>

namespace tf::InviteTokens {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("InviteTokens", text);
    }

    bool isTokenSeparator(char32_t scalar)
    {
        return Text::isWhitespaceOrLineBreak(scalar) || scalar == U',' || scalar == U';';
    }

    // The text without white space, line breaks, "," and ";" at either end.
    QString trimmedToken(const QString& text)
    {
        const std::u32string scalars = Text::scalars(text);
        const auto first = std::find_if_not(scalars.begin(), scalars.end(), isTokenSeparator);
        // Text made of separators alone ends here. The code below dereferences `first`, which must
        // not be the end.
        if (first == scalars.end())
            return {};
        // The backward search stops at `first` at the latest, and base() is one past the last kept
        // scalar. Separators inside survive: " a b, " gives "a b".
        const auto last = std::find_if_not(scalars.rbegin(), std::make_reverse_iterator(first), isTokenSeparator);
        return Text::fromScalars(std::u32string_view(&*first, static_cast<std::size_t>(last.base() - first)));
    }

    // "Name <address>" reads as the address; "<>" stays as it is.
    QString withoutName(const QString& text)
    {
        const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
        if (open < 0 || !text.endsWith(QLatin1Char('>')))
            return text;
        // The length leaves out both brackets: "A <b>" has size 5 and open 2, so 1 character is
        // taken. As the text ends with ">", the "<" is at size - 2 at the latest and the length
        // can't go negative, which mid() would read as "up to the end".
        const QString inside = Text::trimmedSpacesAndTabs(text.mid(open + 1, text.size() - open - 2));
        return inside.isEmpty() ? text : inside;
    }

    bool sameIgnoringCase(const QString& a, const QString& b)
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    bool matches(const InviteSuggestion& suggestion, const QString& text)
    {
        // An agent is matched by name alone. Text equal to its address falls through and may end
        // up as a typed e-mail token.
        if (suggestion.isAgent())
            return sameIgnoringCase(text, suggestion.name);
        return sameIgnoringCase(text, suggestion.address) || sameIgnoringCase(text, suggestion.name);
    }

    bool offers(const InviteSuggestion& suggestion, const QString& query)
    {
        // Only this side is lowercased here; the query must arrive in lower case already, as
        // completions() passes it.
        const QString name = Text::lowercased(suggestion.name);
        if (name.startsWith(query))
            return true;
        // A word holds no space, so a query such as "dana r" can match through the whole name
        // above but not here.
        const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (std::any_of(words.cbegin(), words.cend(), [&](const QString& word) { return word.startsWith(query); }))
            return true;
        return !suggestion.isAgent() && Text::lowercased(suggestion.address).startsWith(query);
    }

    bool isAddressPart(char32_t scalar)
    {
        return scalar != U'@' && !Text::isWhiteSpaceProperty(scalar);
    }

} // namespace

QString completion(const InviteSuggestion& suggestion)
{
    if (suggestion.isAgent())
        return suggestion.name;
    return suggestion.name + QStringLiteral(" <") + suggestion.address + QLatin1Char('>');
}

QStringList completions(const QString& typed, const QList<InviteSuggestion>& suggestions)
{
    const QString query = Text::lowercased(Text::trimmedSpacesAndTabs(typed));
    QStringList texts;
    // Every string starts with the empty one, so without this exit a blank field would offer all
    // suggestions.
    if (query.isEmpty())
        return texts;
    for (const InviteSuggestion& suggestion : suggestions) {
        if (offers(suggestion, query))
            texts.append(completion(suggestion));
    }
    return texts;
}

std::optional<Token> token(const QString& text, const QList<InviteSuggestion>& suggestions)
{
    const QString typed = withoutName(trimmedToken(text));
    if (typed.isEmpty())
        return std::nullopt;
    // List order settles ties: if an agent and a person are both called "Twin", the one listed
    // first is taken.
    const auto known = std::find_if(suggestions.cbegin(), suggestions.cend(),
        [&](const InviteSuggestion& suggestion) { return matches(suggestion, typed); });
    if (known == suggestions.cend())
        return Token::email(typed);
    return token(*known);
}

Token token(const InviteSuggestion& suggestion)
{
    if (suggestion.isAgent())
        return Token::agent(suggestion.address, suggestion.name);
    return Token::person(suggestion.address, suggestion.name);
}

bool looksLikeEmail(const QString& text)
{
    // The whole text against ^[^@\s]+@[^@\s]+\.[^@\s]+$, with \s the Unicode
    // white space: one "@" between two runs, and a dot inside the second.
    const std::u32string scalars = Text::scalars(text);
    const auto at = std::find(scalars.begin(), scalars.end(), U'@');
    if (at == scalars.end())
        return false;
    const std::u32string local(scalars.begin(), at);
    const std::u32string domain(at + 1, scalars.end());
    const auto allAddress = [](const std::u32string& part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), isAddressPart);
    };
    // `at` is the first "@", so a second one lands in the domain and is refused there by
    // isAddressPart.
    if (!allAddress(local) || !allAddress(domain))
        return false;
    // Starting at index 1 keeps one character before the dot: ".c" fails, while ".b.c" finds the
    // dot at 2 and passes since 3 < 4. The first dot found is enough, because if it is the last
    // character no later one exists.
    const auto dot = domain.find(U'.', 1);
    return dot != std::u32string::npos && dot + 1 < domain.size();
}

QString agentRole(const QString& role)
{
    return Roles::forAgents().contains(role) ? role : QStringLiteral("editor");
}

QString message(const Token& token, const std::exception& error)
{
    const QString who = token.title();
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        // The order of these checks decides the sentence: a 404 wins over the code
        // "already_member", and that code wins over a 403.
        if (api->status() == 404)
            return tr("Nobody uses %1 for Tallyforge yet. Ask them to sign up first, or send them the invite link.")
                .arg(who);
        if (api->code() == QLatin1String("already_member"))
            return tr("%1 is already on it.").arg(who);
        if (api->status() == 403)
            return tr("You can't invite %1 with that role.").arg(who);
        // Both values go into one arg() call, so a "%2" inside the title is not taken for a
        // placeholder.
        return tr("%1: %2").arg(who, api->errorDescription());
    }
    if (const auto* engine = dynamic_cast<const EngineError*>(&error);
        engine && engine->kind() == EngineError::Kind::Offline)
        return tr("You're offline. Invite %1 once you're connected.").arg(who);
    return tr("%1: %2").arg(who, UserFacingError::words(error));
}

QString message(const Token& token, const std::exception_ptr& error)
{
    try {
        // rethrow_exception must not be given a null pointer. A null error skips to the fallback
        // sentence at the end, as does a thrown object that is no std::exception.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        // Caught by reference, the error keeps its dynamic type, which the casts in the other
        // overload depend on.
        return message(token, caught);
    } catch (...) {
    }
    return tr("%1: %2").arg(token.title(), UserFacingError::fallback());
}

} // namespace tf::InviteTokens
