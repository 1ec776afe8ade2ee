/*
 * Tests text search, tag look-up and the tag list on the fixture's store, with a note, a comment
 * and two subtasks added. Most of the new texts hold "zebra", so one word checks which kinds of
 * text are searched, how hits are ranked and that each to-do comes once.
 */
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf::testing {
namespace {

class StoreSearch : public StoreReadFixture {
protected:
    void SetUp() override
    {
        // The fixture's own setup runs first, because the rows below are put into its store.
        StoreReadFixture::SetUp();
        NoteRecord note;
        note.id = QStringLiteral("n-1");
        note.taskID = QStringLiteral("t01");
        note.listID = QStringLiteral("l-inbox");
        // Both "zebra" and the tag "hidden" are here to be missed: if t01 or that tag turns up,
        // notes are being searched.
        note.plainText = QStringLiteral("secret zebra notes #hidden");
        put(note);
        CommentRecord comment;
        comment.id = QStringLiteral("c-1");
        comment.taskID = QStringLiteral("t05");
        comment.listID = QStringLiteral("l-home");
        comment.authorID = kMe;
        comment.text = QStringLiteral("the zebra ate them #garden");
        put(comment);
        // Two matching subtasks on one to-do, so t06 would come twice if hits were not merged.
        put(SubtaskRecord(QStringLiteral("s-1"), 1, QStringLiteral("t06"), QStringLiteral("l-home"),
            QStringLiteral("buy zebra screws"), false, QStringLiteral("a0"), std::nullopt));
        put(SubtaskRecord(QStringLiteral("s-2"), 1, QStringLiteral("t06"), QStringLiteral("l-home"),
            QStringLiteral("zebra zebra zebra"), false, QStringLiteral("a1"), std::nullopt));
    }

    static QStringList hitIDs(const std::vector<Store::SearchHit>& hits)
    {
        QStringList ids;
        for (const Store::SearchHit& h : hits)
            ids.push_back(h.task.id);
        return ids;
    }
};

TEST_F(StoreSearch, FindsVisibleToDosOnceWithoutNotes)
{
    const std::vector<Store::SearchHit> hits = store.search(QStringLiteral("zebra"), 10);
    // Not t01 (only its note matches) nor t13, t14, t15 (lists not seen).
    QStringList ids = hitIDs(hits);
    // Sorted because the ranking is not the point of this test.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"t05", "t06"}));
    for (const Store::SearchHit& h : hits) {
        SCOPED_TRACE(h.task.id.toStdString());
        EXPECT_TRUE(h.snippet.contains(QStringLiteral("[zebra]")));
        // The kind names the sort of text that matched: t05 is found through its comment, t06
        // through a subtask.
        EXPECT_EQ(h.kind, h.task.id == QStringLiteral("t05") ? QStringLiteral("comment") : QStringLiteral("subtask"));
    }
}

TEST_F(StoreSearch, BestRankedFirstWithEachToDosBestText)
{
    // t02's title, a comment and a subtask all hold "owner"; the comment,
    // nothing but that word, ranks best.
    CommentRecord comment;
    comment.id = QStringLiteral("c-2");
    comment.taskID = QStringLiteral("t02");
    comment.listID = QStringLiteral("l-inbox");
    comment.authorID = kMe;
    comment.text = QStringLiteral("owner owner owner");
    put(comment);
    put(SubtaskRecord(QStringLiteral("s-3"), 1, QStringLiteral("t02"), QStringLiteral("l-inbox"),
        QStringLiteral("ask the owner about the opening hours of the shop"), false, QStringLiteral("a0"),
        std::nullopt));
    const std::vector<Store::SearchHit> owner = store.search(QStringLiteral("owner"), 10);
    // An ASSERT, since the next lines read the first hit and must not run on an empty list.
    ASSERT_EQ(hitIDs(owner), QStringList{"t02"});
    EXPECT_EQ(owner[0].kind, QStringLiteral("comment"));
    EXPECT_EQ(owner[0].snippet, QStringLiteral("[owner] [owner] [owner]"));

    // t06's "zebra zebra zebra" outranks t05's longer comment.
    const std::vector<Store::SearchHit> zebra = store.search(QStringLiteral("zebra"), 10);
    EXPECT_EQ(hitIDs(zebra), (QStringList{"t06", "t05"}));
    ASSERT_FALSE(zebra.empty());
    EXPECT_EQ(zebra[0].snippet, QStringLiteral("[zebra] [zebra] [zebra]"));
}

// Case and accents make no difference, and the beginning of a word is enough, as "zeb" shows. All
// words must match: "zebra" alone has hits, "milk zebra" has none. "secret" stands only in a note,
// so it finds nothing.
TEST_F(StoreSearch, Matches)
{
    struct Case {
        QString query;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"cafe", {"t02"}},
        {"CAFÉ", {"t02"}},
        {"Café own", {"t02"}},
        {"wat pla", {"t05"}},
        {"Tomorrow's", {"t04"}},
        {"secret", {}},
        {"milk zebra", {}},
        {"zebra ZEBRA zebra zeb", {"t06", "t05"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(hitIDs(store.search(c.query, 10)), c.expected);
    }
}

// Quotes, operators, column filters, very long input and bare combining marks must neither throw
// nor act as query syntax.
TEST_F(StoreSearch, HostileInputGivesResultsOrNothing)
{
    const std::vector<QString> queries{
        R"("zebra)",
        R"(zebra" OR "milk)",
        "NOT zebra",
        "zebra AND OR NEAR(",
        "zebra*",
        "body:zebra",
        "#",
        "'; DROP TABLE tasks; --",
        "^zebra -x +y {a b}",
        QString(10000, QLatin1Char('a')),
        QStringLiteral("a ").repeated(5000),
        QString::fromUtf8("\xcc\x81\xcc\x81 \xe2\x80\x8b \xf0\x9f\x98\x80"),
    };
    for (const QString& q : queries) {
        SCOPED_TRACE(q.left(40).toStdString());
        EXPECT_NO_THROW(store.search(q, 5));
        EXPECT_NO_THROW(store.tagged(q));
    }
    // If the quotes and OR worked as syntax, the "zebra" half alone would find t05 and t06.
    EXPECT_EQ(hitIDs(store.search(R"(zebra" OR "milk)", 10)).size(), 0u);
    EXPECT_EQ(store.tagged(R"(wo"rk)").size(), 0u);
}

// Zero and negative limits give nothing, although SQLite itself reads a negative LIMIT as no
// limit. The largest integer must work as well, and gives both hits.
TEST_F(StoreSearch, Limit)
{
    EXPECT_TRUE(store.search("zebra", 0).empty());
    EXPECT_TRUE(store.search("zebra", -1).empty());
    EXPECT_EQ(store.search("zebra", 1).size(), 1u);
    EXPECT_EQ(store.search("zebra", std::numeric_limits<std::int64_t>::max()).size(), 2u);
}

TEST_F(StoreSearch, TaggedAgreesWhateverTheForm)
{
    // t07 has "work" only after "##", t08 only as a plain word.
    for (const char* tag : {"#Work", "work", "##work#", "WORK"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(idsOf(store.tagged(QString::fromLatin1(tag))), (QStringList{"t02", "t03"}));
    }
    EXPECT_TRUE(store.tagged("#").empty());
    // This tag is only in the note of t01, in a list the user does see, so it is the kind of text
    // that rules it out.
    EXPECT_TRUE(store.tagged("hidden").empty());
    EXPECT_EQ(idsOf(store.tagged("garden")), QStringList{"t05"});
}

// "garden" comes from the comment added in the setup. "hidden" is missing because it stands in a
// note.
TEST_F(StoreSearch, TagsOfVisibleToDos)
{
    EXPECT_EQ(store.tags(), (QStringList{"garden", "work"}));
}

// The rows are all still there; only the stored user id is removed, and that alone must empty all
// three answers.
TEST_F(StoreSearch, NothingWithoutASignedInUser)
{
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    EXPECT_TRUE(store.search("zebra", 10).empty());
    EXPECT_TRUE(store.tagged("work").empty());
    EXPECT_TRUE(store.tags().empty());
}

} // namespace
} // namespace tf::testing
