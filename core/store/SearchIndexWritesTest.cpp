/*
 * Pins down which writes to the stored rows reach the full-text index. The fixture fills a store
 * with three to-dos and, for each, a note, a comment, a subtask and a page; the tests then edit or
 * delete what belongs to the middle one, t2. Edits that change no indexed text are checked by
 * comparing a dump of the index's own tables before and after, while changed texts and deletions
 * are checked by querying the entries. The cases of one test run in turn on the same store, so
 * each starts from what the cases before it left.
 */
#include "core/store/Store.h"

#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using sql::Handle;

// Every row of the index's own tables: FTS5 writes a new segment (or a new
// document size, or a new content row) for every entry it deletes or adds, so
// an unchanged picture means the index took no write at all.
QString indexPicture(Handle& h)
{
    // The tables are read in a fixed order, each sorted by its first column, so that two pictures
    // can be compared as plain strings.
    QString out;
    for (const char* table : {"search_data", "search_content", "search_docsize"}) {
        h.each(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(table)), {}, [&](sql::Row& row) {
            for (int i = 0; i < row.columnCount(); ++i) {
                const sql::Value& v = row.at(i);
                // FTS5 keeps its segments as binary blobs, so these go in as hex; a null becomes a
                // dash.
                out += v.text() ? *v.text()
                     : v.blob() ? QString::fromLatin1(v.blob()->toHex())
                     : v.integer() ? QString::number(*v.integer())
                                   : QStringLiteral("-");
                // Without a separator the columns 1 and 23 would read the same as 12 and 3.
                out += QLatin1Char('|');
            }
            out += QLatin1Char('\n');
        });
    }
    return out;
}

std::int64_t matches(Handle& h, const QString& word)
{
    // Counts over all kinds at once. A count gives one integer row even where nothing matches, so
    // the result can be dereferenced.
    return *h.scalar(QStringLiteral("SELECT count(*) FROM search WHERE search MATCH ?"), {word})->integer();
}

// A to-do with one row of every other indexed kind, each among a few others
// of its kind so that an entry found by a scan would show as a wrong entry.
class SearchIndexWrites : public ::testing::Test {
public:
    void SetUp() override
    {
        // Ids are the kind's letter before the to-do's id: t2 owns nt2, ct2, st2 and pt2, the
        // names the tests edit by. This makes 3 x 5 = 15 entries. All the texts contain alpha and
        // none contains omega, so a later match on omega can only come from an edit.
        store.write([&](Handle& h) {
            for (const QString& id : {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}) {
                TaskRecord task = makeTask(id, QStringLiteral("l1"));
                task.title = QStringLiteral("alpha ") + id;
                Store::saveRow(task, h);
                Store::saveRow(note(QStringLiteral("n") + id, id), h);
                CommentRecord comment = makeComment(QStringLiteral("c") + id, id, QStringLiteral("l1"));
                comment.text = QStringLiteral("alpha said");
                Store::saveRow(comment, h);
                Store::saveRow(SubtaskRecord(QStringLiteral("s") + id, 1, id, QStringLiteral("l1"),
                                             QStringLiteral("alpha step"), false, QStringLiteral("a0"),
                                             std::nullopt),
                               h);
                Store::saveRow(page(QStringLiteral("p") + id, id), h);
            }
        });
    }

    static NoteRecord note(const QString& id, const QString& taskID)
    {
        NoteRecord n;
        n.id = id;
        n.revision = 1;
        n.taskID = taskID;
        n.listID = QStringLiteral("l1");
        n.plainText = QStringLiteral("alpha noted");
        return n;
    }

    static PageRecord page(const QString& id, const QString& taskID)
    {
        PageRecord p;
        p.id = id;
        p.revision = 1;
        p.taskID = taskID;
        p.listID = QStringLiteral("l1");
        // Bytes unlike the plain text below, so that a test can change the document alone and
        // leave the text to be indexed as it was.
        p.body = QByteArray("\x01\x02", 2);
        p.plainText = QStringLiteral("alpha paged");
        return p;
    }

