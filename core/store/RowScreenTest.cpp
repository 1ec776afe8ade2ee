// A tag's screen: every title holding the tag meets it, and a title that
// lacks the tag's first characters does not. A kind's, the assignees', the
// ids' and the unclaimed one are met by exactly their to-dos.

#include "core/store/RowScreen.h"

#include "core/store/Hashtags.h"
#include "core/store/KindHeads.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/sql/Handle.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/TaggedTitles.h"

#include <gtest/gtest.h>

#include <QSet>

namespace tf::testing {
namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own store and with ids
// counted from t000 again.
class RowScreenTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    // Pads the count to three digits, so that ids sort as text in the order the titles were added:
    // t000, t001, t002. Tests that name such ids rely on that order.
    void add(const QString& title)
    {
        TaskRecord t = makeTask(QStringLiteral("t%1").arg(made++, 3, 10, QLatin1Char('0')), QStringLiteral("l-1"));
        t.title = title;
        store.write([&](sql::Handle& h) { RowCoding::insert(h, t); });
    }

    // Runs the condition in its form without an alias, with the screen's values bound to its ?s in
    // order. The titles come back as a set, so two rows with the same title count once and the
    // order of rows doesn't matter.
    QSet<QString> meeting(const QString& tag)
    {
        const RowScreen screen = RowScreen::ofTag(tag);
        QSet<QString> out;
        store.read([&](sql::Handle& h) {
            for (const sql::Row& row : h.query(
                     QStringLiteral("SELECT title FROM tasks WHERE %1").arg(screen.condition()),
                     sql::Arguments(screen.values())))
                out.insert(row.text(QStringLiteral("title")));
        });
        return out;
    }

    // The ids of the to-dos meeting `screen`, as a statement of an aliased
    // table reads it.
    QStringList idsMeeting(const RowScreen& screen)
    {
        // Ordering by id lets callers compare whole lists: a row missing, extra or read twice
        // fails the comparison. The lists they expect must be in id order too.
        return store.read([&](sql::Handle& h) {
            QStringList ids;
            for (const sql::Row& row : h.query(QStringLiteral("SELECT id FROM tasks AS t WHERE %1 ORDER BY id")
                                                   .arg(screen.condition(QStringLiteral("t"))),
                     sql::Arguments(screen.values())))
                ids.append(row.text(QStringLiteral("id")));
            return ids;
        });
    }

private:
    int made = 0;
};

TEST_F(RowScreenTest, EveryTitleHoldingTheTagMeetsIt)
{
    for (const QString& title : taggedTitles())
        add(title);
    for (const QString& tag : tagsOfTitles()) {
        SCOPED_TRACE(tag.toStdString());
        const QSet<QString> met = meeting(tag);
        for (const QString& title : taggedTitles()) {
            // Only titles holding the tag are checked. The screen promises nothing of the others,
            // which may meet it as well, as "#trips" does for "trip".
            if (Hashtags::in(title).contains(tag)) {
                EXPECT_TRUE(met.contains(title)) << title.toStdString();
            }
        }
    }
}

// The screen reads the tag's characters as they stand, LIKE's own among
// them, ASCII's case aside; past the first character outside ASCII it
// looks at none.
TEST_F(RowScreenTest, ATitleWithoutTheTagsFirstCharactersDoesNotMeetIt)
{
    struct Case {
        const char16_t* tag;
        const char16_t* title;
        bool met;
    };
    const Case cases[] = {
        {u"to_do", u"#TO_DO", true},
        {u"to_do", u"#toxdo", false},
        {u"to%", u"#tomorrow", false},
        {u"home", u"#HOMEWORK", true},
        {u"home", u"#hom", false},
        {u"home", u"home #away", false},
        {u"key", u"#\u212Aey", true},
        {u"key", u"#\u212Bey", false},
        {u"i\u0307stanbul", u"#\u0130STANBUL", true},
        {u"caf\u00E9", u"#CAFE", true},
        {u"caf\u00E9", u"#cab", false},
    };
    // Every title is stored before the first case is read, so each query runs over all of them and
    // the case looks only for its own title.
    for (const Case& c : cases)
        add(QString::fromUtf16(c.title));
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.tag).toStdString() + " in " + QString::fromUtf16(c.title).toStdString());
        EXPECT_EQ(meeting(QString::fromUtf16(c.tag)).contains(QString::fromUtf16(c.title)), c.met);
    }
}

