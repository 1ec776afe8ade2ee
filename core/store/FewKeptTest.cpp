// A list's open to-dos that a filter keeps, read whole where they are few:
// exactly those its whole keeps, and none past the bounds a frame holds;
// their ids alone, read off the indexes, the same.

#include "core/store/FewKept.h"

#include "core/store/Hashtags.h"
#include "core/store/OwnOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/sql/Handle.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/TaggedTitles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tf::testing::few_kept {
namespace {

const QString kList = QStringLiteral("l-1");
const QString kOther = QStringLiteral("l-2");

class FewKeptTest : public ::testing::Test {
protected:
    Store store{std::nullopt};
    int made = 0;

    void add(const QString& list, const QString& title, std::optional<QString> kind = std::nullopt, bool done = false)
    {
        TaskRecord t = makeTask(QStringLiteral("t%1").arg(made++, 5, 10, QLatin1Char('0')), list);
        t.title = title;
        t.kindValue = std::move(kind);
        t.completed = done;
        store.write([&](sql::Handle& h) { RowCoding::insert(h, t); });
    }

    static QStringList ids(const std::optional<std::vector<TaskRecord>>& tasks)
    {
        QStringList out;
        for (const TaskRecord& t : tasks.value_or(std::vector<TaskRecord>()))
            out.append(t.id);
        out.sort();
        return out;
    }

    QStringList wholeKept(const std::function<bool(const TaskRecord&)>& keeps)
    {
        std::vector<TaskRecord> open = store.read([](sql::Handle& h) { return Store::tasks(kList, h); });
        std::erase_if(open, [&](const TaskRecord& t) { return t.completed || !keeps(t); });
        return ids(open);
    }

