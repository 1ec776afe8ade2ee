/*
 * Turns the rows a change has written into entries of the history table, and reads those entries
 * back. recordNew goes over the rows written since its last call, compares each one before and
 * after, takes names, titles and comment counts from Surroundings, has HistoryWording phrase the
 * sentence and inserts a finished JSON entry beside the raw row images. Surroundings has to take
 * in the new rows before anything is looked up, because it answers from the change's own rows
 * first and from the database second. The readers at the end share one select and one decode.
 */
#include "server/model/HistoryLog.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "platform/sql/Value.h"
#include "server/model/Change.h"
#include "server/model/HistoryWording.h"
#include "server/store/WireTime.h"

#include <QSet>
#include <QStringList>

#include <utility>

namespace tf::server::HistoryLog {

namespace {

const QString kTaskId = QStringLiteral("task_id");
const QString kListId = QStringLiteral("list_id");

// decode reads these columns by name, so the two must be changed together. seq, task_id and
// from_list_id serve only to filter and sort, and are not loaded.
const QString columns = QStringLiteral("id, entity, entity_id, action, list_id, at_ms, entry, before, after");

// An empty id or via is written as JSON null, so a reader of the entry need not treat "" as a
// special case.
JSONValue orNull(const QString& s)
{
    return s.isEmpty() ? JSONValue() : JSONValue(s);
}

// A missing key and a value that is not a string both read as empty; callers can't tell them
// apart.
QString textOf(const JSONValue::Object& row, const QString& key)
{
    auto it = row.find(key);
    return it == row.end() ? QString() : it->second.stringValue().value_or(QString());
}

// A row that is not there counts as one without fields, so a created row shows its fields as
// coming from null and a deleted one as going to null.
JSONValue::Object fieldsOf(const std::optional<StoredRow>& row)
{
    return row ? row->fields : JSONValue::Object{};
}

// A note's document bytes stand as its plain text and checklist.
bool shown(const QString& entity, const FieldSpec& spec)
{
    // What is left out here can't cause an entry by itself: an update that touched only such
    // fields has no changes, and recordNew passes it over.
    return spec.editable && spec.wire && !(entity == QLatin1String("note") && spec.name == QLatin1String("body"));
}

// Compares field by field in the order of the kind's specs. A missing field counts as null, so
// missing against an explicit null is no change. A title going from "Milk" to "Oat milk" gives
// {field: "title", from: "Milk", to: "Oat milk"}.
JSONValue::Array fieldChanges(const RecordKind& kind, const JSONValue::Object& before, const JSONValue::Object& after)
{
    JSONValue::Array out;
    for (const FieldSpec& spec : kind.fields) {
        if (!shown(kind.type, spec))
            continue;
        auto b = before.find(spec.name);
        auto a = after.find(spec.name);
        const JSONValue from = b == before.end() ? JSONValue() : b->second;
        const JSONValue to = a == after.end() ? JSONValue() : a->second;
        if (from != to)
            out.push_back(JSONValue::object(
                {{QStringLiteral("field"), spec.name}, {QStringLiteral("from"), from}, {QStringLiteral("to"), to}}));
    }
    return out;
}

// What the entries of one change read of the rows around them: the
// change's own rows first (a to-do deleted with its comments), then the store.
Entry decode(const sql::Row& row)
{
    Entry e;
    e.id = row.text(QStringLiteral("id"));
    e.entity = row.text(QStringLiteral("entity"));
    e.entityId = row.text(QStringLiteral("entity_id"));
    e.action = row.text(QStringLiteral("action"));
    e.listId = row.text(QStringLiteral("list_id"));
    e.atMs = row.integer(QStringLiteral("at_ms"));
    // Text that does not parse becomes null here and below, so one bad entry does not stop the
    // whole list from being read.
    e.wire = JSONValue::tryParse(row.text(QStringLiteral("entry")).toUtf8()).value_or(JSONValue());
    if (!row.isNull(QStringLiteral("before")))
        e.before = JSONValue::tryParse(row.text(QStringLiteral("before")).toUtf8()).value_or(JSONValue());
    if (!row.isNull(QStringLiteral("after")))
        e.after = JSONValue::tryParse(row.text(QStringLiteral("after")).toUtf8()).value_or(JSONValue());
    return e;
}

// `where` goes into the statement as it stands and may carry ORDER BY and LIMIT too. It must be
// fixed text; anything that comes from a caller belongs in `args`.
std::vector<Entry> select(sql::Handle& h, const QString& where, const sql::Arguments& args)
{
    std::vector<Entry> out;
    for (const sql::Row& row : h.query(QStringLiteral("SELECT %1 FROM history WHERE %2").arg(columns, where), args))
        out.push_back(decode(row));
    return out;
}

// A missing side is stored as SQL NULL, which decode tests for before it parses.
sql::Value jsonOrNull(const std::optional<StoredRow>& row)
{
    return row ? sql::Value(QString::fromUtf8(row->toWire().serialize())) : sql::Value();
}

} // namespace

// The rows around the written ones, for the entries' words: the change's
// own, as written, and the rest as stored.
class Recorder::Surroundings {
public:
    Surroundings(sql::Handle& h, Change& change) : h_(h), change_(change), store_(change.store()) {}

