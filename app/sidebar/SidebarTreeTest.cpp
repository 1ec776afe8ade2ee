// The sidebar's tree over seeded stores: kinds, keys, titles, counts,
// shared marks and order, and when two builds compare equal.

#include "app/sidebar/SidebarTree.h"
#include "testing/sync/SidebarLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// A fixed day, given both to build and to the due dates the cases write, so no result depends on
// the real date.
const QString today = QStringLiteral("2024-03-04");

QString kindName(const SidebarNode& node)
{
    // index() picks the name, so the order must follow the alternatives of SidebarNode::Kind; a
    // kind added in the middle there needs its name in the same place here.
    static const char* names[] = {"inbox", "smart", "list", "privateFolder", "sharedFolder", "invitation", "search",
        "header"};
    return QString::fromLatin1(names[node.kind.index()]);
}

// One line per node, children indented: kind, key, title, count, shared.
void dumpInto(const std::vector<SidebarNode>& nodes, const QString& indent, QStringList& out)
{
    for (const SidebarNode& n : nodes) {
        // A list in a folder with one open to-do gives "  list list:in1 "List in1" 1"; the word
        // shared follows only when the mark is set.
        out.append(indent + kindName(n) + QLatin1Char(' ') + n.key() + QStringLiteral(" \"") + n.title
            + QStringLiteral("\" ") + QString::number(n.count) + (n.shared ? QStringLiteral(" shared") : QString()));
        dumpInto(n.children, indent + QStringLiteral("  "), out);
    }
}

// The text leaves out most fields of the records inside the nodes, so two trees can dump alike and
// still compare unequal.
QStringList dump(const std::vector<SidebarNode>& nodes)
{
    QStringList out;
    dumpInto(nodes, {}, out);
    return out;
}

// Adds short seeding helpers to the layout fixture. They write straight to the store, and build()
// then reads what they wrote, so a case must seed first.
class SidebarTreeTest : public SidebarLayout<SignedInStoreFixture> {
protected:
    // A case that wants the ready-made layout calls SidebarLayout::SetUp itself.
    void SetUp() override {} // each case seeds its own store

    // hits is what the running search reports. It reaches the tree only when selection is a
    // search, so other cases may pass any number.
    std::vector<SidebarNode> build(std::optional<Selection> selection = std::nullopt, std::int64_t hits = 0)
    {
        return SidebarTree::build(*store, {std::move(selection), today, [hits] { return hits; }});
    }

    void putInbox()
    {
        // The stored title differs from "Inbox" on purpose of the comparison: a row that took its
        // title from the record would show in the dump.
        ownList(QStringLiteral("inbox"), QStringLiteral("a"), std::nullopt, QStringLiteral("Inbox of me"));
        // The flag is set on the stored row afterwards, so the list must have been written by the
        // line above.
        store->write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE lists SET is_inbox = 1 WHERE id = 'inbox'")); });
    }
    // listID need not name a stored list, which is how the cases reach the general title.
    void invite(const QString& id, const QString& listID)
    {
        MembershipRecord m = makeMembership(id, kMe, listID);
        // Pending is not "accepted", and that is what turns the membership into an invitation row.
        m.status = QStringLiteral("pending");
        m.invitedByID = kBob;
        put(m);
    }
    // The folder counterpart of invite. It sets no inviter, and folderID may likewise name a
    // folder that is not stored.
    void folderInvite(const QString& id, const QString& folderID)
    {
        FolderMembershipRecord m = makeFolderMembership(id, kMe, folderID);
        m.status = QStringLiteral("pending");
        put(m);
    }
    void setting(const QString& key, const QString& value)
    {
        // The id is built from the key, so "smart_list.today" is stored as "s-smart_list.today"
        // and two settings in one case do not share an id.
        SettingRecord s = makeSetting(QStringLiteral("s-") + key, kMe);
        s.key = key;
        s.value = value;
        put(s);
    }
    // Puts a to-do that is due on the fixed day. The date is written by a second statement, so the
    // task must already be in the store.
    void due(const QString& id, const QString& listID, bool completed = false)
    {
        TaskRecord t = putTask(id, listID, QStringLiteral("a0"), false, completed);
        store->write([&](sql::Handle& h) {
            h.execute(QStringLiteral("UPDATE tasks SET due_date = ? WHERE id = ?"), {today, id});
        });
        (void)t;
    }
};