    // Each read whole, and checked against the ids read off the indexes
    // alone: none where the whole gives none, else the same to-dos (through
    // a tag, maybe some of a longer one too), all of them open in the list.
    std::optional<std::vector<TaskRecord>> withTag(const QString& tag)
    {
        const auto [read, found] = store.read([&](sql::Handle& h) {
            return std::pair(FewKept::withTag(kList, tag, h), FewKept::idsWithTag(kList, tag, h));
        });
        expectFoundAmongOpen(read, found, false);
        return read;
    }
    std::optional<std::vector<TaskRecord>> ofKind(TaskRecord::Kind kind)
    {
        const auto [read, found] = store.read([&](sql::Handle& h) {
            return std::pair(FewKept::ofKind(kList, kind, h), FewKept::idsOfKind(kList, kind, h));
        });
        expectFoundAmongOpen(read, found, true);
        return read;
    }
    void expectFoundAmongOpen(
        const std::optional<std::vector<TaskRecord>>& read, std::optional<QStringList> found, bool exactly)
    {
        ASSERT_EQ(found.has_value(), read.has_value());
        if (!found)
            return;
        found->sort();
        const QStringList open = wholeKept([](const TaskRecord&) { return true; });
        for (const QString& id : *found)
            EXPECT_TRUE(open.contains(id)) << id.toStdString();
        if (exactly) {
            EXPECT_EQ(*found, ids(read));
            return;
        }
        for (const QString& id : ids(read))
            EXPECT_TRUE(found->contains(id)) << id.toStdString();
    }
};

// The words of the titles fold ASCII's case alone, run on past a tag into
// what is no tag, and start at a "#" that is no tag's: a tag's titles are
// found whatever its words look like, and only those.
TEST_F(FewKeptTest, ATagsTitlesAreExactlyThoseWhoseTagsHoldIt)
{
    for (const QString& title : taggedTitles()) {
        add(kList, title);
        add(kOther, title);
        add(kList, title, std::nullopt, true);
    }
    for (const QString& tag : tagsOfTitles()) {
        SCOPED_TRACE(tag.toStdString());
        const std::optional<std::vector<TaskRecord>> read = withTag(tag);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(ids(read), wholeKept([&](const TaskRecord& t) { return Hashtags::in(t.title).contains(tag); }));
    }
}

TEST_F(FewKeptTest, AKindsItemsAreTheListsOpenOnesOfItPagesOnceStoredAsNotes)
{
    for (int i = 0; i < 40; ++i) {
        const char* kinds[] = {"page", "note", "link", "file", "todo"};
        const QString kind = QString::fromLatin1(kinds[i % 5]);
        add(kList, QStringLiteral("item %1").arg(i), i % 7 == 6 ? std::nullopt : std::optional(kind), i % 3 == 0);
        add(kOther, QStringLiteral("other %1").arg(i), kind);
    }
    for (const TaskRecord::Kind kind : {TaskRecord::Kind::page, TaskRecord::Kind::link, TaskRecord::Kind::file}) {
        SCOPED_TRACE(TaskRecord::rawValue(kind).toStdString());
        EXPECT_EQ(ids(ofKind(kind)), wholeKept([&](const TaskRecord& t) { return t.kind() == kind; }));
    }
    EXPECT_FALSE(ofKind(TaskRecord::Kind::todo).has_value()) << "to-dos have no index of their own";
}

// Past what a frame reads there is none: more items of the kind, more of
// the list's open titles of the tag, or more of its words to look through
// that a tag's first characters start. Titles of other lists, and done
// ones, are not looked through.
TEST_F(FewKeptTest, PastTheBoundsThereIsNone)
{
    const auto many = [&](const QString& prefix, const QString& list, const QString& title, bool done) {
        store.write([&](sql::Handle& h) {
            for (int i = 0; i < FewKept::upTo; ++i) {
                TaskRecord t = makeTask(QStringLiteral("%1%2").arg(prefix).arg(i, 5, 10, QLatin1Char('0')), list);
                t.title = title;
                t.completed = done;
                RowCoding::insert(h, t);
            }
        });
    };
    store.write([&](sql::Handle& h) {
        for (int i = 0; i < FewKept::upTo; ++i) {
            TaskRecord page = makeTask(QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0')), kList);
            page.kindValue = i % 2 ? QStringLiteral("page") : QStringLiteral("note");
            RowCoding::insert(h, page);
            if (i < 99) {
                TaskRecord word = makeTask(QStringLiteral("w%1").arg(i, 5, 10, QLatin1Char('0')), kList);
                word.title = QStringLiteral("#walk%1").arg(i);
                RowCoding::insert(h, word);
            }
        }
    });
    many(QStringLiteral("e"), kOther, QStringLiteral("far #trip"), false);
    many(QStringLiteral("d"), kList, QStringLiteral("done #trip"), true);
    add(kOther, QStringLiteral("#walk-on"));
    add(kList, QStringLiteral("near #walk"));
    add(kList, QStringLiteral("near #trip"));
    EXPECT_EQ(ofKind(TaskRecord::Kind::page).value_or(std::vector<TaskRecord>()).size(),
        static_cast<std::size_t>(FewKept::upTo));
    EXPECT_EQ(withTag(QStringLiteral("walk")).value_or(std::vector<TaskRecord>()).size(), 1u)
        << "100 words, the most looked through";
    EXPECT_EQ(withTag(QStringLiteral("trip")).value_or(std::vector<TaskRecord>()).size(), 1u)
        << "thousands elsewhere and done";

    add(kList, QStringLiteral("one page more"), QStringLiteral("page"));
    add(kList, QStringLiteral("#walk-on"));
    many(QStringLiteral("o"), kList, QStringLiteral("open #trip"), false);
    EXPECT_FALSE(ofKind(TaskRecord::Kind::page).has_value());
    EXPECT_FALSE(withTag(QStringLiteral("walk")).has_value());
    EXPECT_FALSE(withTag(QStringLiteral("trip")).has_value());
    EXPECT_TRUE(withTag(QStringLiteral("near")).has_value());
}

// Placed in the list's own order by their positions, then ids, as the whole
// reads it; done ones and other lists' passed over; and where the keep turns
// down so many of the first that the rows lack, read on to the kept after.
TEST_F(FewKeptTest, TheFirstOfIdsAreThoseTheListsOwnOrderPutsFirst)
{
    QStringList asked;
    store.write([&](sql::Handle& h) {
        for (int i = 0; i < 300; ++i) {
            TaskRecord t = makeTask(QStringLiteral("t%1").arg((i * 37) % 1000, 4, 10, QLatin1Char('0')), kList);
            // Few positions: more of the first than are read whole share one.
            t.position = QStringLiteral("a%1").arg(i % 4);
            t.title = i % 3 == 0 ? QStringLiteral("kept %1").arg(i) : QStringLiteral("other %1").arg(i);
            t.completed = i % 7 == 0;
            t.listID = i % 11 == 0 ? kOther : kList;
            RowCoding::insert(h, t);
            asked.append(t.id);
        }
    });
    std::vector<TaskRecord> open = store.read([](sql::Handle& h) { return Store::tasks(kList, h); });
    std::erase_if(open, [](const TaskRecord& t) { return t.completed; });
    std::sort(open.begin(), open.end(), inStoreOrder);
    const HeadKeep keptOnly = [](const TaskRecord& t) { return t.title.startsWith(QStringLiteral("kept")); };
    struct Case {
        const char* name;
        std::int64_t rows;
        HeadKeep keep;
    };
    const Case cases[] = {
        {"every one", 20, {}},
        {"more rows than there are", 500, {}},
        {"a keep turning down two in three", 50, keptOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        for (const TaskRecord& t : open) {
            if ((!c.keep || c.keep(t)) && expected.size() < c.rows)
                expected.append(t.id);
        }
        const std::vector<TaskRecord> first
            = store.read([&](sql::Handle& h) { return FewKept::firstOfIDs(kList, asked, c.rows, c.keep, h); });
        QStringList got;
        for (const TaskRecord& t : first)
            got.append(t.id);
        EXPECT_EQ(got, expected);
    }
}

} // namespace
} // namespace tf::testing::few_kept
