/*
 * Takes records through real tables and back, and checks that nothing is lost, that the schema
 * matches the field tables, and that rows which do not fit are refused. The typed tests run once
 * for each record type and build their records from the field table, so a new field is covered
 * without a change here. The later tests use fixed records to pin down the stored text, the two
 * ways of reading many rows, the order by place, and the derived title key. Each test makes its
 * own store, so no rows pass between them.
 */
#include "core/store/RowCoding.h"

#include "core/model/records/BlockRecord.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <utility>

namespace tf {
namespace {

using sql::Handle;

// A JSON object with a distinct value for every field of R (nested lists
// included); without optional fields when `withOptionals` is false.
template <class R>
JSONValue sample(bool withOptionals, int salt = 0)
{
    JSONValue::Object out;
    int n = salt;
    RecordCoding::forEachField<R>([&](const auto& f, const QString& key) {
        using F = std::decay_t<decltype(f)>;
        // Counted before the optional check, so a field has the same number whether or not the
        // optional ones are filled in.
        ++n;
        if (F::isOptional && !withOptionals)
            return;
        // The key and the number make each text differ from its neighbours, so two swapped columns
        // show. The accent and the snowman take two and three bytes in UTF-8. For integers,
        // 1000000007 times 101 is 101000000707, beyond 32 bits, so a narrowing on the way shows as
        // well. The bytes begin with a NUL and include 0xFE, which never occurs in UTF-8, so
        // passing them through text would damage them.
        const QString text = key + QStringLiteral("-é☃-") + QString::number(n);
        if constexpr (F::kind == FieldKind::text)
            out.emplace(key, text);
        else if constexpr (F::kind == FieldKind::integer)
            out.emplace(key, JSONValue(static_cast<long long>(1000000007LL * n)));
        else if constexpr (F::kind == FieldKind::boolean)
            out.emplace(key, n % 2 == 0);
        else if constexpr (F::kind == FieldKind::bytes)
            out.emplace(key, QString::fromLatin1(QByteArray("\x00\x01\xfe", 3).append(text.toUtf8()).toBase64()));
        else if constexpr (F::kind == FieldKind::textList)
            out.emplace(key, JSONValue::array({text, QStringLiteral("second")}));
        else
            out.emplace(key, JSONValue::array({sample<typename F::Stored::value_type>(true, n),
                                               sample<typename F::Stored::value_type>(true, n + 10)}));
    });
    return JSONValue(std::move(out));
}

template <class R>
class RowCodingTest : public ::testing::Test {};

// Left undefined: only the specialization for a TypeList can be used. It unpacks the list into the
// form GoogleTest wants and adds BlockRecord, so a type added to SyncRecordTypes comes under all
// the typed tests by itself.
template <class>
struct AsTestTypes;
template <class... T>
struct AsTestTypes<TypeList<T...>> {
    using Types = ::testing::Types<T..., BlockRecord>;
};
using AllRecords = AsTestTypes<SyncRecordTypes>::Types;
TYPED_TEST_SUITE(RowCodingTest, AllRecords);

TYPED_TEST(RowCodingTest, JSONToRecordToRowAndBackIsLossless)
{
    using R = TypeParam;
    Store store(std::nullopt);
    int salt = 0;
    for (bool withOptionals : {true, false}) {
        // The salt is 100 in the first round and 200 in the second, so the two ids differ and both
        // rows fit in one table.
        const JSONValue json = sample<R>(withOptionals, salt += 100);
        const R record = R::decode(json);
        store.write([&](Handle& h) { RowCoding::insert(h, record); });

        const auto back = store.fetch<R>(record.id);
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == record) << RowCoding::tableName<R>().toStdString();
        // Compared as JSON too: in the second round the optional keys are absent from `json`, so a
        // NULL must come back as an absent field and not as an empty text or a zero.
        EXPECT_EQ(back->toJSON(), json) << back->toJSON().description().toStdString();
    }
    EXPECT_EQ(store.fetchAll<R>().size(), 2u);
}

TYPED_TEST(RowCodingTest, TheTableHasAColumnForEveryField)
{
    using R = TypeParam;
    Store store(std::nullopt);
    const QStringList columns = store.read([](Handle& h) { return h.columns(RowCoding::tableName<R>()); });
    // Takes in the derived columns as well, since columns() appends their names to those of the
    // fields. Without this, an update would pass over a column the table lacks and say nothing.
    for (const QString& key : RowCoding::columns<R>())
        EXPECT_TRUE(columns.contains(key)) << RowCoding::tableName<R>().toStdString() << "." << key.toStdString();
}

QString declaredType(FieldKind kind)
{
    // Without a default, so that a compiler can warn when a new kind is not listed. Lists count as
    // text because a row holds them as JSON.
    switch (kind) {
    case FieldKind::integer:
        return QStringLiteral("INTEGER");
    case FieldKind::boolean:
        return QStringLiteral("BOOLEAN");
    case FieldKind::bytes:
        return QStringLiteral("BLOB");
    case FieldKind::text:
    case FieldKind::textList:
    case FieldKind::objectList:
        break;
    }
    return QStringLiteral("TEXT");
}

// Each field's column has the field's storage type and is NOT NULL exactly
// when the field is required; the only columns without a field are the ones
// that no record carries.
TYPED_TEST(RowCodingTest, EachColumnHasTheShapeOfItsField)
{
    using R = TypeParam;
    const QString table = RowCoding::tableName<R>();
    Store store(std::nullopt);
    std::map<QString, QString> shapes;
    store.read([&](Handle& h) {
        for (const auto& row : h.query(QStringLiteral("SELECT * FROM pragma_table_info(?)"), {table}))
            shapes[row.text("name")] = row.text("type") + (row.integer("notnull") ? " NOT NULL" : "");
    });
    RecordCoding::forEachField<R>([&](const auto& f, const QString& key) {
        using F = std::decay_t<decltype(f)>;
        const QString wanted = declaredType(F::kind) + (F::isOptional ? "" : " NOT NULL");
        // A field without a column fails here: operator[] then adds an empty shape, which equals
        // no declared type.
        EXPECT_EQ(shapes[key], wanted) << table.toStdString() << "." << key.toStdString();
        // What is left in `shapes` after the loop is the set of columns that no field claims.
        shapes.erase(key);
    });
    // A column added to a table without a field in its record must be listed here, or the last
    // check fails. Derived columns need no entry, as their names are added below.
    const std::map<QString, QStringList> withoutField{
        {"lists", {"encrypted", "key_generation", "mixed"}},
        {"files", {"content_key"}},
    };
    QStringList rest;
    for (const auto& [column, shape] : shapes)
        rest.append(column);
    QStringList expected = withoutField.contains(table) ? withoutField.at(table) : QStringList();
    expected += RowCoding::DerivedColumns<R>::names();
    // `rest` comes out of a std::map and so is in key order; the expected names must be sorted to
    // match.
    expected.sort();
    EXPECT_EQ(rest, expected) << table.toStdString();
}

TEST(RowCodingColumnTest, ListsKeepTheirJSONTextInTheRow)
{
    Store store(std::nullopt);
    const auto preference = ListPreferenceRecord::decode(JSONValue::object(
        {{"id", "p1"}, {"revision", 1}, {"user_id", "u"}, {"list_id", "l"}, {"sort", "manual"},
         {"manual_order", JSONValue::Array{}}}));
    // The checklist item is given with "text" before "checked"; the stored text below has them the
    // other way round, because keys are written sorted.
    const auto note = NoteRecord::decode(JSONValue::object(
        {{"id", "n1"}, {"revision", 1}, {"task_id", "t"}, {"list_id", "l"}, {"body", ""}, {"plain_text", "- [x] a"},
         {"checklist", JSONValue::array({JSONValue::object({{"text", "a"}, {"checked", true}})})},
         {"checklist_total", 1}, {"checklist_done", 1}}));
    store.write([&](Handle& h) {
        RowCoding::insert(h, preference);
        RowCoding::insert(h, note);
    });
    // Dereferences the value without a check, so it suits only queries that give a text that is
    // not NULL. That is why the blob is asked for its typeof.
    const auto text = [&](const char* sql) {
        return store.read([&](Handle& h) { return *h.scalar(QString::fromLatin1(sql))->text(); });
    };
    // An empty list is the text "[]", which differs from NULL, the mark of an absent field.
    EXPECT_EQ(text("SELECT manual_order FROM list_preferences"), "[]");
    EXPECT_EQ(text("SELECT checklist FROM notes"), "[{\"checked\":true,\"text\":\"a\"}]");
    // An empty body is an empty blob, never NULL.
    EXPECT_EQ(text("SELECT typeof(body) FROM notes"), "blob");
    EXPECT_EQ(store.fetch<NoteRecord>("n1")->body, QByteArray());
}

TEST(RowCodingColumnTest, RowsThatDoNotFitTheirRecordAreRefused)
{
    struct Case {
        const char* what;
        const char* insert;
        std::function<void(Store&)> fetch;
    };
    const auto task = [](Store& s) { (void)s.fetch<TaskRecord>("t1"); };
    // Written as plain SQL, since insert() takes its values from typed fields and could not
    // produce these rows. SQLite accepts them because a column's type is only a preference:
    // 'seven' stays text in an INTEGER column, 2.5 stays a fraction and X'0001' stays a blob in a
    // TEXT one. The refusal therefore has to come from decoding. '[1, 2]' gets past the JSON
    // parser and fails only when its elements are read as texts.
    const Case cases[] = {
        {"text revision", "INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                          "VALUES ('t1', 'seven', 'l', 'x', 'a0', 0, 0)",
         task},
        {"boolean 2", "INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                      "VALUES ('t1', 1, 'l', 'x', 'a0', 2, 0)",
         task},
        {"fractional integer", "INSERT INTO tasks (id, revision, list_id, title, position, starred, completed, "
                               "recurrence_interval) VALUES ('t1', 1, 'l', 'x', 'a0', 0, 0, 2.5)",
         task},
        {"blob title", "INSERT INTO tasks (id, revision, list_id, title, position, starred, completed) "
                       "VALUES ('t1', 1, 'l', X'0001', 'a0', 0, 0)",
         task},
        {"manual order not JSON", "INSERT INTO list_preferences VALUES ('p1', 1, 'u', 'l', 'manual', 'a, b')",
         [](Store& s) { (void)s.fetch<ListPreferenceRecord>("p1"); }},
        {"manual order of numbers", "INSERT INTO list_preferences VALUES ('p1', 1, 'u', 'l', 'manual', '[1, 2]')",
         [](Store& s) { (void)s.fetchAll<ListPreferenceRecord>(); }},
        {"checklist item without checked",
         "INSERT INTO notes (id, revision, task_id, list_id, body, plain_text, checklist, checklist_total, "
         "checklist_done) VALUES ('n1', 1, 't', 'l', X'00', '', '[{\"text\":\"a\"}]', 1, 0)",
         [](Store& s) { (void)s.fetch<NoteRecord>("n1"); }},
        {"text body", "INSERT INTO pages (id, revision, task_id, list_id, body, plain_text) "
                      "VALUES ('p1', 1, 't', 'l', 'not bytes', '')",
         [](Store& s) { (void)s.fetch<PageRecord>("p1"); }},
    };
    for (const auto& c : cases) {
        // A new store for each case, as several of them insert the same id, t1 or p1.
        Store store(std::nullopt);
        // Outside the try, so an INSERT that SQLite itself refuses fails the test and is not taken
        // for a decoding error.
        store.write([&](Handle& h) { h.execute(QString::fromLatin1(c.insert)); });
        try {
            c.fetch(store);
            ADD_FAILURE() << c.what << " decoded";
        } catch (const sql::SqlError& e) {
            EXPECT_EQ(e.code(), SQLITE_MISMATCH) << c.what;
        }
    }
}

// What each field of a record holds in one row of the table below.
enum class FieldShape { set, repeated, sameLength, empty, unset, nonASCII, veryLong, veryLongAgain, otherNonASCII };

// A record whose every field has the shape; the id alone differs in every
// row, as the primary key wants.
TaskRecord shaped(FieldShape shape, int row)
{
    // 5001 characters of which only the last is outside ASCII, so a scan that stops early would
    // take the text for ASCII.
    const QString longText = QString(5000, u'x') + QStringLiteral("é");
    TaskRecord record;
    RecordCoding::forEachField<TaskRecord>([&](const auto& f, const QString& key) {
        using F = std::decay_t<decltype(f)>;
        using Stored = typename F::Stored;
        auto& field = f.get(record);
        // Only optional fields can be unset. A required one goes on to the branches below, where
        // this shape gives an empty text, the integer 7 or true.
        if constexpr (F::isOptional) {
            if (shape == FieldShape::unset) {
                field = std::nullopt;
                return;
            }
        }
        if constexpr (std::is_same_v<Stored, QString>) {
            const QString text = [&] {
                switch (shape) {
                case FieldShape::set:
                case FieldShape::repeated:
                    return key + QStringLiteral("-1");
                case FieldShape::sameLength:
                    return key + QStringLiteral("-2");
                case FieldShape::empty:
                case FieldShape::unset:
                    return QString();
                case FieldShape::nonASCII:
                    return key + QStringLiteral("-é☃");
                case FieldShape::otherNonASCII:
                    return key + QStringLiteral("-ü☃");
                case FieldShape::veryLong:
                case FieldShape::veryLongAgain:
                    return longText;
                }
                return QString();
            }();
            // The row number goes in front, so the ids of `set` in row 0 and `repeated` in row 1
            // are "0:id-1" and "1:id-1", while their other texts are equal.
            field = key == QLatin1String("id") ? QString::number(row) + u':' + text : text;
        } else if constexpr (std::is_same_v<Stored, std::int64_t>) {
            // Integers are 7 except for -7 in `sameLength` and the smallest 64-bit value in
            // `veryLong`. So `veryLongAgain` repeats the texts of the row before it but not its
            // integers.
            const std::int64_t other = shape == FieldShape::sameLength ? -7 : 7;
            field = shape == FieldShape::veryLong ? std::numeric_limits<std::int64_t>::min() : other;
        } else if constexpr (std::is_same_v<Stored, bool>) {
            field = shape != FieldShape::sameLength && shape != FieldShape::empty;
        }
    });
    return record;
}

// Read in place as a long read decodes them, row after row sharing what
// repeats, and read as whole rows first: the same records as written.
TEST(RowCodingColumnTest, RecordsReadInPlaceEqualThoseReadAsRows)
{
    using enum FieldShape;
    // The order matters, because a reader that shares repeated values can go wrong only from one
    // row to the next. Equal texts follow each other, then texts of the same length that differ in
    // the last character ("-1", "-2"), then an empty text next to a NULL, in both orders. The last
    // three rows return to shapes seen before.
    const FieldShape shapes[] = {
        set, repeated, sameLength, empty, unset, nonASCII, otherNonASCII, veryLong, veryLongAgain, set, unset, empty};
    std::vector<TaskRecord> written;
    for (const FieldShape shape : shapes) {
        // The size before the push is the row's number, from 0 to 11.
        written.push_back(shaped(shape, static_cast<int>(written.size())));
    }
    Store store(std::nullopt);
    store.write([&](Handle& h) {
        for (const TaskRecord& record : written) {
            RowCoding::insert(h, record);
        }
    });
    // Rowids rise in the order of insertion, so row i of either result belongs to written[i].
    const QString select = RowCoding::selectAllStatement<TaskRecord>() + QStringLiteral(" ORDER BY rowid");
    const auto [inPlace, asRows] = store.read([&](Handle& h) {
        // Room is asked for 4 records and 12 come, so the vector must grow while rows are still
        // being read, and the records already decoded must survive the move.
        return std::pair(
            RowCoding::queryAll<TaskRecord>(h, select, {}, 4), RowCoding::decodeAll<TaskRecord>(h.query(select)));
    });
    ASSERT_EQ(inPlace.size(), written.size());
    ASSERT_EQ(asRows.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Cut to 40 characters, as the longest titles would fill the message with 5001.
        const std::string title = written[i].title.left(40).toStdString();
        EXPECT_TRUE(inPlace[i] == written[i]) << "read in place, row " << i << ": " << title;
        EXPECT_TRUE(asRows[i] == written[i]) << "read as rows, row " << i << ": " << title;
    }
}

// Read with their places last, the records come in the places' order
// however the rows came.
TEST(RowCodingColumnTest, RecordsReadWithTheirPlacesComeInTheirOrder)
{
    Store store(std::nullopt);
    store.write([&](Handle& h) {
        for (int i = 0; i < 5; ++i)
            RowCoding::insert(h, testing::makeTask(QStringLiteral("t%1").arg(i), QStringLiteral("l-1")));
    });
    // The rowids of t0 to t4 are 1 to 5. In the mixed case (rowid * 3) % 5 gives them the places
    // 3, 1, 4, 2 and 0, so the order by place is t4, t1, t3, t0, t2. The first case takes the
    // early return for places already sorted, the other two the sort.
    const struct {
        const char* what;
        const char* place;
        QStringList ids;
    } cases[] = {
        {"in their places already", "rowid", {"t0", "t1", "t2", "t3", "t4"}},
        {"the other way round", "-rowid", {"t4", "t3", "t2", "t1", "t0"}},
        {"mixed", "(rowid * 3) % 5", {"t4", "t1", "t3", "t0", "t2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The place must be the last column, where queryAllInPlaces looks for it. ORDER BY rowid
        // makes the rows arrive as t0 to t4 in every case, so any other order in the result is the
        // function's own work.
        const QString select = QStringLiteral("SELECT *, %1 FROM tasks ORDER BY rowid").arg(QLatin1String(c.place));
        const std::vector<TaskRecord> read
            = store.read([&](Handle& h) { return RowCoding::queryAllInPlaces<TaskRecord>(h, select, {}, 2); });
        QStringList ids;
        for (const TaskRecord& task : read)
            ids.push_back(task.id);
        EXPECT_EQ(ids, c.ids);
    }
}

// A to-do's title key follows its title and id through every write: none in
// ASCII, its title lower-cased and composed outside it, or with a NUL in it.
TEST(RowCodingColumnTest, AToDosTitleKeyFollowsItsTitleThroughEveryWrite)
{
    enum class Write { insert, update, saveIfNewer };
    struct Step {
        const char* what;
        Write write;
        const char* id;
        QString title;
        std::optional<QString> key;
    };
    // The steps build on each other in one store: an update needs the row an earlier step
    // inserted. Going back to ASCII must clear the key, as a key left from the former title would
    // sort the to-do by a title it no longer has. The NUL case has only units below 0x80 and still
    // gets a key, and "ABC" gets one because of its id alone.
    const Step steps[] = {
        {"inserted in ASCII", Write::insert, "t1", QStringLiteral("Plain"), std::nullopt},
        {"retitled outside it", Write::update, "t1", QStringLiteral("E\u0301MILE"), QStringLiteral("\u00e9mile")},
        {"retitled in ASCII again", Write::update, "t1", QStringLiteral("Plain again"), std::nullopt},
        {"retitled with a NUL", Write::update, "t1", QStringLiteral("a") + QChar(0) + QStringLiteral("B"),
            QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"an id outside ASCII, its title in it", Write::insert, "t\u00e9", QStringLiteral("ABC"),
            QStringLiteral("abc")},
        {"saved as the server sent it", Write::saveIfNewer, "t2", QStringLiteral("\u03a3\u039f\u03a6"),
            QStringLiteral("\u03c3\u03bf\u03c6")},
        {"saved again in ASCII", Write::saveIfNewer, "t2", QStringLiteral("Sofia"), std::nullopt},
    };
    Store store(std::nullopt);
    std::int64_t revision = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The revision rises with each step, so the second save of t2 carries 7 against the stored
        // 6. With an equal revision the stored copy would count as new enough and the title would
        // stay as it was.
        TaskRecord task = testing::makeTask(QString::fromUtf8(step.id), QStringLiteral("l1"), revision++);
        task.title = step.title;
        store.write([&](Handle& h) {
            switch (step.write) {
            case Write::insert: RowCoding::insert(h, task); break;
            case Write::update: RowCoding::update(h, task); break;
            case Write::saveIfNewer: Store::saveIfNewer(task, h); break;
            }
        });
        const std::optional<QString> key = store.read([&](Handle& h) {
            // Read straight from the column, because TaskRecord has no field for the key and a
            // fetched record would not show it.
            return h.queryOne(QStringLiteral("SELECT title_key FROM tasks WHERE id = ?"), {task.id})->optionalText(0);
        });
        EXPECT_EQ(key, step.key);
    }
}

} // namespace
} // namespace tf