// Compares the whole tree as text for each kind of store, so a wrong order, a missing row or an
// extra one fails as surely as a wrong count.
TEST_F(SidebarTreeTest, BuildsEachShapeOfStoreInOrder)
{
    struct Case {
        const char* name;
        // Runs in the loop below after the store is started over, not when the table is built.
        std::function<void()> seed;
        std::optional<Selection> selection;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"empty store: today alone, no header", [] {}, std::nullopt,
            {"smart smart:today \"Today\" 0"}},
        {"the inbox alone brings no header", [this] { putInbox(); }, std::nullopt,
            {"inbox list:inbox \"Inbox\" 0", "smart smart:today \"Today\" 0"}},
        {"one more list brings the header",
            [this] {
                putInbox();
                ownList(QStringLiteral("l1"), QStringLiteral("b"));
                putTask(QStringLiteral("t1"), QStringLiteral("l1"), QStringLiteral("a0"));
                // This one is completed, so l1 is expected to show 1 although it has two to-dos.
                putTask(QStringLiteral("t2"), QStringLiteral("l1"), QStringLiteral("a1"), false, true);
            },
            std::nullopt,
            {"inbox list:inbox \"Inbox\" 0", "smart smart:today \"Today\" 0", "header header:lists \"Lists\" 0",
                "list list:l1 \"List l1\" 1"}},
        {"invitations alone bring the header, lists before folders, missing ones named",
            [this] {
                putInbox();
                // The folder invitation is written before the list ones, yet the expected rows put
                // lists first: the order comes from the tree and not from the writes.
                folderInvite(QStringLiteral("fi-gone"), QStringLiteral("no-folder"));
                // The list exists but the user's membership is pending, so it is expected as an
                // invitation and not as a list row.
                put(makeList(QStringLiteral("shared-l")));
                invite(QStringLiteral("mi-1"), QStringLiteral("shared-l"));
                invite(QStringLiteral("mi-gone"), QStringLiteral("no-list"));
                put(makeSharedFolder(QStringLiteral("sf-x")));
                folderInvite(QStringLiteral("fi-1"), QStringLiteral("sf-x"));
            },
            std::nullopt,
            {"inbox list:inbox \"Inbox\" 0", "smart smart:today \"Today\" 0", "header header:lists \"Lists\" 0",
                "invitation invite:mi-1 \"List shared-l\" 0", "invitation invite:mi-gone \"A shared list\" 0",
                "invitation invite:fi-1 \"Folder sf-x\" 0", "invitation invite:fi-gone \"A shared folder\" 0"}},
        {"folders count their lists, completed never counts, smart lists by setting",
            [this] {
                SidebarLayout::SetUp();
                // The two settings turn the usual picture round: Completed appears and Today goes,
                // which leaves one smart row.
                setting(QStringLiteral("smart_list.completed"), QStringLiteral("show"));
                setting(QStringLiteral("smart_list.today"), QStringLiteral("hide"));
                due(QStringLiteral("d1"), QStringLiteral("in1"));
                // Done, so in1 stays at 1 from d1 alone, and Completed still shows 0 although it
                // has a to-do to count.
                due(QStringLiteral("d2"), QStringLiteral("in1"), true);
            },
            std::nullopt,
            {"smart smart:completed \"Completed\" 0", "header header:lists \"Lists\" 0",
                "list list:top1 \"List top1\" 0", "privateFolder folder:pf \"Folder\" 2",
                "  list list:in1 \"List in1\" 1", "  list list:in2 \"List in2\" 0",
                "sharedFolder folder:sf \"Folder sf\" 2 shared", "  list list:sl1 \"List sl1\" 0",
                "  list list:sl2 \"List sl2\" 0", "list list:top2 \"List top2\" 0"}},
        {"a leading emoji leaves the rest, an emoji alone stays the title; the inbox in a folder is Inbox",
            [this] {
                // The emoji and the space after it go, leaving "Groceries"; the next list has
                // nothing else to show and keeps its emoji.
                ownList(QStringLiteral("e1"), QStringLiteral("a"), std::nullopt, QStringLiteral("🛒 Groceries"));
                ownList(QStringLiteral("e2"), QStringLiteral("b"), std::nullopt, QStringLiteral("🎉"));
                put(PrivateFolderRecord(QStringLiteral("pf"), 5, kMe, QStringLiteral("Home"), QStringLiteral("c")));
                putInbox();
                store->write([](sql::Handle& h) {
                    // With its membership in the folder the Inbox has no row at the top. It
                    // appears as an ordinary list row under "Home", still titled "Inbox".
                    h.execute(QStringLiteral("UPDATE list_memberships SET private_folder_id = 'pf' WHERE list_id = 'inbox'"));
                });
            },
            std::nullopt,
            {"smart smart:today \"Today\" 0", "header header:lists \"Lists\" 0", "list list:e1 \"Groceries\" 0",
                "list list:e2 \"🎉\" 0", "privateFolder folder:pf \"Home\" 1", "  list list:inbox \"Inbox\" 0"}},
        {"shared only with one's own agent is not shared; with a person it is",
            [this] {
                UserRecord bot = makeUser(QStringLiteral("u-bot"));
                bot.kind = QStringLiteral("agent");
                // Ownership by the user is what makes this agent their own.
                bot.ownerID = kMe;
                put(bot);
                ownList(QStringLiteral("solo"), QStringLiteral("a"));
                // The list now has two memberships and is still expected without the mark, so the
                // store's member count must leave the agent out. Bob's membership in the other
                // list brings the mark.
                put(makeMembership(QStringLiteral("m-bot"), QStringLiteral("u-bot"), QStringLiteral("solo")));
                ownList(QStringLiteral("pair"), QStringLiteral("b"));
                put(makeMembership(QStringLiteral("m-bob"), kBob, QStringLiteral("pair")));
            },
            std::nullopt,
            {"smart smart:today \"Today\" 0", "header header:lists \"Lists\" 0", "list list:solo \"List solo\" 0",
                "list list:pair \"List pair\" 0 shared"}},
        {"a running search sits before the header with its hits",
            [this] { ownList(QStringLiteral("l1"), QStringLiteral("a")); },
            Selection::search(QStringLiteral("milk")),
            {"smart smart:today \"Today\" 0", "search search \"\u201Cmilk\u201D\" 3", "header header:lists \"Lists\" 0",
                "list list:l1 \"List l1\" 0"}},
    };
    for (const Case& c : cases) {
        // Each case begins from a fresh store, so its expected lines rest on its own seed and
        // cases can be added or moved freely.
        startOver();
        c.seed();
        QStringList expected;
        for (const QString& line : c.expected) {
            expected.append(line);
        }
        // Every case passes 3 hits, which shows only in the search case. Joining the lines makes a
        // failure print both trees in full.
        EXPECT_EQ(dump(build(c.selection, 3)).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString()) << c.name;
    }
}

