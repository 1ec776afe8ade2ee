/*
 * Turns the items that other programs left in the shared inbox into to-dos, with their links,
 * notes and snapshots. importShared takes the pending items one by one, and importItem carries
 * each through fixed steps, removing it from the inbox only at the end. A run may stop at any
 * point, so each step first looks at what the store already holds and skips or undoes what an
 * earlier run did. describeLinks is a separate pass over the finished to-dos that fills in link
 * details from the pages.
 */
#include "core/handoff/ImportShared.h"

#include "core/handoff/HandoffFiles.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/values/Text.h"
#include "core/model/values/UUIDv7.h"
#include "core/net/UserFacingError.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/error/TfError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace tf {
namespace {

// Returns an id, not a time: UUIDv7 text made from the current moment. Such ids begin with their
// creation time, so later ones sort after earlier ones.
QString now()
{
    return UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

// The item's list when it is in the database; none when the item must wait.
std::optional<QString> targetList(SyncEngine& engine, const SharedInbox::Item& item, const QString& into)
{
    if (!item.listID)
        return into;
    if (engine.store().read([&](sql::Handle& h) { return Store::find<ListRecord>(*item.listID, h).has_value(); }))
        return item.listID;
    // The named list isn't in the database. With `into` L1, an item for L9 without a user id
    // waits, while one with a user id goes to L1.
    if (*item.listID != into && !item.userID)
        return std::nullopt;
    return into;
}

TaskRecord makeTask(SyncEngine& engine, const SharedInbox::Item& item, const QString& listID)
{
    TaskEdits::NewTask options;
    // The to-do takes the item's own id. That is how importItem finds it again on a later run
    // instead of making a second one.
    options.id = item.id;
    options.atTop = true;
    return engine.store().write(
        [&](sql::Handle& h) { return engine.tasks().createTaskImpl(listID, item.title, options, true, h); });
}

// A hand-sorted list names every to-do it has placed, so one it does not
// name was made by a run that stopped before placing it.
void placeAfterStarred(SyncEngine& engine, const TaskRecord& task)
{
    const auto order = engine.store().preference(task.listID);
    if (order && order->manualOrder.contains(task.id))
        return;
    engine.order().placeNewTaskAfterStarred(task);
}

// A web address turns the to-do itself into a link; any other scheme, such as mailto, becomes a
// link row under it. Both ways do nothing when an earlier run got this far. It returns the to-do
// as read again from the store, since the caller's copy is out of date after the change.
TaskRecord addLink(SyncEngine& engine, const SharedInbox::Item& item, TaskRecord task)
{
    const auto url = item.link();
    if (!url)
        return task;
    const QString scheme = Text::lowercased(QUrl(*url).scheme());
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
        if (task.kind() != TaskRecord::Kind::link) {
            engine.tasks().updateTask(task.id, [url](TaskRecord& t) {
                t.kindValue = TaskRecord::rawValue(TaskRecord::Kind::link);
                t.url = *url;
            });
        }
        return engine.tasks().existingTask(task.id);
    }
    // Runs before writeNote, so a row found here comes from an earlier run and not from the note
    // of this one.
    if (!engine.store().links(task.id).empty())
        return task;
    const auto fact = [](const std::optional<QString>& text) { return Text::trimmedNonEmpty(text); };
    LinkEdits::NewLink facts;
    facts.title = fact(item.linkTitle);
    facts.description = fact(item.linkDescription);
    facts.imageURL = fact(item.imageURL);
    facts.siteName = fact(item.siteName);
    engine.links().addLink(task.id, Text::trimmed(*url), facts, now());
    return engine.tasks().existingTask(task.id);
}

// The ids of a to-do's subtasks and links at one moment. Comparing two of these tells which rows a
// note added.
struct Rows {
    QStringList subtasks;
    QStringList links;
};

Rows rowsOf(SyncEngine& engine, const QString& taskID)
{
    Rows rows;
    for (const auto& subtask : engine.store().subtasks(taskID))
        rows.subtasks.append(subtask.id);
    for (const auto& link : engine.store().links(taskID))
        rows.links.append(link.id);
    return rows;
}

// Deletes the rows made since `before`.
void removeRowsSince(SyncEngine& engine, const QString& taskID, const Rows& before)
{
    // The ids are collected in full before the first delete. Inside this function the name hides
    // the function now().
    const Rows now = rowsOf(engine, taskID);
    for (const auto& id : now.subtasks) {
        if (!before.subtasks.contains(id))
            engine.subtasks().deleteSubtask(id);
    }
    for (const auto& id : now.links) {
        if (!before.links.contains(id))
            engine.links().deleteLink(id);
    }
}

// Takes back the rows made since `before`; false, and logged, when that
// fails, as the caller reports the failure that led here.
bool takeBackRows(SyncEngine& engine, const QString& taskID, const Rows& before)
{
    try {
        removeRowsSince(engine, taskID, before);
        return true;
    } catch (const TfError& error) {
        engine.log([&] { return QStringLiteral("importShared: rows of a failed note stay: ") + error.message(); });
        return false;
    }
}

// While a note is written, the store's meta keeps the rows its to-do had
// before, under this key.
QString noteMark(const QString& taskID)
{
    return QStringLiteral("import_note_rows:") + taskID;
}

QString encodeRows(const Rows& rows)
{
    const auto ids = [](const QStringList& list) {
        JSONValue::Array array;
        for (const QString& id : list)
            array.push_back(JSONValue(id));
        return JSONValue(std::move(array));
    };
    return QString::fromUtf8(JSONValue::object({{"links", ids(rows.links)}, {"subtasks", ids(rows.subtasks)}}).serialize());
}

// Reads what encodeRows wrote, so the two must use the same keys. A key that is absent reads as an
// empty list, and removeRowsSince would then delete every row of that kind. The result is filled
// by position: subtasks first, then links.
Rows decodeRows(const QString& text)
{
    const JSONValue value = JSONValue::parse(text.toUtf8());
    const auto ids = [&](const char* key) {
        QStringList list;
        const JSONValue* found = value.find(QString::fromLatin1(key));
        if (const JSONValue::Array* array = found ? found->arrayValue() : nullptr)
            for (const JSONValue& id : *array)
                list.append(id.stringValue().value_or(QString()));
        return list;
    };
    return Rows{ids("subtasks"), ids("links")};
}

// The note's subtasks and links are written before its page, each in a
// write of its own. When the page fails they are taken back; when the run
// is killed between them, the mark it left makes the next run take them
// back before it writes the note again, so nothing is doubled.
void writeNote(SyncEngine& engine, const SharedInbox::Item& item, const TaskRecord& task)
{
    const auto note = item.note();
    if (!note)
        return;
    const QString mark = noteMark(task.id);
    const bool hasPage = engine.store().read([&](sql::Handle& h) { return Store::pageOfTask(task.id, h).has_value(); });
    // The page is the last thing a note writes, so its presence means the note is done, even if
    // the run ended before it could drop the mark.
    if (hasPage) {
        engine.store().setMeta(mark, std::nullopt);
        return;
    }
    // Say the mark names s1 and the run was killed after adding s2 and s3. Those two are deleted
    // here, and `before` is then s1 again. The rows must go before `before` is read, or they would
    // count as old and stay.
    if (const std::optional<QString> left = engine.store().meta(mark))
        removeRowsSince(engine, task.id, decodeRows(*left));
    const Rows before = rowsOf(engine, task.id);
    // Stored before the first row of the note is written; a run killed earlier than this has added
    // nothing to take back.
    engine.store().setMeta(mark, encodeRows(before));
    try {
        engine.pages().writeAtEndOfPage(task.id, *note);
    } catch (const TfError&) {
        // If the rows could not be taken back, the mark stays and the next run tries again. The
        // error goes on to the caller either way, so the item is not removed from the inbox.
        if (takeBackRows(engine, task.id, before))
            engine.store().setMeta(mark, std::nullopt);
        throw;
    }
    engine.store().setMeta(mark, std::nullopt);
}

// The snapshot file inside the folder: a bare name of a regular file, never
// a path or a link that could lead elsewhere.
std::optional<QString> snapshotFile(const SharedInbox::Item& item, const QString& folder)
{
    if (!item.snapshotPath)
        return std::nullopt;
    const QString& name = *item.snapshotPath;
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || name == QStringLiteral(".")
        || name == QStringLiteral(".."))
        return std::nullopt;
    const QString path = QDir(folder).filePath(name);
    const QFileInfo info(path);
    // isFile() follows links and would accept one that points to a regular file, so links are
    // ruled out separately.
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    return path;
}