// Each kind's screen is met by exactly the items read as that kind: to-dos
// stored with no kind, as "todo" or as a kind not known.
TEST_F(RowScreenTest, AKindsScreenIsMetByExactlyTheItemsOfTheKind)
{
    // The empty string and no value are separate cases: their items get the ids "k-" and "k-none",
    // so both can be stored side by side.
    const std::optional<QString> stored[] = {QStringLiteral("page"), QStringLiteral("note"), QStringLiteral("link"),
        QStringLiteral("file"), QStringLiteral("todo"), QStringLiteral("Page"), QStringLiteral(""), std::nullopt};
    std::vector<TaskRecord> items;
    for (const std::optional<QString>& kind : stored) {
        items.push_back(makeTask(QStringLiteral("k-") + kind.value_or(QStringLiteral("none")), QStringLiteral("l-1")));
        items.back().kindValue = kind;
    }
    store.write([&](sql::Handle& h) {
        for (const TaskRecord& t : items)
            RowCoding::insert(h, t);
    });
    for (const TaskRecord::Kind kind : TaskRecord::allKinds()) {
        SCOPED_TRACE(TaskRecord::rawValue(kind).toStdString());
        const RowScreen screen = KindHeads::screenOf(kind);
        const QStringList met = idsMeeting(screen);
        QStringList ofKind;
        for (const TaskRecord& t : items) {
            // What is expected comes from the record's own reading of its stored kind, so this
            // holds the SQL condition and kind() to the same answer for each stored value.
            if (t.kind() == kind)
                ofKind.append(t.id);
        }
        // Sorts by code unit, capitals first, so "k-Page" comes before "k-file", to match the
        // order of the ids the query returns.
        ofKind.sort();
        EXPECT_EQ(met, ofKind);
    }
}