TEST_F(SidebarTreeTest, TwoBuildsOfOneStoreAreEqualAndAnyRecordFieldTellsThemApart)
{
    SidebarLayout::SetUp();
    const std::vector<SidebarNode> first = build();
    // Equality has to hold for separately built trees, because the sidebar skips drawing when a
    // new tree equals the one shown.
    EXPECT_EQ(first, build());
    // The revision sits in the ListRecord inside the node and in no visible field, so only a
    // comparison that covers the record can see it.
    store->write([](sql::Handle& h) { h.execute(QStringLiteral("UPDATE lists SET revision = 6 WHERE id = 'sl2'")); });
    const std::vector<SidebarNode> second = build();
    EXPECT_NE(first, second);
    EXPECT_EQ(dump(first), dump(second)) << "only the record's revision moved";
    // Both searches report 0 hits; the text in them is what tells the trees apart.
    EXPECT_NE(build(Selection::search(QStringLiteral("a"))), build(Selection::search(QStringLiteral("b"))));
}

TEST_F(SidebarTreeTest, AnotherSelectionOverTheSameStoreGivesTheTreeABuildGives)
{
    SidebarLayout::SetUp();
    // Gives the tree an Inbox as well as smart rows, so the search row has to find its place after
    // both kinds.
    putInbox();
    // Every place is tried against every other and itself, 25 pairs, which covers adding,
    // dropping, replacing and keeping a search row.
    const std::optional<Selection> places[] = {std::nullopt, Selection::list(QStringLiteral("top1")),
        Selection::search(QStringLiteral("milk")), Selection::search(QStringLiteral("eggs")),
        Selection::smart(SmartList::Today)};
    for (const std::optional<Selection>& from : places) {
        for (const std::optional<Selection>& to : places) {
            // The first tree is built with 3 hits and the move reports 5, so a search row left
            // over from the first tree would show, even when the text is the same.
            EXPECT_EQ(dump(SidebarTree::withSearch(build(from, 3), {to, today, [] { return std::int64_t(5); }})),
                dump(build(to, 5)));
        }
    }
}

