#include "core/present/MentionStore.h"

#include "core/model/records/RecordTypes.h"
#include "core/present/TestTexts.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// A list of its own (with a pending invitation, a member whose user is not
// known yet, a nameless user and two people of one name) and a list in a
// shared folder, whose people come from the folder's memberships.
class MentionStoreTest : public ::testing::Test {
protected:
    Store store{std::nullopt};
    const QString me = QStringLiteral("u-me");

    template <class R>
    void put(const R& record)
    {
        store.write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    void user(const char* id, const char* name, std::optional<QString> kind = std::nullopt)
    {
        put(UserRecord(QString::fromLatin1(id), 1, std::nullopt, QString::fromUtf8(name), QStringLiteral("x@example.com"),
            std::nullopt, std::move(kind), std::nullopt));
    }

    void member(const char* id, const char* userID, const char* list, const char* status)
    {
        put(MembershipRecord(QString::fromLatin1(id), 1, QString::fromLatin1(userID), QString::fromLatin1(list),
            QStringLiteral("editor"), false, QString::fromLatin1(status), std::nullopt, QStringLiteral("a0"),
            std::nullopt));
    }

    void folderMember(const char* id, const char* userID, const char* status)
    {
        put(FolderMembershipRecord(QString::fromLatin1(id), 1, QString::fromLatin1(userID), QStringLiteral("sf-1"),
            QStringLiteral("editor"), false, QString::fromLatin1(status), std::nullopt, QStringLiteral("a0")));
    }

    void SetUp() override
    {
        store.setMeta(QStringLiteral("user_id"), me);
        user("u-me", "Me Myself");
        user("u-bob", "Bob Stone");
        user("u-ann1", "Ann");
        user("u-ann2", "Ann");
        user("u-blank", "");
        user("u-carol", "Carol");
        user("u-dave", "Dave Hill");
        user("ag-1", "Helper", QStringLiteral("agent"));
        put(ListRecord(QStringLiteral("l-own"), 1, QStringLiteral("Own"), QStringLiteral("a0"), false, std::nullopt,
            std::nullopt));
        put(ListRecord(QStringLiteral("l-shared"), 1, QStringLiteral("Shared"), QStringLiteral("a1"), false,
            QStringLiteral("sf-1"), std::nullopt));
        put(SharedFolderRecord(QStringLiteral("sf-1"), 1, QStringLiteral("Family")));
        // Membership ids give the order.
        member("m-1", "u-bob", "l-own", "accepted");
        member("m-2", "u-me", "l-own", "accepted");
        member("m-3", "u-ghost", "l-own", "accepted");
        member("m-4", "u-ann2", "l-own", "accepted");
        member("m-5", "u-ann1", "l-own", "accepted");
        member("m-6", "u-blank", "l-own", "accepted");
        member("m-7", "u-carol", "l-own", "pending");
        member("m-8", "ag-1", "l-own", "accepted");
        // A list membership left from before the list moved into the folder.
        member("m-9", "u-carol", "l-shared", "accepted");
        folderMember("f-1", "u-me", "accepted");
        folderMember("f-2", "u-dave", "accepted");
        folderMember("f-3", "u-bob", "pending");
    }
};

TEST_F(MentionStoreTest, MentionNames)
{
    EXPECT_EQ(present::mentionNames(store, QStringLiteral("l-own"), me),
        (QStringList{"Bob Stone", "Ann", "Helper"}));
    EXPECT_EQ(present::mentionNames(store, QStringLiteral("l-shared"), me), QStringList{"Dave Hill"});
    EXPECT_EQ(present::mentionNames(store, QStringLiteral("l-missing"), me), QStringList{});
}

TEST_F(MentionStoreTest, Mention)
{
    struct Case {
        const char* title;
        const char* list;
        present::MentionedTitle expected;
    };
    const std::vector<Case> cases{
        {"Call @Bob Stone today", "l-own", {QStringLiteral("Call today"), QStringLiteral("u-bob")}},
        {"Call @bob", "l-own", {QStringLiteral("Call"), QStringLiteral("u-bob")}},
        {"Pay @me", "l-own", {QStringLiteral("Pay"), QStringLiteral("u-me")}},
        {"Ask @Ann", "l-own", {QStringLiteral("Ask"), QStringLiteral("u-ann2")}},
        {"Run @helper", "l-own", {QStringLiteral("Run"), QStringLiteral("ag-1")}},
        {"Ask @Carol", "l-own", {QStringLiteral("Ask @Carol"), std::nullopt}},
        {"Fix @Dave", "l-shared", {QStringLiteral("Fix"), QStringLiteral("u-dave")}},
        {"Fix @Carol", "l-shared", {QStringLiteral("Fix @Carol"), std::nullopt}},
        {"Fix @Bob", "l-shared", {QStringLiteral("Fix @Bob"), std::nullopt}},
        {"@Dave", "l-shared", {QStringLiteral("@Dave"), std::nullopt}},
        {"No one here", "l-own", {QStringLiteral("No one here"), std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(present::mention(store, QString::fromUtf8(c.title), QString::fromLatin1(c.list)), c.expected);
    }
}

TEST_F(MentionStoreTest, DatabaseErrorsAreThrown)
{
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE users")); });
    EXPECT_THROW(present::mention(store, QStringLiteral("Call @Bob"), QStringLiteral("l-own")), TfError);
    EXPECT_THROW(present::mentionNames(store, QStringLiteral("l-own"), me), TfError);
    // Without "@" nothing is read.
    EXPECT_EQ(present::mention(store, QStringLiteral("Call Bob"), QStringLiteral("l-own")),
        (present::MentionedTitle{QStringLiteral("Call Bob"), std::nullopt}));
}

} // namespace
} // namespace tf