// An assignees' screen is met by exactly their to-dos (and the unassigned
// where it holds them); met with a tag's, by those of them that hold it.
TEST_F(RowScreenTest, AnAssigneesScreenIsMetByExactlyTheirToDos)
{
    // The first word of each title doubles as the to-do's id: "a-1 #home" is stored under "a-1"
    // with the whole text as its title.
    const std::pair<const char*, std::optional<QString>> stored[] = {{"a-1 #home", QStringLiteral("u-ann")},
        {"a-2", QStringLiteral("u-ann")}, {"b-1 #home", QStringLiteral("u-bob")}, {"c-1", QStringLiteral("u-cy")},
        {"n-1 #home", std::nullopt}, {"n-2", std::nullopt}};
    store.write([&](sql::Handle& h) {
        for (const auto& [title, assignee] : stored) {
            TaskRecord t = makeTask(QString::fromLatin1(title).section(u' ', 0, 0), QStringLiteral("l-1"));
            t.title = QString::fromLatin1(title);
            t.assigneeID = assignee;
            RowCoding::insert(h, t);
        }
    });
    // With no assignees the id list is an empty array, so only the unassigned half can hold, and
    // with that off too nothing meets the screen. In the tagged case the assignees' part alone
    // admits a-1, a-2, c-1, n-1 and n-2, and the tag leaves a-1 and n-1.
    const struct {
        QStringList assignees;
        bool unassigned;
        bool tagged;
        QStringList met;
    } cases[] = {
        {{QStringLiteral("u-ann")}, false, false, {QStringLiteral("a-1"), QStringLiteral("a-2")}},
        {{QStringLiteral("u-ann"), QStringLiteral("u-bob")}, true, false,
            {QStringLiteral("a-1"), QStringLiteral("a-2"), QStringLiteral("b-1"), QStringLiteral("n-1"),
                QStringLiteral("n-2")}},
        {{}, true, false, {QStringLiteral("n-1"), QStringLiteral("n-2")}},
        {{}, false, false, {}},
        {{QStringLiteral("u-nobody")}, false, false, {}},
        {{QStringLiteral("u-ann"), QStringLiteral("u-cy")}, true, true, {QStringLiteral("a-1"), QStringLiteral("n-1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignees.join(u',').toStdString() + (c.unassigned ? " and none" : "")
            + (c.tagged ? ", tagged" : ""));
        const RowScreen held = RowScreen::ofAssignees(c.assignees, c.unassigned);
        // The tag's patterns come first among the joined values and the assignees' after them, the
        // order in which the joined condition names its ?s.
        const RowScreen screen = c.tagged ? RowScreen::ofTag(QStringLiteral("home")).alsoMeeting(held) : held;
        const QStringList met = idsMeeting(screen);
        EXPECT_EQ(met, c.met);
    }
}

TEST_F(RowScreenTest, AnIDsScreenIsMetByExactlyThoseToDos)
{
    // Stored in this order as t000 to t003, so the tag is on t000 and t002.
    for (const char* title : {"one #home", "two", "three #home", "four"})
        add(QString::fromLatin1(title));
    // An id that no row has, such as "t9", is passed over. Ids match exactly: neither a capital T
    // nor a trailing space finds t001. In the tagged case t001 is asked for but its title lacks
    // the tag, which leaves t000.
    const struct {
        QStringList ids;
        bool tagged;
        QStringList met;
    } cases[] = {
        {{QStringLiteral("t001"), QStringLiteral("t003")}, false, {QStringLiteral("t001"), QStringLiteral("t003")}},
        {{QStringLiteral("t000"), QStringLiteral("t001"), QStringLiteral("t9")}, true, {QStringLiteral("t000")}},
        {{QStringLiteral("T001"), QStringLiteral("t001 ")}, false, {}},
        {{}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.join(u',').toStdString() + (c.tagged ? ", tagged" : ""));
        const RowScreen ids = RowScreen::ofIDs(c.ids);
        EXPECT_EQ(idsMeeting(c.tagged ? RowScreen::ofTag(QStringLiteral("home")).alsoMeeting(ids) : ids), c.met);
    }
}

// Never claimed, claim given up and claim never stored alike meet the
// unclaimed screen; met with the assignees', only theirs do.
TEST_F(RowScreenTest, TheUnclaimedScreenIsMetByEveryToDoNoAgentClaimed)
{
    // An unset claim is a NULL in SQL, which IS NOT 1 accepts; with <> the comparison would give
    // NULL and u-2 would drop out.
    const struct {
        const char* id;
        std::optional<bool> claimed;
        const char* assignee;
    } stored[] = {{"c-1", true, "u-bot"}, {"u-1", false, "u-bot"}, {"u-2", std::nullopt, "u-bot"},
        {"u-3", false, "u-ann"}, {"c-2", true, "u-ann"}};
    store.write([&](sql::Handle& h) {
        for (const auto& row : stored) {
            TaskRecord t = makeTask(QString::fromLatin1(row.id), QStringLiteral("l-1"));
            t.assigneeID = QString::fromLatin1(row.assignee);
            t.agentClaimed = row.claimed;
            RowCoding::insert(h, t);
        }
    });
    EXPECT_EQ(idsMeeting(RowScreen::unclaimed()),
        (QStringList{QStringLiteral("u-1"), QStringLiteral("u-2"), QStringLiteral("u-3")}));
    // The assignee alone admits c-1, u-1 and u-2; the unclaimed condition then takes out c-1.
    const RowScreen bots = RowScreen::ofAssignees({QStringLiteral("u-bot")}, false);
    EXPECT_EQ(idsMeeting(bots.alsoMeeting(RowScreen::unclaimed())),
        (QStringList{QStringLiteral("u-1"), QStringLiteral("u-2")}));
}

} // namespace
} // namespace tf::testing