    // Takes in the rows written from `first` on.
    void add(std::size_t first)
    {
        change_.eachWrittenFrom(first, [&](std::size_t i, const RecordKind& kind, const std::optional<StoredRow>& before,
                                           const std::optional<StoredRow>& after) {
            // With neither side there is no row to take an id from.
            if (!before && !after)
                return;
            const StoredRow& row = after ? *after : *before;
            // Keys look like "task/<id>", since the kind is part of what is looked up. Only the
            // position is kept, and a later write of the same row replaces an earlier one.
            written_[kind.type + QLatin1Char('/') + row.id] = i;
            if (kind.type == QLatin1String("task") && !before)
                newTasks_.insert(row.id);
            else if (kind.type == QLatin1String("comment"))
                commented_.insert(row.text(QStringLiteral("task_id")));
        });
    }

    // Gives all the fields of a row, or none when the id is empty or the row is found neither in
    // the change nor in the store.
    JSONValue::Object row(const RecordKind& kind, const QString& id)
    {
        if (id.isEmpty())
            return {};
        // A written row is in the store as written, unless it went: either
        // way the change's own copy holds it, without a read per entry.
        if (const JSONValue::Object* written = writtenFields(kind, id))
            return *written;
        if (auto stored = store_.fetch(kind, id))
            return stored->fields;
        return {};
    }

    // One text column of a row, read when the change did not write it, and
    // once a transaction.
    QString text(const RecordKind& kind, const QString& id, const QString& column)
    {
        if (id.isEmpty())
            return {};
        if (const JSONValue::Object* written = writtenFields(kind, id))
            return textOf(*written, column);
        const QString key = readKey(kind, id, column);
        // Tested by presence and not by content: an empty text may be the remembered answer for a
        // row that is missing, and must not be read again.
        const auto known = read_.constFind(key);
        if (known != read_.constEnd())
            return *known;
        // Column and table are put into the statement as text, so they must come from code and the
        // record kinds; only the id is bound.
        const auto value = h_.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(column, kind.table), {id});
        return read_[key] = value && value->text() ? *value->text() : QString();
    }

    // The actor's name and a list's title, which nearly every entry names,
    // in one statement where the change wrote neither.
    void readNames(const QString& actorId, const QString& listId)
    {
        const RecordKind& users = RecordKinds::user();
        const RecordKind& lists = RecordKinds::list();
        // If either id is empty or either row was written by the change, nothing is read ahead,
        // and text() gets each name by itself when asked.
        if (actorId.isEmpty() || listId.isEmpty() || writtenFields(users, actorId) || writtenFields(lists, listId))
            return;
        // The outer SELECT has no FROM, so it gives one row even when the user or the list is
        // missing; that column is then NULL and is remembered as empty.
        const auto row = h_.queryOne(QStringLiteral("SELECT (SELECT name FROM %1 WHERE id = ?), (SELECT title FROM %2 WHERE id = ?)")
                                         .arg(users.table, lists.table),
            {actorId, listId});
        const auto column = [&row](int i) { return row && !row->isNull(i) ? row->text(i) : QString(); };
        // These are the same keys text() builds, which is how its later calls find the values
        // without a query.
        read_[readKey(users, actorId, QStringLiteral("name"))] = column(0);
        read_[readKey(lists, listId, QStringLiteral("title"))] = column(1);
    }

