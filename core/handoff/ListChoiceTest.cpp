/*
 * Checks the choices file through real files in a temporary folder, and the order of the choices
 * through a store filled with three lists. The file tests compare raw bytes as well as decoded
 * values, because only the bytes show whether a save rewrote the file.
 */
#include "core/handoff/ListChoice.h"

#include "testing/store/RecordMakers.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tf {
namespace {

using SharedInbox::ListChoice;

using testing::qs;

class ListChoiceFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::optional<QString> base() const { return dir.path(); }
    QString file() const { return dir.path() + qs("/lists.json"); }
    QByteArray content()
    {
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void; a file that
        // won't open yields empty bytes and a recorded failure.
        QFile f(file());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(ListChoiceFiles, SavingWritesOnlyOnChange)
{
    // The quotation marks in the second title make the escaping visible in the bytes compared
    // below.
    const std::vector<ListChoice> two{{qs("L1"), qs("Inbox")}, {qs("L2"), qs("Work \"x\"")}};
    EXPECT_TRUE(SharedInbox::saveLists(two, base()));
    EXPECT_EQ(content(), QByteArray(R"([{"id":"L1","title":"Inbox"},{"id":"L2","title":"Work \"x\""}])"));
    // The same choices spelled differently: a rewrite would show.
    const QByteArray spaced = R"([ {"title":"Inbox", "id":"L1"}, {"id":"L2","title":"Work \"x\""} ])";
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(spaced);
    }
    EXPECT_FALSE(SharedInbox::saveLists(two, base()));
    EXPECT_EQ(content(), spaced);
    EXPECT_EQ(SharedInbox::lists(base()), two);

    // Order is part of the comparison, so swapping the same two entries must cause a write.
    const std::vector<ListChoice> reordered{two[1], two[0]};
    EXPECT_TRUE(SharedInbox::saveLists(reordered, base()));
    EXPECT_EQ(SharedInbox::lists(base()), reordered);
    EXPECT_TRUE(SharedInbox::saveLists({}, base()));
    EXPECT_EQ(content(), QByteArray("[]"));
}

TEST_F(ListChoiceFiles, DamagedFilesReadAsNoneAndAreRewritten)
{
    // In turn: no JSON, an object instead of an array, a missing title, a numeric id, and an entry
    // that is no object.
    const char* damaged[] = {"not json", "{}", R"([{"id":"L1"}])", R"([{"id":1,"title":"t"}])", R"([5])"};
    for (const char* text : damaged) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        EXPECT_TRUE(SharedInbox::lists(base()).empty()) << text;
        // A damaged file is not the same as an empty one: saving no choices over it still writes
        // and returns true.
        EXPECT_TRUE(SharedInbox::saveLists({}, base())) << text;
        EXPECT_EQ(content(), QByteArray("[]"));
    }
    EXPECT_TRUE(SharedInbox::lists(dir.path() + qs("/missing")).empty());
}

class ListChoiceStore : public testing::SignedInStoreFixture {};

TEST_F(ListChoiceStore, TheInboxComesFirstAsInbox)
{
    auto work = testing::makeList(qs("L-work"));
    work.title = qs("Work");
    work.position = qs("a0");
    auto inbox = testing::makeList(qs("L-inbox"));
    inbox.title = qs("Anything");
    inbox.isInbox = true;
    // Position "a5" sorts after the other two, so the inbox can only come first through the
    // special treatment of inbox lists.
    inbox.position = qs("a5");
    auto home = testing::makeList(qs("L-home"));
    home.title = qs("Home");
    home.position = qs("a3");
    for (const auto& list : {work, inbox, home}) {
        put(list);
        put(testing::makeMembership(qs("m-") + list.id, testing::kMe, list.id));
    }
    const auto got = SharedInbox::choices(*store);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), (ListChoice{qs("L-inbox"), qs("Inbox")}));
    // The rest is expected in whatever order the store reports; the size check below keeps both
    // sides from being short in the same way.
    std::vector<ListChoice> expected{{qs("L-inbox"), qs("Inbox")}};
    for (const auto& list : store->lists()) {
        if (!list.isInbox)
            expected.push_back({list.id, list.title});
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.size(), 3u);
}

} // namespace
} // namespace tf