// Attaches the item's snapshot to the to-do, ties it to the first link, and deletes the source
// last. While the source exists the step can be repeated; once it is gone, a later run returns
// early.
void attachSnapshot(SyncEngine& engine, const SharedInbox::Item& item, const TaskRecord& task,
    const std::optional<QString>& base, const QString& copies)
{
    const auto folder = SharedInbox::directory(base);
    const auto source = folder ? snapshotFile(item, *folder) : std::nullopt;
    if (!source)
        return;
    // The name is the same on every run, so an attachment made earlier is found by it. Item X with
    // "page.png" gives "tf-snapshot-X-page.png".
    const QString name = QStringLiteral("tf-snapshot-") + item.id + QLatin1Char('-') + *item.snapshotPath;
    const auto files = engine.store().read([&](sql::Handle& h) { return Store::readFiles(task.id, h); });
    const auto attached = std::find_if(files.begin(), files.end(), [&](const FileRecord& f) { return f.name == name; });
    QString fileID;
    if (attached != files.end()) {
        fileID = attached->id;
    } else {
        HandoffFiles::makeFolder(copies);
        const QString copy = QDir(copies).filePath(name);
        // QFile::copy() doesn't overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(copy);
        QFile::copy(*source, copy);
        const QString type = Text::lowercased(QFileInfo(name).suffix()) == QStringLiteral("png")
            ? QStringLiteral("image/png")
            : QStringLiteral("image/jpeg");
        fileID = engine.details().attachFile(task.id, copy, type, now()).id;
    }
    auto links = engine.store().links(task.id);
    // Equal positions are decided by id, so the choice of first link doesn't depend on the order
    // the store returns.
    std::sort(links.begin(), links.end(), [](const LinkRecord& a, const LinkRecord& b) {
        return a.position != b.position ? a.position < b.position : a.id < b.id;
    });
    // A link that already has a snapshot keeps it, and a to-do without links just gets the
    // attachment.
    if (!links.empty() && !links.front().snapshotFileID) {
        engine.store().write([&](sql::Handle& h) {
            Store::queueUpdate<LinkRecord>(
                links.front().id, [&](LinkRecord& link) { link.snapshotFileID = fileID; }, engine.limits(), h);
        });
    }
    QFile::remove(*source);
}