// Rows that stay where they were name themselves when they differ, a
// folder's lists among them; a row that came, went or moved asks for the
// whole outline.
TEST_F(SidebarTreeTest, ChangedRowsNameTheRowsThatDifferInATreeOfTheSameShape)
{
    SidebarLayout::SetUp();
    const std::vector<SidebarNode> before = build();
    // The cases change the list at index 1 and swap 0 with 1, so they need a folder with two lists
    // or more.
    const auto folder = std::find_if(before.begin(), before.end(), [](const SidebarNode& n) { return n.children.size() >= 2; });
    ASSERT_NE(folder, before.end());
    const std::size_t f = static_cast<std::size_t>(folder - before.begin());
    // The cases also change and swap the row just before the folder, so the folder must not come
    // first.
    ASSERT_GE(f, 1u);
    const QString folderKey = folder->key();
    const QString childKey = folder->children[1].key();
    const QString rowKey = before[f - 1].key();
    struct Case {
        const char* what;
        std::function<void(std::vector<SidebarNode>&)> change;
        // nullopt stands for a changed shape, an empty list for no change at all.
        std::optional<QStringList> rows;
    };
    const Case cases[] = {
        {"nothing", [](auto&) {}, QStringList()},
        {"a count", [&](auto& t) { t[f - 1].count += 3; }, QStringList{rowKey}},
        {"a list's count in a folder", [&](auto& t) { t[f].children[1].count += 1; }, QStringList{childKey}},
        {"a folder's title and a list in it", [&](auto& t) {
             // The folder and one of its lists change together to pin the order: the list's key is
             // expected before the folder's.
             t[f].title = QStringLiteral("Renamed");
             t[f].children[1].shared = !t[f].children[1].shared;
         }, QStringList{childKey, folderKey}},
        {"two rows swapped", [&](auto& t) { std::swap(t[f - 1], t[f]); }, std::nullopt},
        {"a folder's lists swapped", [&](auto& t) { std::swap(t[f].children[0], t[f].children[1]); }, std::nullopt},
        {"a list gone from a folder", [&](auto& t) { t[f].children.pop_back(); }, std::nullopt},
        {"a row gone", [&](auto& t) { t.pop_back(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so changes do not add up from case to case.
        std::vector<SidebarNode> after = before;
        c.change(after);
        EXPECT_EQ(SidebarTree::changedRows(before, after), c.rows) << c.what;
    }
}

TEST_F(SidebarTreeTest, FailedReadsGiveAnEmptyTree)
{
    SidebarLayout::SetUp();
    store->write([](sql::Handle& h) {
        // With the tables gone the reads behind memberships, folders and smart list settings throw
        // inside the store.
        h.executeScript(QStringLiteral("DROP TABLE list_memberships; DROP TABLE folder_memberships; DROP TABLE "
                                       "private_folders; DROP TABLE settings;"));
    });
    // An empty store still shows Today, so an empty tree here means that the smart lists failed to
    // read too, and that no exception got out of build.
    EXPECT_TRUE(build().empty());
}

TEST(SidebarNodeTest, KeysSelectionsAndSymbolsByKind)
{
    // Used for both the Inbox and the List case, which are expected to give the same key and
    // selection and to differ in symbol.
    ListRecord list = makeList(QStringLiteral("l1"));
    SidebarNode::Invite toList{QStringLiteral("m1"), QStringLiteral("T"), kBob, QStringLiteral("editor"), false,
        QStringLiteral("l9")};
    SidebarNode::Invite toMissing = toList;
    // Without a list id there is no place to go to, so the invitation keeps its key but has no
    // selection.
    toMissing.listID.reset();
    SidebarNode::Invite toFolder{QStringLiteral("f1"), QStringLiteral("F"), std::nullopt, QStringLiteral("editor"), true,
        std::nullopt};
    struct Case {
        SidebarNode::Kind kind;
        QString key;
        std::optional<Selection> selection;
        QString symbol;
    };
    const std::vector<Case> cases{
        {SidebarNode::Inbox{list}, "list:l1", Selection::list("l1"), "tray"},
        {SidebarNode::List{list}, "list:l1", Selection::list("l1"), "list.bullet"},
        {SidebarNode::Smart{SmartList::Assigned}, "smart:assigned", Selection::smart(SmartList::Assigned), "person"},
        {SidebarNode::Smart{SmartList::Tomorrow}, "smart:tomorrow", Selection::smart(SmartList::Tomorrow),
            "calendar.day.timeline.right"},
        {SidebarNode::Smart{SmartList::Completed}, "smart:completed", Selection::smart(SmartList::Completed),
            "checkmark.circle"},
        {SidebarNode::PrivateFolder{makePrivateFolder("p1", kMe)}, "folder:p1", std::nullopt, "chevron.right"},
        {SidebarNode::SharedFolder{makeSharedFolder("s1")}, "folder:s1", std::nullopt, "chevron.right"},
        {SidebarNode::Invitation{toList}, "invite:m1", Selection::list("l9"), "list.bullet"},
        {SidebarNode::Invitation{toMissing}, "invite:m1", std::nullopt, "list.bullet"},
        {SidebarNode::Invitation{toFolder}, "invite:f1", Selection::folderInvitation("f1"),
            "folder.badge.person.crop"},
        {SidebarNode::Search{"milk"}, "search", Selection::search("milk"), "magnifyingglass"},
        {SidebarNode::Header{}, "header:lists", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SidebarNode node;
        // Only the kind is set, so key, selection and symbol must come from it alone.
        node.kind = c.kind;
        EXPECT_EQ(node.key(), c.key);
        EXPECT_EQ(node.selection(), c.selection) << c.key.toStdString();
        EXPECT_EQ(node.symbolName(), c.symbol) << c.key.toStdString();
    }
}

TEST(SidebarNodeTest, LookupsWalkEachNodeBeforeItsChildren)
{
    SidebarNode inner;
    inner.kind = SidebarNode::List{makeList(QStringLiteral("l1"))};
    SidebarNode folder;
    folder.kind = SidebarNode::PrivateFolder{makePrivateFolder(QStringLiteral("p1"), kMe)};
    folder.children = {inner};
    // The same key as the list in the folder but another title, so the lookups have two candidates
    // to choose from.
    SidebarNode again = inner;
    again.title = QStringLiteral("second");
    const std::vector<SidebarNode> nodes{folder, again};
    ASSERT_NE(findNode(nodes, QStringLiteral("list:l1")), nullptr);
    // Comparing addresses shows which of the two was found: the one inside the first folder, not
    // the later one at the top level.
    EXPECT_EQ(findNode(nodes, QStringLiteral("list:l1")), &nodes[0].children[0]);
    EXPECT_EQ(findNode(nodes, Selection::list(QStringLiteral("l1"))), &nodes[0].children[0]);
    EXPECT_EQ(findNode(nodes, Selection::search(QStringLiteral("x"))), nullptr);
    EXPECT_EQ(findNode(nodes, QStringLiteral("folder:zz")), nullptr);
    const QHash<QString, const SidebarNode*> byKey = nodesByKey(nodes);
    // Three nodes but two keys: the map keeps the first node met for list:l1. Its values point
    // into nodes, so they last no longer than that vector.
    EXPECT_EQ(byKey.size(), 2);
    EXPECT_EQ(byKey.value(QStringLiteral("folder:p1")), &nodes[0]);
    EXPECT_EQ(byKey.value(QStringLiteral("list:l1")), &nodes[0].children[0]);
}

} // namespace