    // Rows read in an earlier part may have changed between its transaction and this one.
    void forgetReads() { read_.clear(); }

    std::int64_t comments(const QString& taskId)
    {
        // A to-do made by this change has only the comments made with it.
        if (newTasks_.contains(taskId) && !commented_.contains(taskId))
            return 0;
        // Counts the comments stored before as well as those this change wrote, as its rows are
        // already in the table. An older to-do without comments that gets one in this change
        // counts 1.
        auto n = h_.scalar(QStringLiteral("SELECT COUNT(*) FROM comments WHERE task_id = ?"), {taskId});
        return n && n->integer() ? *n->integer() : 0;
    }

private:
    // Finds the change's own copy of a row, or null if it holds none. The pointer leads into the
    // change's data, so use it at once and don't keep it.
    const JSONValue::Object* writtenFields(const RecordKind& kind, const QString& id) const
    {
        const auto written = written_.constFind(kind.type + QLatin1Char('/') + id);
        if (written == written_.constEnd())
            return nullptr;
        const StoredRow* row = change_.writtenRow(*written);
        return row ? &row->fields : nullptr;
    }

    // Held by reference: the handle and the change must outlive this object, and the Recorder that
    // owns it.
    sql::Handle& h_;
    Change& change_;
    RecordStore& store_;
    // Where each of the change's own rows sits among its written ones.
    QHash<QString, std::size_t> written_;
    // To-dos with no row before this change, and below them the to-dos whose comments it wrote. A
    // deleted comment lands there too, which costs comments() a query but not a wrong count.
    QSet<QString> newTasks_;
    QSet<QString> commented_;
    // Texts of rows the change did not write, read in this transaction.
    QHash<QString, QString> read_;

    // The column is part of the key, so two texts of the same row don't overwrite each other.
    static QString readKey(const RecordKind& kind, const QString& id, const QString& column)
    {
        return kind.table + QLatin1Char('/') + id + QLatin1Char('/') + column;
    }
};

// Rows of other kinds, such as users, still go into Surroundings, where entries can take names
// from them, but get no entry of their own.
bool isLogged(const QString& type)
{
    static const QStringList logged{QStringLiteral("task"), QStringLiteral("list"), QStringLiteral("note"),
        QStringLiteral("comment"), QStringLiteral("subtask"), QStringLiteral("file"), QStringLiteral("link")};
    return logged.contains(type);
}

namespace {

// The list of the first row from `first` on that goes into the history.
QString firstListId(Change& change, std::size_t first)
{
    QString listId;
    change.eachWrittenFrom(first, [&](std::size_t, const RecordKind& kind, const std::optional<StoredRow>& before,
                                      const std::optional<StoredRow>& after) {
        // The walk can't be stopped midway, so once a list is found the remaining rows fall
        // through here. A logged row without a list leaves listId empty and the next one is tried.
        if (!listId.isEmpty() || !isLogged(kind.type) || (!before && !after))
            return;
        const StoredRow& row = after ? *after : *before;
        listId = kind.type == QLatin1String("list") ? row.id : row.text(kListId);
    });
    return listId;
}

} // namespace

// seq gives the order in which entries were written and id is what find looks up. The three
// indexes match the conditions of ofTask and ofList.
void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE history (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
        " entity TEXT NOT NULL, entity_id TEXT NOT NULL, action TEXT NOT NULL, task_id TEXT, list_id TEXT,"
        " from_list_id TEXT, at_ms INTEGER NOT NULL, entry TEXT NOT NULL, before TEXT, after TEXT);"
        "CREATE INDEX history_task ON history (task_id);"
        "CREATE INDEX history_list ON history (list_id);"
        "CREATE INDEX history_from_list ON history (from_list_id);"));
}