// Brings in one item, or returns none when it has to wait for its list. The order matters: the
// link comes before the note, so the link's row counts as older than the note and isn't taken back
// with it, and before the snapshot, which is tied to a link. Removal comes last, so an error in
// any step leaves the item for another run, which picks up the to-do already made.
std::optional<TaskRecord> importItem(SyncEngine& engine, const SharedInbox::Item& item, const QString& into,
    const std::optional<QString>& base, const QString& copies)
{
    auto task = engine.store().read([&](sql::Handle& h) { return Store::find<TaskRecord>(item.id, h); });
    if (!task) {
        const auto list = targetList(engine, item, into);
        if (!list)
            return std::nullopt;
        task = makeTask(engine, item, *list);
    }
    placeAfterStarred(engine, *task);
    task = addLink(engine, item, *task);
    writeNote(engine, item, *task);
    attachSnapshot(engine, item, *task, base, copies);
    SharedInbox::remove(item, base);
    return task;
}

} // namespace

ImportResult importShared(SyncEngine& engine, const QString& into, const std::optional<QString>& base,
    const QString& copies)
{
    ImportResult result;
    for (const auto& item : SharedInbox::pendingFor(engine.userID(), base)) {
        // An id that is not UUID text could name files outside the folder.
        if (!item.hasFileSafeID())
            continue;
        // One item's TfError is recorded and the loop goes on with the next. An item that has to
        // wait appears in neither list of the result.
        try {
            if (auto task = importItem(engine, item, into, base, copies))
                result.tasks.push_back(std::move(*task));
        } catch (const TfError& error) {
            result.failures.push_back({item.id, error.message(), UserFacingError::words(error)});
        }
    }
    return result;
}

// Takes the to-dos by value, because the coroutine outlives the call that started it and a
// reference could dangle across a wait. The engine is a plain reference and must live until the
// task ends.
QCoro::Task<void> describeLinks(SyncEngine& engine, std::vector<TaskRecord> tasks)
{
    for (const auto& task : tasks) {
        std::vector<LinkRecord> links;
        try {
            links = engine.store().links(task.id);
        } catch (const TfError& error) {
            const QString message = QString::fromUtf8(error.what());
            engine.log([&] { return QStringLiteral("describeLinks: ") + message; });
            // A to-do whose links can't be read is logged and skipped, so the others still get
            // their details.
            continue;
        }
        for (const auto& link : links) {
            // Links that already have both a title and a description cause no page request; one
            // missing either is asked for. They are handled one after another, not all at once.
            if (!link.title || !link.description)
                co_await engine.describeFromPage(link.id);
        }
    }
}

} // namespace tf
