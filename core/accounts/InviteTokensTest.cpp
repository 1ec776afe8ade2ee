// Typing invitees: completions, reading one typed token, the address shape,
// the role an agent gets and the sentence for a failed invitation.

#include "core/accounts/InviteTokens.h"

#include "core/model/values/EngineError.h"
#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"

#include <QSet>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace tf::InviteTokens {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in Token's own
// namespace; inside the unnamed namespace below it would not be found.
void PrintTo(const Token& token, std::ostream* out)
{
    // Indexed by the enumerator's value, so the words must keep the order of Token::Kind.
    const char* kinds[] = {"email", "agent", "person"};
    *out << kinds[static_cast<int>(token.kind)] << "(" << token.address.toStdString() << ", "
         << token.name.toStdString() << ")";
}

namespace {

// As the store delivers them: agents first, then people, the most recently
// met first.
const QList<InviteSuggestion> kSuggestions{
    InviteSuggestion::agent("u-dante", "Dante", "u-dante", "Your agent"),
    InviteSuggestion::agent("danbot", "Helper", "danbot", "Your agent"),
    InviteSuggestion::agent("u-twin-bot", "Twin", "u-twin-bot", "Your agent"),
    InviteSuggestion::person("u-dana", "Dana Reyes", "dana@example.org", "in Groceries"),
    InviteSuggestion::person("u-jo", "Jo Dan", "jo@example.org", "in Trips"),
    InviteSuggestion::person("u-sam", "Sam Lee", "dan.s@example.org", "in Work"),
    InviteSuggestion::person("u-twin", "Twin", "twin@example.org", "in Work"),
    InviteSuggestion::person("u-pat-new", "Pat", "pat.new@example.org", "in Work"),
    InviteSuggestion::person("u-pat-old", "Pat", "pat.old@example.org", "in Home"),
};

// Runs against the shared suggestion list, whose order the expected lists repeat.
TEST(InviteTokens, CompletionsWhileTyping)
{
    const QStringList dan{"Dante", "Dana Reyes <dana@example.org>", "Jo Dan <jo@example.org>",
        "Sam Lee <dan.s@example.org>"};
    // Spaces and tabs around the query are dropped and case is ignored, but a leading line break
    // stays and so "\ndan" finds nothing. "danb" would match only the agent address "danbot",
    // which is not offered.
    const std::pair<QString, QStringList> cases[] = {
        {"dan", dan},
        {" \tDAN  ", dan},
        {"reyes", {"Dana Reyes <dana@example.org>"}},
        {"dana r", {"Dana Reyes <dana@example.org>"}},
        {"pat.o", {"Pat <pat.old@example.org>"}},
        {"helper", {"Helper"}},
        {"danb", {}},
        {"\ndan", {}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(completions(typed, kSuggestions), expected) << typed.toStdString();
}

// Covers the whole path of a typed text: trimming, taking the address out of brackets, looking it
// up, and falling back to a typed address.
TEST(InviteTokens, ReadingOneToken)
{
    const Token dana = Token::person("dana@example.org", "Dana Reyes");
    const std::pair<QString, std::optional<Token>> cases[] = {
        {"  Dana Reyes <DANA@example.org> ,", dana},
        {"  Someone <new@example.org> ,", Token::email("new@example.org")},
        {"Someone < \tnew@example.org > ", Token::email("new@example.org")},
        {"a <b> <c@example.org>", Token::email("c@example.org")},
        {"dana reyes", dana},
        {";dana@EXAMPLE.org;\n", dana},
        {"\u3000dana@example.org\u2028", dana},
        {"dante", Token::agent("u-dante", "Dante")},
        {"danbot", Token::email("danbot")},
        // An ambiguous name goes to the first suggestion that carries it.
        {"twin", Token::agent("u-twin-bot", "Twin")},
        {"Pat", Token::person("pat.new@example.org", "Pat")},
        {"pat.old@example.org", Token::person("pat.old@example.org", "Pat")},
        // Nothing between the brackets: the text stays whole.
        {"<>", Token::email("<>")},
        {"Name < >", Token::email("Name < >")},
        {"nobody@example.org>", Token::email("nobody@example.org>")},
        {"", std::nullopt},
        {" ,; \n\t", std::nullopt},
    };
    // The texts hold invisible characters, so the failing row is printed with the assertion.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(token(text, kSuggestions), expected) << text.toStdString();

    // The indexes 0 and 3 stand for Dante and Dana Reyes; putting new entries before them in the
    // list would break these two lines.
    EXPECT_EQ(token(kSuggestions[0]), Token::agent("u-dante", "Dante"));
    EXPECT_EQ(token(kSuggestions[3]), dana);
    EXPECT_EQ(Token::email("a@example.org").title(), "a@example.org");
    EXPECT_EQ(dana.title(), "Dana Reyes");
    // Hash and equality have to agree on the kind: the two e-mail tokens collapse into one, while
    // the person token stays apart by its kind alone, as QString treats an empty and a null name
    // as equal. Three go in and 2 remain.
    const QSet<Token> tokens{Token::email("x"), Token::person("x", ""), Token::email("x")};
    EXPECT_EQ(tokens.size(), 2);
}

TEST(InviteTokens, AddressShapeIsTheWholeText)
{
    const std::pair<QString, bool> cases[] = {
        {"a@b.c", true},
        {"dana.reyes+lists@example.co.uk", true},
        {"\u00FC@ex\u00E4mple.de", true},
        {"a@b.c.", true},
        {"a@.b.c", true},
        {"a@b", false},
        {"@b.c", false},
        {"a@.c", false},
        {"a@b.", false},
        {"a@b@c.d", false},
        {"a b@c.d", false},
        {"a@b.c\n", false},
        {"a@b.c ", false},
        {"a\u00A0@b.c", false},
        {"a@b.c\u2003", false},
        {"<>", false},
        {"", false},
    };
    for (const auto& [text, shaped] : cases)
        EXPECT_EQ(looksLikeEmail(text), shaped) << text.toStdString();
}

TEST(InviteTokens, AgentsHoldEditorCommenterOrViewer)
{
    // Roles are compared with case, so "Viewer" is not "viewer" and becomes "editor", as does the
    // empty string.
    const std::pair<const char*, const char*> cases[] = {{"editor", "editor"}, {"commenter", "commenter"},
        {"viewer", "viewer"}, {"admin", "editor"}, {"owner", "editor"}, {"Viewer", "editor"}, {"", "editor"}};
    // The binding `agentRole` hides the function of the same name, hence the qualified call.
    for (const auto& [role, agentRole] : cases)
        EXPECT_EQ(InviteTokens::agentRole(role), agentRole) << role;
}

// Goes through the exception_ptr overload, so both the unwrapping and the wording behind it are
// exercised.
TEST(InviteTokens, FailureSentences)
{
    const Token typed = Token::email("new@example.org");
    const Token dante = Token::agent("u-dante", "Dante");
    const auto api = [](int status, const char* body) {
        // make_exception_ptr stores the static type of its argument. Passing a std::exception
        // reference instead would slice the error and defeat the casts under test.
        return std::make_exception_ptr(ApiError(status, JSONValue::parse(body)));
    };
    struct Case {
        Token token;
        std::exception_ptr error;
        const char* expected;
    };
    // Several rows fix the order of the checks rather than a single sentence: "already_member"
    // loses to status 404 but wins over 403 and 422. The last row passes a null pointer, which
    // must give the same words as an unknown exception.
    const Case cases[] = {
        {dante, api(404, "{}"),
            "Nobody uses Dante for Tallyforge yet. Ask them to sign up first, or send them the invite link."},
        {typed, api(404, R"({"error":"already_member"})"),
            "Nobody uses new@example.org for Tallyforge yet. Ask them to sign up first, or send them the invite "
            "link."},
        {typed, api(403, R"({"error":"already_member"})"), "new@example.org is already on it."},
        {dante, api(422, R"({"error":"already_member"})"), "Dante is already on it."},
        {dante, api(403, R"({"error":"forbidden"})"), "You can't invite Dante with that role."},
        {typed, api(422, R"({"message":"Pick a role"})"), "new@example.org: Pick a role"},
        {typed, api(500, "null"), "new@example.org: The server had a problem. Try again later."},
        {dante, std::make_exception_ptr(EngineError::offline()), "You're offline. Invite Dante once you're connected."},
        {dante, std::make_exception_ptr(EngineError::invalid("Too many invitations")), "Dante: Too many invitations"},
        {typed, std::make_exception_ptr(NetworkError(QNetworkReply::ConnectionRefusedError, "refused")),
            "new@example.org: Needs a connection to the server."},
        {typed, std::make_exception_ptr(std::runtime_error("boom")), "new@example.org: That didn't work. Try again."},
        {typed, nullptr, "new@example.org: That didn't work. Try again."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message(c.token, c.error), c.expected) << c.expected;
}

} // namespace
} // namespace tf::InviteTokens
