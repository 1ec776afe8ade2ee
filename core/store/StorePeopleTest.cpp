/*
 * Checks who is offered when a list or folder is shared. The helpers store one user or membership
 * row each, and fill() builds a small household in which each person has a different reason to be
 * offered or left out. The table of cases then asks for several targets over the same rows, and a
 * last test shows that the users table is left alone when no candidate remains.
 */
#include "core/store/Store.h"

#include "core/model/records/RecordTypes.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::kMe;

class StorePeopleTest : public ::testing::Test {
protected:
    Store store{std::nullopt};
    // Shared by both membership helpers and raised before each use, which keeps the row ids
    // distinct: "m1", then "f2", and so on.
    int next = 0;

    template <class R>
    void put(const R& record)
    {
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    // The default address lets a person be offered; a test that wants the opposite passes an empty
    // address or the kind "agent".
    void person(const QString& id, const QString& name, const QString& email = QStringLiteral("x@example.org"),
                std::optional<QString> kind = std::nullopt)
    {
        put(UserRecord(id, 1, std::nullopt, name, email, std::nullopt, std::move(kind)));
    }
    void inList(const QString& userID, const QString& listID, const char* status = "accepted")
    {
        put(MembershipRecord(QStringLiteral("m%1").arg(++next), 1, userID, listID, QStringLiteral("editor"), false,
                             QString::fromLatin1(status), std::nullopt, QStringLiteral("a0")));
    }
    void inFolder(const QString& userID, const QString& folderID, const char* status = "accepted")
    {
        put(FolderMembershipRecord(QStringLiteral("f%1").arg(++next), 1, userID, folderID, QStringLiteral("editor"),
                                   false, QString::fromLatin1(status), std::nullopt, QStringLiteral("a0")));
    }

    // Keeps the order the store returns, so the expected lists check the sorting as well as the
    // choice.
    QStringList names(const InviteTarget& target)
    {
        QStringList out;
        for (const UserRecord& user : store.peopleYouWorkWith(target))
            out.append(user.name);
        return out;
    }

    // The signed-in user shares "l-home" with most people; "l-new" is the
    // list being shared, "f-house" a shared folder.
    void fill()
    {
        person(kMe, QStringLiteral("Me"));
        for (const char* list : {"l-new", "l-home"})
            inList(kMe, QString::fromLatin1(list));
        inFolder(kMe, QStringLiteral("f-house"));
        const struct {
            const char* id;
            const char* name;
        } people[] = {{"u-ann", "ann"}, {"u-bob", "Bob"}, {"u-sam9", "Sam 9"}, {"u-sam10", "Sam 10"},
                      {"u-eve", "Eve"}};
        for (const auto& p : people) {
            person(QString::fromLatin1(p.id), QString::fromLatin1(p.name));
            inList(QString::fromLatin1(p.id), QStringLiteral("l-home"));
        }
        // Already asked to the new list; not yet in the folder.
        inList(QStringLiteral("u-eve"), QStringLiteral("l-new"), "pending");
        // Shares only the folder.
        person(QStringLiteral("u-carol"), QStringLiteral("Carol"));
        inFolder(QStringLiteral("u-carol"), QStringLiteral("f-house"));
        // Invited elsewhere but never accepted.
        person(QStringLiteral("u-dave"), QStringLiteral("Dave"));
        inList(QStringLiteral("u-dave"), QStringLiteral("l-home"), "pending");
        inFolder(QStringLiteral("u-dave"), QStringLiteral("f-house"), "pending");
        // The agent has an address and, below, an accepted membership, so only its kind keeps it
        // out.
        person(QStringLiteral("u-bot"), QStringLiteral("Assistant"), QStringLiteral("bot@example.org"),
               QStringLiteral("agent"));
        inList(QStringLiteral("u-bot"), QStringLiteral("l-home"));
        // The other way round: an ordinary user with an accepted membership who lacks only the
        // address.
        person(QStringLiteral("u-nomail"), QStringLiteral("Nomail"), QString());
        inList(QStringLiteral("u-nomail"), QStringLiteral("l-home"));
        // A member whose user row never arrived.
        inList(QStringLiteral("u-ghost"), QStringLiteral("l-home"));
    }
};

TEST_F(StorePeopleTest, OffersAcceptedCoMembersNotInTheTargetByNameIgnoringCase)
{
    // Filled once, because the cases change nothing but the signed-in user.
    fill();
    struct Case {
        const char* name;
        InviteTarget target;
        bool signedIn;
        QStringList expected;
    };
    // Digit runs compare as characters: "Sam 10" before "Sam 9".
    const std::vector<Case> cases = {
        {"a list", InviteTarget::list(QStringLiteral("l-new")), true, {"ann", "Bob", "Carol", "Sam 10", "Sam 9"}},
        {"a folder", InviteTarget::folder(QStringLiteral("f-house")), true, {"ann", "Bob", "Eve", "Sam 10", "Sam 9"}},
        {"a list everyone shares", InviteTarget::list(QStringLiteral("l-home")), true, {"Carol"}},
        {"without a signed-in user", InviteTarget::list(QStringLiteral("l-other")), false,
         {"ann", "Bob", "Carol", "Eve", "Me", "Sam 10", "Sam 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty value stands for being signed out, and then "Me" is offered like anybody else.
        store.setMeta(QStringLiteral("user_id"), c.signedIn ? std::optional<QString>(kMe) : std::nullopt);
        EXPECT_EQ(names(c.target), c.expected);
    }
}

TEST_F(StorePeopleTest, NobodyToOfferReadsNoUsers)
{
    store.setMeta(QStringLiteral("user_id"), kMe);
    person(QStringLiteral("u-bob"), QStringLiteral("Bob"));
    // Bob's membership is only pending and the other one is the user's own, so no id is left to
    // look up.
    inList(QStringLiteral("u-bob"), QStringLiteral("l-home"), "pending");
    inList(kMe, QStringLiteral("l-home"));
    // With the table gone, a read of it would fail.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("ALTER TABLE users RENAME TO users_away")); });
    EXPECT_TRUE(store.peopleYouWorkWith(InviteTarget::list(QStringLiteral("l-new"))).empty());
}

} // namespace
} // namespace tf
