// A run of the import that fails at one step, then a second run: the item
// is reported and left the first time, and the second run ends with the
// store an uninterrupted run makes, nothing doubled.
#include "testing/store/RecordMakers.h"
#include "core/handoff/ImportShared.h"

#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tf {
namespace {

using testing::kMe;

using testing::qs;

enum class Kind { web, mail };

struct Step {
    const char* name;
    Kind item;
    // The write the failure is injected before, as a trigger's event; none:
    // the run stops after its last write, before the item's file is removed.
    const char* before;
    // A second write that fails too: a run killed at the first failure
    // leaves what it had committed, with nothing taken back.
    const char* alsoBefore = nullptr;
};

const Step steps[] = {
    {"create", Kind::mail, "INSERT ON tasks"},
    {"queued create", Kind::mail, "INSERT ON pending"},
    {"placement after the starred", Kind::mail, "UPDATE ON list_preferences"},
    {"link kind", Kind::web, "UPDATE OF kind ON tasks"},
    {"link record", Kind::mail, "INSERT ON links"},
    {"page rows", Kind::mail, "INSERT ON subtasks"},
    {"page", Kind::mail, "INSERT ON pages"},
    {"killed between the page rows and the page", Kind::mail, "INSERT ON pages", "DELETE ON subtasks"},
    {"snapshot file", Kind::web, "INSERT ON files"},
    {"snapshot upload", Kind::mail, "INSERT ON file_uploads"},
    {"snapshot on the link", Kind::mail, "UPDATE OF snapshot_file_id ON links"},
    {"removal of the item file", Kind::mail, nullptr},
};

// One store with its engine and its own inbox and copies folders, seeded
// alike: the inbox list sorted by hand with a starred to-do on top.
struct Side {
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    std::shared_ptr<SyncEngine> engine;
    QTemporaryDir base;
    QTemporaryDir copies;