    // Applies `edit` to the stored row of `id` and writes it back through
    // the store's row update.
    template <class R>
    void edit(const QString& id, const std::function<void(R&)>& change)
    {
        store.write([&](Handle& h) {
            // The row must exist, as the result of the find is dereferenced unchecked. Reading and
            // updating inside one write means the columns `change` leaves alone go back with the
            // values just read. R can't be deduced from a lambda, so callers name it.
            R record = *Store::find<R>(id, h);
            change(record);
            Store::updateRow(record, h);
        });
    }

    // GoogleTest builds a new fixture for each test, so the edits and deletions of one test are
    // not seen by the next.
    Store store{std::nullopt};
};

// The columns changed here are ones a search does not match on; an index write for them would cost
// segment work on every tick or move. The revision, the completion and its time change together in
// the first case, as one update of several columns.
TEST_F(SearchIndexWrites, AChangeOfAnyOtherColumnLeavesTheIndexAlone)
{
    struct Case {
        const char* what;
        std::function<void(SearchIndexWrites&)> apply;
    };
    const Case cases[] = {
        {"completing a to-do",
         [](SearchIndexWrites& t) {
             t.edit<TaskRecord>(QStringLiteral("t2"), [](TaskRecord& r) {
                 r.completed = true;
                 r.completedAt = QStringLiteral("2024-05-01T09:00:00Z");
                 r.revision += 1;
             });
         }},
        {"moving a to-do in its list", [](SearchIndexWrites& t) {
             t.edit<TaskRecord>(QStringLiteral("t2"), [](TaskRecord& r) { r.position = QStringLiteral("a5"); });
         }},
        {"moving a to-do to another list", [](SearchIndexWrites& t) {
             // SearchHits takes the list from the fetched to-do, not from the index, so a move to
             // another list leaves the entry good.
             t.edit<TaskRecord>(QStringLiteral("t2"), [](TaskRecord& r) { r.listID = QStringLiteral("l2"); });
         }},
        {"the note's checklist counts", [](SearchIndexWrites& t) {
             t.edit<NoteRecord>(QStringLiteral("nt2"), [](NoteRecord& r) { r.checklistDone = 1; });
         }},
        {"editing time of a comment", [](SearchIndexWrites& t) {
             t.edit<CommentRecord>(QStringLiteral("ct2"),
                                   [](CommentRecord& r) { r.editedAt = QStringLiteral("2024-05-01T09:00:00Z"); });
         }},
        {"ticking a subtask", [](SearchIndexWrites& t) {
             t.edit<SubtaskRecord>(QStringLiteral("st2"), [](SubtaskRecord& r) { r.completed = true; });
         }},
        {"a page's document bytes", [](SearchIndexWrites& t) {
             t.edit<PageRecord>(QStringLiteral("pt2"), [](PageRecord& r) { r.body = QByteArray("\x03", 1); });
         }},
        {"the same row saved again", [](SearchIndexWrites& t) {
             // Goes through saveRow instead of `edit`, with every column equal to what is stored:
             // writing a text column again with the same text must not replace its entry.
             t.store.write([](Handle& h) { Store::saveRow(*Store::find<TaskRecord>(QStringLiteral("t2"), h), h); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, since t2 stays completed, moved and in l2 once the earlier
        // cases have run.
        const QString before = store.read([](Handle& h) { return indexPicture(h); });
        c.apply(*this);
        EXPECT_EQ(store.read([](Handle& h) { return indexPicture(h); }), before);
    }
}

// An edited text must be found under its new word, with the old entry gone and the neighbours'
// entries still there. Each case's `kind` is also the value stored in the index's kind column, as
// the queries below bind it.
TEST_F(SearchIndexWrites, AChangedTextReplacesOnlyItsOwnEntry)
{
    struct Case {
        const char* kind;
        std::function<void(SearchIndexWrites&)> apply;
    };
    const Case cases[] = {
        {"task", [](SearchIndexWrites& t) {
             t.edit<TaskRecord>(QStringLiteral("t2"), [](TaskRecord& r) { r.title = QStringLiteral("omega task"); });
         }},
        {"note", [](SearchIndexWrites& t) {
             t.edit<NoteRecord>(QStringLiteral("nt2"), [](NoteRecord& r) { r.plainText = QStringLiteral("omega"); });
         }},
        {"comment", [](SearchIndexWrites& t) {
             t.edit<CommentRecord>(QStringLiteral("ct2"), [](CommentRecord& r) { r.text = QStringLiteral("omega"); });
         }},
        {"subtask", [](SearchIndexWrites& t) {
             t.edit<SubtaskRecord>(QStringLiteral("st2"), [](SubtaskRecord& r) { r.title = QStringLiteral("omega"); });
         }},
        {"page", [](SearchIndexWrites& t) {
             t.edit<PageRecord>(QStringLiteral("pt2"), [](PageRecord& r) { r.plainText = QStringLiteral("omega"); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        const QString before = store.read([](Handle& h) { return indexPicture(h); });
        c.apply(*this);
        store.read([&](Handle& h) {
            EXPECT_NE(indexPicture(h), before);
            // The kind has to narrow the match: by the note's case the to-do already holds omega,
            // so without it two rows would come back instead of one.
            const auto rows = h.query(QStringLiteral("SELECT row_id, task_id FROM search WHERE kind = ? "
                                                     "AND body MATCH 'omega'"),
                                      {kind});
            // Stops this lambda on a wrong count, because rows[0] is read further down.
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].text("task_id"), QStringLiteral("t2"));
            // The other rows of the kind keep their entries; the edited one
            // has no old entry left beside its new one.
            EXPECT_EQ(*h.scalar(QStringLiteral("SELECT count(*) FROM search WHERE kind = ?"), {kind})->integer(), 3);
            // The total of three would also hold if the edited row had two entries and a neighbour
            // had lost its own, so the edited row's entries are counted apart.
            EXPECT_EQ(*h.scalar(QStringLiteral("SELECT count(*) FROM search WHERE kind = ? AND row_id = ?"),
                                {kind, rows[0].text("row_id")})
                           ->integer(),
                      1);
        });
    }
    // The edits pile up over the cases, one omega for each of the five kinds.
    store.read([](Handle& h) { EXPECT_EQ(matches(h, QStringLiteral("omega")), 5); });
}

// The neighbours t1 and t3 hold the same words as t2, so removing entries by text instead of by
// row would show in the counts.
TEST_F(SearchIndexWrites, DeletingRowsRemovesExactlyTheirEntries)
{
    // Plain SQL rather than a call on a record, so the entries have to go with the rows
    // themselves.
    store.write([](Handle& h) {
        for (const char* table : {"notes", "comments", "subtasks", "pages"})
            h.execute(QStringLiteral("DELETE FROM %1 WHERE task_id = 't2'").arg(QLatin1String(table)));
        h.execute(QStringLiteral("DELETE FROM tasks WHERE id = 't2'"));
    });
    store.read([](Handle& h) {
        EXPECT_EQ(*h.scalar(QStringLiteral("SELECT count(*) FROM search WHERE task_id = 't2'"))->integer(), 0);
        // Fifteen entries less the five of t2. The index and search_entries, which maps a kind and
        // row id to the index's rowid, are counted separately, since a leftover in either would
        // pass unseen in the other.
        EXPECT_EQ(*h.scalar(QStringLiteral("SELECT count(*) FROM search"))->integer(), 10);
        EXPECT_EQ(*h.scalar(QStringLiteral("SELECT count(*) FROM search_entries"))->integer(), 10);
        // Every remaining entry is the one its key names.
        EXPECT_EQ(*h.scalar(QStringLiteral("SELECT count(*) FROM search_entries e JOIN search s "
                                           "ON s.rowid = e.entry AND s.kind = e.kind AND s.row_id = e.row_id"))
                       ->integer(),
                  10);
    });
}

} // namespace
} // namespace tf::testing