// The order of the steps matters: the rows are copied with their seq, which keeps "newest first"
// true, and the old table is dropped before the new one takes its name and the index names are
// used again. NULLIF turns empty from_list_id values into NULL, which keeps them out of the
// partial index; ofList can still use it, because an equality never matches NULL.
void keepFewerPages(sql::Handle& h)
{
    // Each entry took a page of the log for the table's counter of
    // AUTOINCREMENT and one for the index of the lists it came from, which
    // nearly all entries leave empty: seq stays the rowid (a later entry is
    // always greater than every entry kept), and the index holds only the
    // entries of moved rows.
    h.executeScript(QStringLiteral(
        "CREATE TABLE history_kept (seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE,"
        " entity TEXT NOT NULL, entity_id TEXT NOT NULL, action TEXT NOT NULL, task_id TEXT, list_id TEXT,"
        " from_list_id TEXT, at_ms INTEGER NOT NULL, entry TEXT NOT NULL, before TEXT, after TEXT);"
        "INSERT INTO history_kept (seq, id, entity, entity_id, action, task_id, list_id, from_list_id, at_ms, entry, before, after)"
        " SELECT seq, id, entity, entity_id, action, task_id, list_id, NULLIF(from_list_id, ''), at_ms, entry, before, after"
        " FROM history ORDER BY seq;"
        "DROP TABLE history;"
        "ALTER TABLE history_kept RENAME TO history;"
        "CREATE INDEX history_task ON history (task_id);"
        "CREATE INDEX history_list ON history (list_id);"
        "CREATE INDEX history_from_list ON history (from_list_id) WHERE from_list_id IS NOT NULL;"));
}

void indexComments(sql::Handle& h)
{
    h.execute(QStringLiteral("CREATE INDEX comments_task ON comments (task_id)"));
}

// Starts from the first written row every time, so call it once per change; a second call would
// write the same entries again. A change written in parts needs one Recorder kept across them.
void record(sql::Handle& h, Change& change, const QString& via)
{
    Recorder(via).recordNew(h, change);
}

Recorder::Recorder(QString via) : via_(std::move(via)) {}

// Defined here because unique_ptr needs the complete Surroundings to delete it, and the header
// only declares that class.
Recorder::~Recorder() = default;

