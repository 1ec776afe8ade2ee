// Which records a tool's arguments name: only what the acting user can
// see, ids and links before titles, several fits refused by name.

#include "cli/Resolver.h"

#include "core/agents/MCPError.h"
#include "testing/store/StoreFixture.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace tf::cli {
namespace {

using namespace tf::testing;

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// kMe belongs to four of the five lists; Hidden is stored without a membership of theirs, so its
// to-do exists in the store yet must not be found. Two lists titled Errands and two to-dos titled
// "Buy milk" supply the ambiguous cases. The ids are drawn anew for each test, as gtest builds a
// fresh fixture object every time.
class ResolverLookups : public SignedInStoreFixture {
protected:
    QString inbox = uuid(), bobsInbox = uuid(), errands = uuid(), errandsToo = uuid(), hidden = uuid();
    QString call = uuid(), milk = uuid(), milkToo = uuid(), secret = uuid();

    void SetUp() override
    {
        list(inbox, "Inbox", true, kMe, true);
        list(bobsInbox, "Inbox", true, kBob, true);
        list(errands, "Errands", false, kMe, true);
        list(errandsToo, "Errands", false, kBob, true);
        list(hidden, "Hidden", false, kBob, false);
        task(call, inbox, "Call mom");
        task(milk, errands, "Buy milk");
        task(milkToo, errandsToo, "Buy milk");
        task(secret, hidden, "Secret");
    }
    // kMe gets a membership only when `member` is true, whoever the creator is: Bob's inbox is
    // visible that way without being the user's own.
    void list(const QString& id, const char* title, bool isInbox, const QString& creator, bool member)
    {
        ListRecord l = makeList(id);
        l.title = QString::fromLatin1(title);
        l.isInbox = isInbox;
        l.createdByID = creator;
        put(l);
        if (member)
            put(makeMembership(uuid(), kMe, id));
    }
    void task(const QString& id, const QString& listID, const char* title)
    {
        TaskRecord t = makeTask(id, listID);
        t.title = QString::fromLatin1(title);
        put(t);
    }
    // The id found, or the refusal's sentence.
    static QString outcome(const std::function<QString()>& find)
    {
        // Turns a refusal into a value, so that one table can hold both kinds of outcome; the
        // "refused: " prefix keeps a sentence from being taken for an id. Only MCPError is caught:
        // another exception fails the test.
        try {
            return find();
        } catch (const MCPError& e) {
            return QStringLiteral("refused: ") + QString::fromUtf8(e.what());
        }
    }
};

TEST_F(ResolverLookups, ToDosResolveByIdLinkOrExactTitleAmongVisibleOnes)
{
    const Resolver r(*store, kMe, std::nullopt);
    struct Case {
        QString text;
        QString found;        // the id, when found
        QStringList mentions; // else what the refusal names
    };
    // The id comes bare, as an app link and as a web link, then titles follow. "call mom" differs
    // from "Call mom" only in case and is refused, as titles match exactly. For "Buy milk" the
    // refusal must name both ids and the title of the lists that hold them.
    const std::vector<Case> cases = {
        {call, call, {}},
        {QStringLiteral("tf://task/") + call, call, {}},
        {QStringLiteral("https://tallyforge.example/app/tasks/") + call, call, {}},
        {QStringLiteral("Call mom"), call, {}},
        {QStringLiteral("call mom"), {}, {QStringLiteral("No to-do"), QStringLiteral("\"call mom\"")}},
        {QStringLiteral("Buy milk"), {}, {milk, milkToo, QStringLiteral("\"Errands\""), QStringLiteral("Several to-dos")}},
        {secret, {}, {QStringLiteral("No to-do")}},
        {QStringLiteral("Secret"), {}, {QStringLiteral("No to-do")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString got = outcome([&] { return r.task(c.text).id; });
        // An empty `found` marks a case that expects a refusal.
        if (!c.found.isEmpty()) {
            EXPECT_EQ(got, c.found);
            continue;
        }
        EXPECT_TRUE(got.startsWith(QStringLiteral("refused: "))) << got.toStdString();
        for (const QString& m : c.mentions)
            EXPECT_TRUE(got.contains(m)) << got.toStdString();
    }
}

TEST_F(ResolverLookups, ListsResolveByIdTitleOrInboxForPersonAndAgent)
{
    struct Case {
        const char* name;
        std::optional<QString> owner; // the agent's owner, for an agent
        QString text;
        QString found;
        QString mentions;
    };
    // With Bob as owner, "Inbox" must give Bob's list even though kMe's own inbox is visible as
    // well. The shared title "Errands" is checked by the second list's id in the sentence, and the
    // hidden list must give the same "No list" answer by id as by title.
    const std::vector<Case> cases = {
        {"id", std::nullopt, errands, errands, {}},
        {"inbox of the person", std::nullopt, QStringLiteral("Inbox"), inbox, {}},
        {"inbox of an agent is its owner's", kBob, QStringLiteral("Inbox"), bobsInbox, {}},
        {"inbox, any case", std::nullopt, QStringLiteral("inbox"), inbox, {}},
        {"two lists share the title", std::nullopt, QStringLiteral("Errands"), {}, errandsToo},
        {"a list the user cannot see, by id", std::nullopt, hidden, {}, QStringLiteral("No list")},
        {"a list the user cannot see, by title", std::nullopt, QStringLiteral("Hidden"), {}, QStringLiteral("No list")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built for each case, since the owner is fixed at construction.
        const Resolver r(*store, kMe, c.owner);
        const QString got = outcome([&] { return r.list(c.text).id; });
        if (!c.found.isEmpty())
            EXPECT_EQ(got, c.found);
        else
            EXPECT_TRUE(got.startsWith(QStringLiteral("refused: ")) && got.contains(c.mentions)) << got.toStdString();
    }
}

} // namespace
} // namespace tf::cli
