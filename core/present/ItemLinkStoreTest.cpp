#include "core/present/ItemLinkStore.h"

#include "core/present/TestPrinting.h"
#include "platform/error/TfError.h"

#include "testing/present/RowsFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace testing::rows;
using State = RelatedItem::State;

class ItemLinkStoreTest : public RowsFixture {
protected:
    QStringList candidateIDs(const LinkCandidates& candidates)
    {
        QStringList ids;
        for (const LinkCandidates::Candidate& c : candidates.items)
            ids.push_back(c.item.id);
        return ids;
    }
};

TEST_F(ItemLinkStoreTest, RelatedItemsShowOnlyWhatTheUserMaySee)
{
    struct Expected {
        const char* link;
        State state;
        std::optional<QString> item;
        std::optional<QString> list;
        bool isFrom;
        QString title;
    };
    const Expected expected[] = {
        {"k1", State::linked, QStringLiteral("t02"), std::nullopt, false, QStringLiteral("Notes")},
        {"k2", State::linked, QStringLiteral("t20"), kFolderList, false, QStringLiteral("Caf\u00E9 menu")},
        // An item of the list the user left exists but is not shown.
        {"k3", State::unavailable, std::nullopt, std::nullopt, false, RelatedItem::unavailableText()},
        // k4, a deleted item of this list, is left out.
        {"k5", State::gone, std::nullopt, std::nullopt, false, RelatedItem::goneText()},
        {"k6", State::unavailable, std::nullopt, std::nullopt, false, RelatedItem::unavailableText()},
        {"k7", State::linked, QStringLiteral("t10"), kInbox, true, QStringLiteral("Buy caf\u00E9 beans")},
        // k8, made from the list the user left, is left out.
        {"k9", State::linked, QStringLiteral("t03"), std::nullopt, false, QStringLiteral("Site #work")},
    };
    const std::vector<RelatedItem> related = present::relatedItems(store, QStringLiteral("t01"));
    ASSERT_EQ(related.size(), std::size(expected));
    for (std::size_t i = 0; i < related.size(); ++i) {
        const Expected& e = expected[i];
        const RelatedItem& r = related[i];
        SCOPED_TRACE(e.link);
        EXPECT_EQ(r.link.id, QString::fromLatin1(e.link));
        EXPECT_EQ(r.state, e.state);
        EXPECT_EQ(r.item ? std::optional(r.item->id) : std::nullopt, e.item);
        EXPECT_EQ(r.list ? std::optional(r.list->id) : std::nullopt, e.list);
        EXPECT_EQ(r.isFrom, e.isFrom);
        EXPECT_EQ(r.title(), e.title);
    }
    EXPECT_EQ(RelatedItem::unavailableText(), QStringLiteral("An item in a list you can't see"));
    EXPECT_EQ(RelatedItem::goneText(), QStringLiteral("An item that's no longer available"));
    for (State s : {State::linked, State::unavailable, State::gone})
        EXPECT_EQ(RelatedItem::stateFromRawValue(RelatedItem::rawValue(s)), s);
    EXPECT_EQ(RelatedItem::stateFromRawValue(QStringLiteral("Linked")), std::nullopt);

    QStringList linked;
    for (const present::LinkedItem& l : present::linkedItems(store, QStringLiteral("t01")))
        linked.push_back(l.link.id + QLatin1Char('>') + l.item.id);
    EXPECT_EQ(linked, (QStringList{QStringLiteral("k1>t02"), QStringLiteral("k2>t20"), QStringLiteral("k7>t10"),
                          QStringLiteral("k9>t03")}));

    // From the other end, a link made in the shared list to a visible list.
    const std::vector<RelatedItem> back = present::relatedItems(store, QStringLiteral("t20"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0].isFrom);
    EXPECT_EQ(back[0].list->id, kShared);
    // The item in the list the user left sees neither end of its links.
    EXPECT_TRUE(present::relatedItems(store, QStringLiteral("t-nothing")).empty());

    breakTable("item_links");
    EXPECT_THROW(present::relatedItems(store, QStringLiteral("t01")), TfError);
    EXPECT_THROW(present::linkCandidates(store, QStringLiteral("t01"), QString(), false), TfError);
}