void Recorder::recordNew(sql::Handle& h, Change& change)
{
    // Made on the first call and bound to that call's handle and change, so later calls must pass
    // the same ones.
    if (!around_)
        around_ = std::make_unique<Surroundings>(h, change);
    // Takes the old mark and sets the new one in a single step. If the first part wrote 3 rows and
    // the second 2, the second call gets first = 3 and recorded_ = 5, and covers rows 3 and 4.
    const std::size_t first = std::exchange(recorded_, change.writtenCount());
    // Must come before readNames, which asks whether the change itself wrote the user or the list.
    around_->add(first);
    Surroundings& around = *around_;
    // Must come before readNames as well, or the names just read ahead would be thrown away.
    around.forgetReads();
    around.readNames(change.actorId(), firstListId(change, first));
    const QString& via = via_;
    const QString actor = around.text(RecordKinds::user(), change.actorId(), QStringLiteral("name"));
    const QString at = WireTime::format(change.now());
    change.eachWrittenFrom(first, [&](std::size_t i, const RecordKind& kind, const std::optional<StoredRow>& before,
                                      const std::optional<StoredRow>& after) {
        if (!isLogged(kind.type) || (!before && !after))
            return;
        const QString action = !before ? QStringLiteral("created") : !after ? QStringLiteral("deleted") : QStringLiteral("updated");
        JSONValue::Object b = fieldsOf(before);
        JSONValue::Object a = fieldsOf(after);
        const JSONValue::Array changes = fieldChanges(kind, b, a);
        // Only updates can be passed over: a created or deleted row gets its entry even if none of
        // its shown fields has a value.
        if (action == QLatin1String("updated") && changes.empty())
            return;
        // The row as it is now, or as it last was if it is deleted.
        const StoredRow& row = after ? *after : *before;
        const bool isTask = kind.type == QLatin1String("task");
        // Rows below a to-do carry its id, so ofTask finds their entries along with the to-do's
        // own. A list has no task_id and leaves this empty.
        const QString taskId = isTask ? row.id : row.text(kTaskId);
        const QString listId = kind.type == QLatin1String("list") ? row.id : row.text(kListId);
        JSONValue::Object otherTask;
        // Works for a comment deleted together with its to-do too, as the change still holds the
        // to-do's fields.
        if (!isTask)
            otherTask = around.row(RecordKinds::task(), taskId);
        const JSONValue::Object& task = isTask ? row.fields : otherTask;

        // Moves both field maps away, so `changes` has to be made before this. A revision above 1
        // on a row with no before means that it existed once, which makes "created" read as
        // "restored".
        HistoryWording::Facts facts{kind.type, action, after && after->revision > 1, std::move(b), std::move(a),
            HistoryWording::title(QStringLiteral("task"), task)};
        // For an update these become the entry's `change`, as in "title, starred"; otherwise the
        // action stands there.
        QStringList names;
        for (const JSONValue& c : changes)
            names << c.find(QStringLiteral("field"))->stringValue().value_or(QString());
        auto done = task.find(QStringLiteral("completed"));
        const QString id = UUIDv7::generate(change.now());
        // Names, titles, the sentence and the comment count are stored as they are now. Reading
        // does not work them out again, so renaming a list later leaves its old entries as they
        // were.
        const JSONValue entry = JSONValue::object({
            {QStringLiteral("id"), id},
            {QStringLiteral("entity"), kind.type},
            {QStringLiteral("entity_id"), row.id},
            {QStringLiteral("action"), action},
            {QStringLiteral("actor"), actor},
            {QStringLiteral("actor_id"), change.actorId()},
            {QStringLiteral("via"), orNull(via)},
            {QStringLiteral("text"), HistoryWording::text(facts)},
            {QStringLiteral("at"), at},
            {QStringLiteral("task_id"), orNull(taskId)},
            {QStringLiteral("list_id"), orNull(listId)},
            {QStringLiteral("title"), HistoryWording::title(kind.type, row.fields)},
            {QStringLiteral("change"), action == QLatin1String("updated") ? names.join(QStringLiteral(", ")) : action},
            {QStringLiteral("changes"), JSONValue(changes)},
            {QStringLiteral("task_title"), taskId.isEmpty() ? JSONValue() : JSONValue(facts.taskTitle)},
            {QStringLiteral("list_title"), orNull(around.text(RecordKinds::list(), listId, QStringLiteral("title")))},
            {QStringLiteral("task_done"), done != task.end() && done->second == JSONValue(true)},
            {QStringLiteral("task_comments"), JSONValue(static_cast<long long>(taskId.isEmpty() ? 0 : around.comments(taskId)))},
        });
        // A row moved between lists belongs to the history of both.
        const QString fromListId = before && after && kind.type != QLatin1String("list") ? before->text(kListId) : QString();
        // from_list_id is set only when the row came from another list. A to-do moved from A to B
        // is stored with list_id B and from_list_id A, so ofList finds it under both; one that
        // stayed in B gets NULL and takes no place in the partial index.
        h.execute(QStringLiteral("INSERT INTO history (id, entity, entity_id, action, task_id, list_id, from_list_id, at_ms,"
                                 " entry, before, after) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, kind.type, row.id, action, taskId, listId,
                fromListId.isEmpty() || fromListId == listId ? sql::Value() : sql::Value(fromListId),
                static_cast<long long>(change.now().toMSecsSinceEpoch()),
                QString::fromUtf8(entry.serialize()), jsonOrNull(before),
                after ? sql::Value(QString::fromUtf8(change.wireOf(i).serialize())) : sql::Value()});
    });
}

// Sorted by seq and not by time, because the entries of one change share the same at_ms.
std::vector<Entry> ofTask(sql::Handle& h, const QString& taskId, int limit)
{
    return select(h, QStringLiteral("task_id = ? ORDER BY seq DESC LIMIT ?"), {taskId, limit});
}

std::vector<Entry> ofList(sql::Handle& h, const QString& listId, int limit)
{
    return select(h, QStringLiteral("(list_id = ? OR from_list_id = ?) ORDER BY seq DESC LIMIT ?"), {listId, listId, limit});
}

std::vector<Entry> ofListSince(sql::Handle& h, const QString& listId, std::int64_t afterMs)
{
    // The brackets are needed: AND binds tighter than OR, so without them the time would limit
    // only the rows that left the list. An entry at exactly afterMs is not included.
    return select(h, QStringLiteral("(list_id = ? OR from_list_id = ?) AND at_ms > ? ORDER BY seq DESC"),
        {listId, listId, static_cast<long long>(afterMs)});
}

std::optional<Entry> find(sql::Handle& h, const QString& id)
{
    // id is UNIQUE, so there is one row at most.
    auto rows = select(h, QStringLiteral("id = ?"), {id});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

} // namespace tf::server::HistoryLog
