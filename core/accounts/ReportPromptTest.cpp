// The report-or-block dialog's model: who is reported under which name,
// the texts per target, what a send asks of the engine, and the sentence
// for each kind of failure.

#include "core/accounts/ReportPrompt.h"

#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/PhoenixClient.h"
#include "core/net/WebSocketError.h"
#include "testing/sync/SyncEngineFixture.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tf::testing {
namespace {

// The id that ties the fixtures together: SetUp stores a user named "Ann" under it, so a builder
// given this id as inviter or author should come back with that name.
const QString kAnn = QStringLiteral("u-ann");

// Builds an expected value by filling the struct directly rather than through ReportPrompt::make,
// so the fallback name and the rule about oneself are not applied here and a test can't confirm
// them with themselves. The arguments follow the field order of ReportPrompt: target, person,
// name, blocked.
ReportPrompt prompt(ReportTarget target, const QString& personID, const QString& name, bool blocked)
{
    return ReportPrompt{std::move(target), personID, name, blocked};
}

// An invitation for the signed-in user whose id "m1" reappears in the expected targets. Pass
// nullopt for an invitation that names no inviter, and another status to leave the pending state.
MembershipRecord invitationFrom(std::optional<QString> inviter, const QString& status = QStringLiteral("pending"))
{
    MembershipRecord m = makeMembership("m1", kMe, "L1");
    m.status = status;
    m.invitedByID = std::move(inviter);
    return m;
}

// The folder counterpart of invitationFrom, with "f1" as the id that the expected targets use.
FolderMembershipRecord folderInvitationFrom(std::optional<QString> inviter,
                                            const QString& status = QStringLiteral("pending"))
{
    FolderMembershipRecord m = makeFolderMembership("f1", kMe, "F1");
    m.status = status;
    m.invitedByID = std::move(inviter);
    return m;
}

// The author is set after makeComment has built the record, so the same comment "c1" can be
// someone else's or the signed-in user's own.
CommentRecord commentBy(const QString& author)
{
    CommentRecord c = makeComment("c1", "t1", "L1");
    c.authorID = author;
    return c;
}

// Stores people who differ in where their name can be found: in a user record, in a block, in
// both, or in neither. The builder tests rely on these exact combinations.
class ReportPromptTest : public SyncEngineFixture {
protected:
    void SetUp() override
    {
        put(UserRecord(kAnn, 1, std::nullopt, "Ann", "ann@example.org"));
        // This user exists but has an empty name, and the block "b-blank" below does carry one.
        // The pair shows which of the two sources wins.
        put(UserRecord("u-blank", 1, std::nullopt, "", "blank@example.org"));
        // There is no user record for "u-gone", so the name "Gus" can come from the block alone.
        put(BlockRecord("b-gone", 1, kMe, "u-gone", QStringLiteral("Gus"), std::nullopt));
        put(BlockRecord("b-blank", 1, kMe, "u-blank", QStringLiteral("Named in the block"), std::nullopt));
        // Neither a user record nor a name in the block, just an address. The dialog must say
        // "Someone" rather than show that address.
        put(BlockRecord("b-nameless", 1, kMe, "u-nameless", std::nullopt, QStringLiteral("nn@example.org")));
    }
};

// Runs the four builders against the people stored in SetUp. Comparing whole optionals checks
// target, person, name and blocked state at once, and nullopt means that no dialog is offered.
TEST_F(ReportPromptTest, BuildersFindThePersonTheirNameAndWhetherTheyAreBlocked)
{
    struct Case {
        const char* name;
        // A callable rather than a finished result, so that rows can use different builders and
        // each build runs inside the loop, under the trace that names its case.
        std::function<std::optional<ReportPrompt>()> build;
        std::optional<ReportPrompt> expected;
    };
    Store& s = *store;
    // Two rules are easy to miss here. The status is compared exactly, so "Accepted" with a
    // capital still counts as pending and gives a prompt. And a user record that is found settles
    // the name even when it is empty: "u-blank" becomes "Someone", not "Named in the block", while
    // the block still sets the blocked flag.
    const Case cases[] = {
        {"pending list invitation", [&] { return ReportPrompt::listInvitation(invitationFrom(kAnn), s, kMe); },
         prompt(ReportTarget::listInvitation("m1"), kAnn, "Ann", false)},
        {"accepted list invitation",
         [&] { return ReportPrompt::listInvitation(invitationFrom(kAnn, "accepted"), s, kMe); }, std::nullopt},
        {"list invitation without inviter",
         [&] { return ReportPrompt::listInvitation(invitationFrom(std::nullopt), s, kMe); }, std::nullopt},
        {"status other than accepted is pending",
         [&] { return ReportPrompt::listInvitation(invitationFrom(kAnn, "Accepted"), s, kMe); },
         prompt(ReportTarget::listInvitation("m1"), kAnn, "Ann", false)},
        {"pending folder invitation",
         [&] { return ReportPrompt::folderInvitation(folderInvitationFrom(kAnn), s, kMe); },
         prompt(ReportTarget::folderInvitation("f1"), kAnn, "Ann", false)},
        {"accepted folder invitation",
         [&] { return ReportPrompt::folderInvitation(folderInvitationFrom(kAnn, "accepted"), s, kMe); },
         std::nullopt},
        {"folder invitation without inviter",
         [&] { return ReportPrompt::folderInvitation(folderInvitationFrom(std::nullopt), s, kMe); }, std::nullopt},
        {"someone else's comment", [&] { return ReportPrompt::comment(commentBy(kAnn), s, kMe); },
         prompt(ReportTarget::comment("c1"), kAnn, "Ann", false)},
        {"own comment", [&] { return ReportPrompt::comment(commentBy(kMe), s, kMe); }, std::nullopt},
        {"oneself", [&] { return ReportPrompt::person(kMe, s, kMe); }, std::nullopt},
        {"unknown person", [&] { return ReportPrompt::person("u-nobody", s, kMe); },
         prompt(ReportTarget::person("u-nobody"), "u-nobody", "Someone", false)},
        {"a block that kept a name", [&] { return ReportPrompt::person("u-gone", s, kMe); },
         prompt(ReportTarget::person("u-gone"), "u-gone", "Gus", true)},
        {"a block that kept only an address", [&] { return ReportPrompt::person("u-nameless", s, kMe); },
         prompt(ReportTarget::person("u-nameless"), "u-nameless", "Someone", true)},
        {"an empty user name over a block's name", [&] { return ReportPrompt::person("u-blank", s, kMe); },
         prompt(ReportTarget::person("u-blank"), "u-blank", "Someone", true)},
        {"a blocked inviter", [&] { return ReportPrompt::listInvitation(invitationFrom("u-gone"), s, kMe); },
         prompt(ReportTarget::listInvitation("m1"), "u-gone", "Gus", true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.build(), c.expected);
    }
}

// Covers the promise that the builders never fail: a read that breaks has to look the same as a
// read that finds nothing.
TEST_F(ReportPromptTest, UnreadableUsersAndBlocksCountAsAbsent)
{
    // Dropping the tables makes the later lookups of users and blocks fail. With the tables in
    // place "u-gone" gives "Gus" and blocked; without them it gives "Someone" and not blocked.
    store->write([](sql::Handle& h) {
        h.execute(QStringLiteral("DROP TABLE users"));
        h.execute(QStringLiteral("DROP TABLE blocks"));
    });
    EXPECT_EQ(ReportPrompt::person("u-gone", *store, kMe), prompt(ReportTarget::person("u-gone"), "u-gone", "Someone", false));
    // One's own comment still yields no prompt, so that rule holds even when neither users nor
    // blocks can be read.
    EXPECT_EQ(ReportPrompt::comment(commentBy(kMe), *store, kMe), std::nullopt);
}

// Checks make without a store. A missing person or the signed-in user gives nothing, whatever name
// or blocked state comes along.
TEST(ReportPromptMake, NoPromptWithoutAPersonOrForOneself)
{
    const ReportTarget target = ReportTarget::person("u2");
    EXPECT_EQ(ReportPrompt::make(target, std::nullopt, "Ann", kMe, false), std::nullopt);
    EXPECT_EQ(ReportPrompt::make(target, kMe, "Me", kMe, true), std::nullopt);
    EXPECT_EQ(ReportPrompt::make(target, QStringLiteral("u2"), "", kMe, true), prompt(target, "u2", "Someone", true));
    // Only an empty name is replaced by "Someone". A single space is not trimmed away and stays as
    // the name.
    EXPECT_EQ(ReportPrompt::make(target, QStringLiteral("u2"), " ", kMe, false), prompt(target, "u2", " ", false));
}

// Pins the full wording for the four kinds of target, so a change to a sentence in the model has
// to be repeated here.
TEST(ReportPromptTexts, EachTargetHasItsOwnWording)
{
    struct Case {
        ReportTarget target;
        ReportPrompt::What what;
        const char* menuTitle;
        const char* title;
        const char* intro;
        const char* privacy;
        bool alsoBlockByDefault;
    };
    // List and folder invitations share the kind "invitation" and therefore all their texts. An
    // invitation and a person share the menu title and title but differ in intro, privacy text and
    // default. Blocking is preselected for invitations and left off for a comment or a person.
    const Case cases[] = {
        {ReportTarget::listInvitation("m1"), ReportPrompt::What::invitation, "Report or Block\u2026",
         "Report or Block", "Report this invitation from Ann to the people who run Tallyforge?",
         "We'll see who you are, who you're reporting, the list or folder's name and your note. They won't know you "
         "reported them.",
         true},
        {ReportTarget::folderInvitation("f1"), ReportPrompt::What::invitation, "Report or Block\u2026",
         "Report or Block", "Report this invitation from Ann to the people who run Tallyforge?",
         "We'll see who you are, who you're reporting, the list or folder's name and your note. They won't know you "
         "reported them.",
         true},
        {ReportTarget::comment("c1"), ReportPrompt::What::comment, "Report Comment\u2026", "Report Comment",
         "Report this comment by Ann to the people who run Tallyforge?",
         "We'll see who you are, who you're reporting, the comment and your note. They won't know you reported them.",
         false},
        {ReportTarget::person(kAnn), ReportPrompt::What::person, "Report or Block\u2026", "Report or Block",
         "Report Ann to the people who run Tallyforge?",
         "We'll see who you are, who you're reporting, when you report and your note. They won't know you reported "
         "them.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const ReportPrompt p = prompt(c.target, kAnn, "Ann", false);
        EXPECT_EQ(p.what(), c.what);
        EXPECT_EQ(p.menuTitle(), QString::fromUtf8(c.menuTitle));
        // Compares lengths to prove that the menu title ends in the single character U+2026:
        // "Report Comment" has 14 characters, so its menu title must have 15. Three separate dots
        // would make it 17.
        EXPECT_EQ(p.menuTitle().size(), QString::fromUtf8(c.title).size() + 1); // one ellipsis character
        EXPECT_EQ(p.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(p.intro(), QString::fromUtf8(c.intro));
        EXPECT_EQ(p.privacy(), QString::fromUtf8(c.privacy));
        EXPECT_EQ(p.alsoBlockByDefault(), c.alsoBlockByDefault);
    }

    // The remaining texts depend on the name and not on the target, so one prompt is enough for
    // them.
    const ReportPrompt p = prompt(ReportTarget::person(kAnn), kAnn, "Ann", false);
    EXPECT_EQ(p.alsoBlockTitle(), "Also block Ann");
    EXPECT_EQ(p.blockedAlready(), "You've blocked Ann.");
    EXPECT_EQ(p.blockQuestion(), "Block Ann?");
    // The note follows the argument, not the prompt's own blocked field: this prompt has blocked
    // set to false and still returns the note for true.
    EXPECT_EQ(p.blockedNote(false), std::nullopt);
    EXPECT_EQ(p.blockedNote(true),
              QStringLiteral("Ann is blocked: their invitations won't reach you. Settings lists who you've blocked."));
    EXPECT_EQ(p.blockedDone(), "Ann is blocked. Their invitations won't reach you. Settings lists who you've blocked.");
}

// Covers the texts that need no prompt, and the raw values of What in both directions.
TEST(ReportPromptTexts, FixedTextsAndTheKindsRawValues)
{
    EXPECT_EQ(ReportPrompt::notePlaceholder(), "What happened? (optional)");
    EXPECT_EQ(ReportPrompt::reportButton(), "Report");
    EXPECT_EQ(ReportPrompt::blockButton(), "Block without reporting");
    EXPECT_EQ(ReportPrompt::blockExplanation(), "Their invitations won't reach you, and any waiting are declined. "
                                                "They aren't told. You can unblock them in Settings.");
    EXPECT_EQ(ReportPrompt::blockConfirm(), "Block");
    EXPECT_EQ(ReportPrompt::thanks(), "Thanks for telling us. We'll look at it soon.");
    EXPECT_EQ(ReportPrompt::needsConnection(),
              "Reporting and blocking need a connection to the server. Try again when you're online.");

    using W = ReportPrompt::What;
    // Round trip: turning a kind into text and back must give the same kind, so the two functions
    // have to change together.
    for (const W what : {W::invitation, W::comment, W::person})
        EXPECT_EQ(ReportPrompt::whatFromRawValue(ReportPrompt::rawValue(what)), what);
    EXPECT_EQ(ReportPrompt::rawValue(W::invitation), "invitation");
    // Matching is by exact case, and neither a wrong capital nor an empty text falls back to a
    // default kind.
    EXPECT_EQ(ReportPrompt::whatFromRawValue(u"Person"), std::nullopt);
    EXPECT_EQ(ReportPrompt::whatFromRawValue(u""), std::nullopt);
}

// Goes through the combinations of blocked, alsoBlock and blockOnly, and checks the request that
// leaves the engine as well as the returned flag.
TEST_F(ReportPromptTest, SendBlocksOrReportsAndTellsWhetherThePersonEndsBlocked)
{
    struct Case {
        const char* name;
        bool blocked;
        bool alsoBlock;
        bool blockOnly;
        const char* path; // none: nothing is sent
        // The value expected in the "block" field of a report. It is false when the person is
        // blocked already, even if the caller asked for blocking too. The "/blocks" rows don't
        // read it.
        bool blockAsked;
        bool result;
    };
    // The result tells whether the person ends up blocked, not whether this call blocked them: a
    // plain report on someone already blocked returns true, and the same report on someone not
    // blocked returns false.
    const Case cases[] = {
        {"block only", false, false, true, "/blocks", false, true},
        {"block only, already blocked", true, false, true, nullptr, false, true},
        {"report and block", false, true, false, "/reports", true, true},
        {"report and block, already blocked", true, true, false, "/reports", false, true},
        {"report alone", false, false, false, "/reports", false, false},
        {"report alone, already blocked", true, false, false, "/reports", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake server is shared by all rows, so requests of the previous row must go before
        // this row's are counted.
        server->requests.clear();
        // Queues just the answer the row needs. A row without a path queues none, because its send
        // must not reach the server.
        if (c.path == QLatin1String("/blocks"))
            server->answer("POST", "/blocks",
                           JSONValue::object({{"object", BlockRecord("b-new", 1, kMe, kAnn).toJSON()}}));
        else if (c.path)
            server->answer("POST", "/reports", JSONValue::object({{"sent", true}}));
        const ReportPrompt p = prompt(ReportTarget::comment("c1"), kAnn, "Ann", c.blocked);

        // The note goes in with spaces around it, and the request below is expected to carry
        // "Mean." without them.
        EXPECT_EQ(blockOn(p.send(engine, QStringLiteral(" Mean. "), c.alsoBlock, c.blockOnly)), c.result);

        if (!c.path) {
            EXPECT_TRUE(server->requests.empty());
        } else {
            // A fatal assertion, since the next line reads element 0 and must not run when no
            // request was recorded.
            ASSERT_EQ(server->requests.size(), 1u);
            const FakeTransport::Request& sent = server->requests[0];
            EXPECT_EQ(sent.path, c.path);
            if (sent.path == QLatin1String("/reports")) {
                EXPECT_EQ(sent.body["block"], JSONValue(c.blockAsked));
                EXPECT_EQ(sent.body["comment_id"], JSONValue("c1"));
                EXPECT_EQ(sent.body["note"], JSONValue("Mean."));
            } else {
                EXPECT_EQ(sent.body["blocked_user_id"], JSONValue(kAnn));
            }
        }
    }
    // Each queued answer must have been used. One left over would mean that a row sent less than
    // it expected.
    EXPECT_EQ(server->unusedSteps(), 0u);
}

// A block-only send for someone blocked already has nothing to do, so it succeeds without a
// connection. The same engine then refuses the sends that do need the server.
TEST_F(ReportPromptTest, ABlockOnlySendForSomeoneBlockedCannotFailEvenOffline)
{
    engine->setOffline(true);
    EXPECT_TRUE(blockOn(prompt(ReportTarget::person(kAnn), kAnn, "Ann", true).send(engine, {}, false, true)));
    EXPECT_TRUE(server->requests.empty());

    const ReportPrompt notBlocked = prompt(ReportTarget::person(kAnn), kAnn, "Ann", false);
    // Someone not blocked yet: blocking alone and reporting with a block both need the server, so
    // both must throw while the engine is offline.
    for (const bool blockOnly : {true, false}) {
        try {
            blockOn(notBlocked.send(engine, {}, true, blockOnly));
            // Reached only if send returned normally. Without this line the test would pass when
            // nothing is thrown.
            ADD_FAILURE() << "an offline send went through";
        } catch (const std::exception& error) {
            EXPECT_EQ(ReportPrompt::failure(error), ReportPrompt::needsConnection());
        }
    }
}

// The note has 2001 characters, one more than the limit in the expected sentence. The engine's own
// words must reach the user unchanged, and the empty request list shows that the note is refused
// before anything is sent.
TEST_F(ReportPromptTest, ANoteTooLongFailsWithTheEnginesSentence)
{
    const ReportPrompt p = prompt(ReportTarget::person(kAnn), kAnn, "Ann", false);
    try {
        blockOn(p.send(engine, QString(2001, QLatin1Char('x')), false, false));
        ADD_FAILURE() << "a note past the limit went through";
    } catch (const std::exception& error) {
        EXPECT_EQ(ReportPrompt::failure(error), "That note is too long (at most 2,000).");
    }
    EXPECT_TRUE(server->requests.empty());
}

// Both a connection error and one with words of its own: the connection wins.
class WordyNetworkError : public NetworkError, public LocalizedError {
public:
    WordyNetworkError() : NetworkError(QNetworkReply::HostNotFoundError, QStringLiteral("Host not found")) {}
    // If failure looked for an error's own words before it checked for connection errors, this
    // sentence would be shown and the row "a connection error with words" would fail.
    QString localizedDescription() const override { return QStringLiteral("The host is gone"); }
};

// An error that brings its own sentence and is not one of the connection errors. With an empty
// text it tests the fallback to the connection sentence.
class Wordy : public TfError, public LocalizedError {
public:
    explicit Wordy(QString words) : TfError(QStringLiteral("wordy")), words_(std::move(words)) {}
    QString localizedDescription() const override { return words_; }

private:
    QString words_;
};

// Checks which sentence failure picks for each kind of error. Connection errors come before an
// error's own words, a server's text message is shown as it is, and what matches no rule gets the
// connection sentence.
TEST(ReportPromptFailure, EachKindOfErrorInRuleOrder)
{
    const QString connection = ReportPrompt::needsConnection();
    // A server error whose body has no "message" but does hold a token. It is kept in a variable
    // because the checks after the loop look at its text again.
    const ApiError bare(500, JSONValue::object({{"error", "boom"}, {"token", "secret-token"}}));
    struct Case {
        const char* name;
        // Held as a pointer so that the table can mix unrelated error types, down to the thrown
        // int 42, which no handler for std::exception would catch.
        std::exception_ptr error;
        QString words;
    };
    // In the 422 row the body has both "error" and "message", and "message" is shown. In the 403
    // row "message" is the number 5, so it is passed over and the text equals that of a 403
    // without a body.
    const Case cases[] = {
        {"offline", std::make_exception_ptr(EngineError::offline()), connection},
        {"invalid", std::make_exception_ptr(EngineError::invalid("You can't block yourself.")),
         "You can't block yourself."},
        {"not found", std::make_exception_ptr(EngineError::notFound("b1")), connection},
        {"no connection", std::make_exception_ptr(NetworkError(QNetworkReply::ConnectionRefusedError, "refused")),
         connection},
        {"a TLS failure", std::make_exception_ptr(NetworkError(QNetworkReply::SslHandshakeFailedError, "TLS")),
         connection},
        {"a connection error with words", std::make_exception_ptr(WordyNetworkError()), connection},
        {"channel timeout",
         std::make_exception_ptr(PhoenixClient::ClientError(PhoenixClient::ClientError::Kind::timeout)), connection},
        {"channel closed",
         std::make_exception_ptr(PhoenixClient::ClientError(PhoenixClient::ClientError::Kind::closed)), connection},
        {"socket broke", std::make_exception_ptr(WebSocketError("closed")), connection},
        {"server message",
         std::make_exception_ptr(ApiError(422, JSONValue::object({{"error", "full"}, {"message", "Too many"}}))),
         "Too many"},
        {"server error without message", std::make_exception_ptr(bare), bare.errorDescription()},
        {"a message that is not text",
         std::make_exception_ptr(ApiError(403, JSONValue::object({{"error", "no"}, {"message", 5}}))),
         ApiError(403, JSONValue()).errorDescription()},
        {"words of its own", std::make_exception_ptr(Wordy("Couldn't read that")), "Couldn't read that"},
        {"empty words", std::make_exception_ptr(Wordy("")), connection},
        {"anything else", std::make_exception_ptr(std::runtime_error("what")), connection},
        {"not even an exception", std::make_exception_ptr(42), connection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportPrompt::failure(c.error), c.words);
    }
    // The description of a server error must not carry over other fields of the response body.
    EXPECT_FALSE(ReportPrompt::failure(std::make_exception_ptr(bare)).contains("secret-token"));
    // Keeps the row "server error without message" meaningful: with an empty description it would
    // just compare two empty texts.
    EXPECT_FALSE(bare.errorDescription().isEmpty());
}

} // namespace
} // namespace tf::testing