TEST_F(ItemLinkStoreTest, PrivateLists)
{
    EXPECT_TRUE(present::isPrivateToMe(store, kInbox));
    EXPECT_TRUE(present::isPrivateToMe(store, kSolo));
    EXPECT_FALSE(present::isPrivateToMe(store, kShared));
    EXPECT_FALSE(present::isPrivateToMe(store, kFolderList));
    EXPECT_FALSE(present::isPrivateToMe(store, QStringLiteral("l-unknown")));
    // The user's own agent does not make a list shared.
    user(QStringLiteral("ag-mine"), "Helper", QStringLiteral("agent"), kMe);
    member(QStringLiteral("ag-mine"), kSolo, "a0");
    EXPECT_TRUE(present::isPrivateToMe(store, kSolo));
    member(kBob, kSolo, "a0");
    EXPECT_FALSE(present::isPrivateToMe(store, kSolo));
}

TEST_F(ItemLinkStoreTest, CandidatesLeaveOutLinkedCompletedAndTheItemItself)
{
    // A shared list offers its own open items only, newest (highest id) first.
    const LinkCandidates own = present::linkCandidates(store, QStringLiteral("t01"), QStringLiteral("   "), false);
    EXPECT_FALSE(own.isPrivate);
    EXPECT_FALSE(own.everywhere);
    EXPECT_EQ(candidateIDs(own), (QStringList{QStringLiteral("t09"), QStringLiteral("t08"), QStringLiteral("t07"),
                                     QStringLiteral("t05"), QStringLiteral("t04")}));
    for (const LinkCandidates::Candidate& c : own.items)
        EXPECT_EQ(c.list, std::nullopt);

    // Asked for other lists: own first, then the others with their lists;
    // t10 and t20 are linked already, t30's list is not the user's.
    const LinkCandidates all = present::linkCandidates(store, QStringLiteral("t01"), QString(), true);
    EXPECT_TRUE(all.everywhere);
    EXPECT_EQ(candidateIDs(all), (QStringList{QStringLiteral("t09"), QStringLiteral("t08"), QStringLiteral("t07"),
                                     QStringLiteral("t05"), QStringLiteral("t04"), QStringLiteral("t40"),
                                     QStringLiteral("t11")}));
    EXPECT_EQ(all.items[5].list->id, kSolo);
    EXPECT_EQ(all.items[6].list->id, kInbox);

    // A private list draws from everywhere unasked.
    const LinkCandidates solo = present::linkCandidates(store, QStringLiteral("t40"), QString(), false);
    EXPECT_TRUE(solo.isPrivate);
    EXPECT_TRUE(solo.everywhere);
    EXPECT_FALSE(candidateIDs(solo).contains(QStringLiteral("t40")));
    EXPECT_FALSE(candidateIDs(solo).contains(QStringLiteral("t06")));
    EXPECT_TRUE(candidateIDs(solo).contains(QStringLiteral("t20")));

    const LinkCandidates none = present::linkCandidates(store, QStringLiteral("t-nothing"), QString(), true);
    EXPECT_TRUE(none.items.empty());
    EXPECT_FALSE(none.isPrivate);
    EXPECT_FALSE(none.everywhere);
}

TEST_F(ItemLinkStoreTest, QueriesRankTitleStartsThenTitlesThenSearchHits)
{
    addTask("t41", kSolo, "CAF\u00C9 au lait");
    addTask("t42", kSolo, "Order more caf\u00E9");
    addTask("t43", kSolo, "Groceries");
    addTask("t44", kSolo, "Cafeteria");
    // Only the page text of t43 holds the word.
    PageRecord p;
    p.id = QStringLiteral("p43");
    p.revision = 1;
    p.taskID = QStringLiteral("t43");
    p.listID = kSolo;
    p.plainText = QStringLiteral("buy caf\u00E9 filters");
    put(p);

    const LinkCandidates found = present::linkCandidates(store, QStringLiteral("t40"), QStringLiteral("  caf "), false);
    // Rank 0 (own list, then others, newest first), rank 1, rank 2.
    EXPECT_EQ(candidateIDs(found), (QStringList{QStringLiteral("t44"), QStringLiteral("t41"), QStringLiteral("t20"),
                                       QStringLiteral("t42"), QStringLiteral("t10"), QStringLiteral("t43")}));
}

} // namespace
} // namespace tf