    Side(const std::shared_ptr<ApiTransport>& server, Clock& clock)
        : engine(SyncEngine::create(store, server, kMe, clock))
    {
        store->setMeta(qs("user_id"), kMe);
        store->write([&](sql::Handle& h) {
            RowCoding::insert(h, testing::makeList(qs("L-inbox")));
            TaskRecord starred = testing::makeTask(qs("T-starred"), qs("L-inbox"));
            starred.starred = true;
            starred.position = qs("a0");
            RowCoding::insert(h, starred);
            ListPreferenceRecord order = testing::makePreference(qs("P-inbox"), kMe, qs("L-inbox"));
            order.manualOrder = {qs("T-starred")};
            RowCoding::insert(h, order);
        });
    }
    QString inbox() const { return base.path() + qs("/SharedInbox"); }
    void add(SharedInbox::Item item)
    {
        QDir().mkpath(inbox());
        QFile snapshot(inbox() + qs("/") + *item.snapshotPath);
        snapshot.open(QIODevice::WriteOnly);
        snapshot.write("picture");
        snapshot.close();
        SharedInbox::add(item, base.path());
    }
    ImportResult run() { return importShared(*engine, qs("L-inbox"), base.path(), copies.path()); }
    void inject(const char* before, const char* alsoBefore)
    {
        store->write([&](sql::Handle& h) {
            h.execute(qs("CREATE TRIGGER injected BEFORE ") + qs(before) + qs(" BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
            if (alsoBefore)
                h.execute(qs("CREATE TRIGGER killed BEFORE ") + qs(alsoBefore) + qs(" BEGIN SELECT RAISE(ABORT, 'killed'); END"));
        });
    }
    void mend()
    {
        store->write([&](sql::Handle& h) {
            h.execute(qs("DROP TRIGGER injected"));
            h.execute(qs("DROP TRIGGER IF EXISTS killed"));
        });
    }

    // Every row of every table, with the ids the run makes and the copies
    // folder written alike, and the pages' document bytes (their edits
    // carry a made id) left out; sorted, so that only content counts.
    QStringList shape(const QString& itemID) const
    {
        static const QRegularExpression madeID(qs("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
        QStringList lines;
        store->read([&](sql::Handle& h) {
            QStringList tables;
            for (const sql::Row& r : h.query(qs("SELECT name FROM sqlite_master WHERE type = 'table' "
                                               "AND name NOT LIKE 'sqlite%' AND name NOT LIKE 'search%' AND name != 'migrations'")))
                tables.append(r.text(0));
            for (const QString& table : tables) {
                for (const sql::Row& row : h.query(qs("SELECT * FROM ") + table)) {
                    QString line = table;
                    for (int i = 0; i < row.columnCount(); ++i) {
                        if (row.columnNames()[i] == qs("body"))
                            continue;
                        line += qs(" ") + row.columnNames()[i] + qs("=") + testing::describe(row.at(i));
                    }
                    line.replace(itemID, qs("<item>"));
                    line.replace(madeID, qs("<made>"));
                    line.replace(copies.path(), qs("<copies>"));
                    lines.append(line);
                }
            }
        });
        lines.sort();
        return lines;
    }
};

void PrintTo(const Step& step, std::ostream* out)
{
    *out << step.name;
}

class ImportRerunTest : public testing::SyncEngineFixture, public ::testing::WithParamInterface<Step> {
protected:
    static SharedInbox::Item item(Kind kind)
    {
        SharedInbox::Item it = SharedInbox::Item::make({
            .title = kind == Kind::web ? qs("Article") : qs("Invoice"),
            .url = kind == Kind::web ? qs("https://news.example/a") : qs("message:%3Cm1@example.com%3E"),
            .text = qs("Read this\nhttps://pay.example/i\n- [ ] Pay the invoice"),
            .createdAt = QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC),
            .linkTitle = qs("Invoice"),
        });
        it.snapshotPath = it.id + qs("-snapshot.png");
        return it;
    }
};

TEST_P(ImportRerunTest, ARerunAfterAFailureEndsAsAnUninterruptedRun)
{
    const Step& step = GetParam();
    const SharedInbox::Item it = item(step.item);
    Side whole(server, clock), broken(server, clock);
    whole.add(it);
    broken.add(it);

    const ImportResult straight = whole.run();
    ASSERT_EQ(straight.tasks.size(), 1u);
    ASSERT_TRUE(straight.failures.empty());

    if (step.before) {
        broken.inject(step.before, step.alsoBefore);
        const ImportResult failed = broken.run();
        EXPECT_TRUE(failed.tasks.empty());
        ASSERT_EQ(failed.failures.size(), 1u);
        EXPECT_EQ(failed.failures[0].itemID, it.id);
        EXPECT_TRUE(failed.failures[0].message.contains(qs("injected fault"))) << failed.failures[0].message.toStdString();
        EXPECT_TRUE(QFile::exists(broken.inbox() + qs("/") + it.id + qs(".json"))) << "the item stays";
        broken.mend();
    } else {
        const QString itemFile = broken.inbox() + qs("/") + it.id + qs(".json");
        const QString kept = broken.base.path() + qs("/item.keep");
        QFile::copy(itemFile, kept);
        ASSERT_EQ(broken.run().tasks.size(), 1u);
        QFile::copy(kept, itemFile);
    }

    const ImportResult again = broken.run();
    ASSERT_EQ(again.tasks.size(), 1u);
    EXPECT_TRUE(again.failures.empty());
    EXPECT_EQ(again.tasks[0].id, it.id);
    EXPECT_EQ(broken.shape(it.id).join(QLatin1Char('\n')).toStdString(), whole.shape(it.id).join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(QDir(broken.inbox()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(broken.run().tasks.empty()) << "nothing is left to do";
}

INSTANTIATE_TEST_SUITE_P(EachStep, ImportRerunTest, ::testing::ValuesIn(steps),
    [](const ::testing::TestParamInfo<Step>& info) {
        QString name = qs(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

} // namespace
} // namespace tf
