/*
 * Turns an untrusted archive into rows ready to insert and files ready to rename. read() sorts the
 * zip entries, checks the form of backup.json, lets Builder copy the owned lists and what hangs on
 * them under fresh ids, and then unpacks each kept file to a staging path. Every step may throw,
 * and the plan under construction then removes what it had staged. The caller applies rows() first
 * and calls placeBytes() afterwards.
 */
#include "server/backup/RestorePlan.h"

#include "core/model/rules/Limits.h"
#include "core/model/values/FractionalIndex.h"
#include "server/backup/ArchiveError.h"
#include "server/backup/BackupArchive.h"
#include "server/backup/ZipReader.h"
#include "server/model/IdRegistry.h"
#include "server/records/FileBlobs.h"
#include "server/records/LimitRefusal.h"
#include "server/records/RecordValues.h"
#include "server/request/ApiFailure.h"
#include "server/store/OwnerOnly.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <set>

namespace tf::server {

namespace {

const QString kId = QStringLiteral("id");
const QString kListId = QStringLiteral("list_id");
const QString kTaskId = QStringLiteral("task_id");
const QString kPosition = QStringLiteral("position");

[[noreturn]] void bad(const QString& message)
{
    throw ApiFailure::error(422, QStringLiteral("bad_backup"), message);
}

// A missing key and a value that isn't a string both give an empty text, which the callers treat
// as matching nothing.
QString text(const JSONValue::Object& o, const QString& key)
{
    auto it = o.find(key);
    return it == o.end() ? QString() : it->second.stringValue().value_or(QString());
}

// Only "backup.json" and "files/<uuid>" are read; no name ever becomes a
// path, but one that tries to climb out or hide marks a forged archive.
bool suspicious(const QString& name)
{
    // ".." counts only as a whole path segment: "files/../x" is refused, while "files/a..b" isn't
    // suspicious.
    return name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// Points into the ZipReader's own entries, so the reader must outlive it. The blobs are keyed by
// the file id the archive uses, without the folder prefix.
struct Archive {
    const ZipReader::Entry* json = nullptr;
    std::map<QString, const ZipReader::Entry*> blobs;
};

Archive entriesOf(const ZipReader& zip)
{
    Archive out;
    std::set<QString> names;
    for (const ZipReader::Entry& e : zip.entries()) {
        if (suspicious(e.name))
            bad(QStringLiteral("The backup holds an entry named \"%1\"").arg(e.name));
        // Duplicates are refused for every name, even one that would be ignored below, so no later
        // entry can replace an earlier one.
        if (!names.insert(e.name).second)
            bad(QStringLiteral("The backup holds \"%1\" twice").arg(e.name));
        if (e.name == BackupArchive::jsonName)
            out.json = &e;
        else if (e.name.startsWith(BackupArchive::filesFolder) && IdRegistry::isUuidText(e.name.mid(BackupArchive::filesFolder.size())))
            out.blobs[e.name.mid(BackupArchive::filesFolder.size())] = &e;
    }
    if (!out.json)
        bad(QStringLiteral("The backup has no backup.json"));
    return out;
}

// The export form: format, version, the user and an array of objects with
// UUID ids per record type.
JSONValue exportForm(const QByteArray& bytes)
{
    auto value = JSONValue::tryParse(bytes, 64);
    if (!value || !value->isObject())
        bad(QStringLiteral("The backup's backup.json isn't JSON"));
    const JSONValue* format = value->find(QStringLiteral("format"));
    const JSONValue* version = value->find(QStringLiteral("version"));
    const JSONValue* user = value->find(QStringLiteral("user"));
    const JSONValue* records = value->find(QStringLiteral("records"));
    if (!format || *format != JSONValue("tallyforge-export") || !version || *version != JSONValue(1) || !user
        || !user->isObject() || !IdRegistry::isUuidText(user->find(kId) ? user->find(kId)->stringValue().value_or(QString()) : QString())
        || !records || !records->isObject())
        bad(QStringLiteral("The backup's backup.json isn't an account export"));
    // Every record type is checked, including those that are never restored. rowsOf() relies on
    // this: it dereferences the array and each object without testing them again.
    for (const auto& [type, rows] : *records->objectValue()) {
        if (!rows.arrayValue())
            bad(QStringLiteral("The backup's backup.json isn't an account export"));
        for (const JSONValue& row : *rows.arrayValue()) {
            const JSONValue* id = row.find(kId);
            if (!row.isObject() || !id || !IdRegistry::isUuidText(id->stringValue().value_or(QString())))
                bad(QStringLiteral("The backup's backup.json holds a %1 without an id").arg(type));
        }
    }
    return *value;
}

std::vector<JSONValue::Object> rowsOf(const JSONValue& records, const QString& type)
{
    // A type the export doesn't hold gives no rows rather than an error.
    std::vector<JSONValue::Object> out;
    if (const JSONValue* rows = records.find(type)) {
        for (const JSONValue& row : *rows->arrayValue())
            out.push_back(*row.objectValue());
    }
    return out;
}

bool owns(const JSONValue::Object& membership, const QString& userId)
{
    return text(membership, QStringLiteral("user_id")) == userId && text(membership, QStringLiteral("role")) == QLatin1String("owner")
        && text(membership, QStringLiteral("status")) == QLatin1String("accepted");
}

// Lists the archive's user owned: by their own list membership, or, inside
// a shared folder, by their folder membership.
std::vector<JSONValue::Object> ownedLists(const JSONValue& records, const QString& userId)
{
    std::set<QString> byList, byFolder;
    for (const auto& m : rowsOf(records, QStringLiteral("list_membership")))
        if (owns(m, userId))
            byList.insert(text(m, kListId));
    for (const auto& m : rowsOf(records, QStringLiteral("folder_membership")))
        if (owns(m, userId))
            byFolder.insert(text(m, QStringLiteral("shared_folder_id")));
    std::vector<JSONValue::Object> out;
    for (auto& list : rowsOf(records, QStringLiteral("list"))) {
        const QString folder = text(list, QStringLiteral("shared_folder_id"));
        // The folder alone decides for a list inside one: an accepted owner membership of the list
        // itself doesn't bring it along when the folder belongs to someone else.
        if (folder.isEmpty() ? byList.count(text(list, kId)) > 0 : byFolder.count(folder) > 0)
            out.push_back(std::move(list));
    }
    return out;
}

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// New keys in the order of the old ones (then of ids), from "a0".
void renumber(std::vector<RestorePlan::Row*>& rows, const std::map<const RestorePlan::Row*, QString>& oldKeys)
{
    // Rows with equal old keys keep the order they came in, since the sort is stable. A row
    // without a position has an empty key and sorts first.
    std::stable_sort(rows.begin(), rows.end(), [&](const RestorePlan::Row* a, const RestorePlan::Row* b) {
        return oldKeys.at(a) < oldKeys.at(b);
    });
    std::optional<QString> key;
    for (RestorePlan::Row* row : rows) {
        // The old keys only give the order and are never reused: old keys "b", "a", "c" make the
        // second row "a0", the first the key after it, and the third the key after that.
        key = key ? FractionalIndex::keyAfter(key) : QStringLiteral("a0");
        row->fields[kPosition] = *key;
    }
}

// The to-do kinds whose rows hang on a to-do, with their per-to-do limit.
struct ChildKind {
    const char* type;
    // Names the member of Limits to compare with; null means that the kind has no limit here.
    std::int64_t Limits::*limit;
};
// Files must come before links, because a link's snapshot is kept only if its file is already in
// fileBytes. The kinds are taken in this order, which also becomes the order of the rows.
constexpr ChildKind childKinds[] = {
    {"file", &Limits::filesPerTask},
    {"subtask", &Limits::subtasksPerTask},
    {"note", &Limits::notesPerTask},
    {"comment", &Limits::commentsPerTask},
    {"link", &Limits::linksPerTask},
    {"page", nullptr},
    {"item_link", &Limits::itemLinksPerTask},
};

// Good for one build() call, which moves the rows out. The records are held by reference and must
// outlive it; newIds and fileBytes are left for the caller to collect afterwards.
class Builder {
public:
    Builder(const JSONValue& records, const QString& userId) : records_(records), userId_(userId) {}

    std::vector<RestorePlan::Row> build(const Archive& archive)
    {
        // Lists go first, then to-dos, then their children: each step finds its parent through the
        // ids the one before it recorded, and drops rows whose parent wasn't taken.
        for (auto& list : ownedLists(records_, userId_))
            listIds_.insert(add(RecordKinds::list(), list, {QStringLiteral("title")}).id);
        takeTasks();
        for (const ChildKind& child : childKinds)
            takeChildren(child, archive);
        renumberAll();
        return std::move(rows_);
    }

    std::map<QString, QString> newIds;
    std::map<QString, QString> fileBytes; // new file id -> archive file id

private:
    // Copies one archive row under a fresh id, taking the editable fields and those named in
    // extra. The ids of all kinds share newIds, so a note with the id of a to-do is refused as
    // well. The returned reference holds only until the next add(), which may move the rows.
    RestorePlan::Row& add(const RecordKind& kind, const JSONValue::Object& source, const std::vector<QString>& extra = {})
    {
        const QString oldId = text(source, kId);
        if (newIds.count(oldId))
            bad(QStringLiteral("The backup's backup.json uses the id %1 twice").arg(oldId));
        RestorePlan::Row row{&kind, freshId(), {}};
        newIds[oldId] = row.id;
        for (const FieldSpec& field : kind.fields) {
            const bool copied = field.editable || std::find(extra.begin(), extra.end(), field.name) != extra.end();
            auto it = source.find(field.name);
            if (!copied)
                continue;
            if (it != source.end())
                row.fields[field.name] = it->second;
            // A null counts as missing here. Required fields that aren't editable pass, since they
            // are filled in later or elsewhere.
            if (field.required && field.editable && (it == source.end() || it->second.isNull()))
                bad(QStringLiteral("The backup's backup.json holds a %1 without %2").arg(kind.type, field.name));
        }
        // Keyed by index, not by address, because rows_ still grows and its elements move. The
        // size before push_back is the new row's index.
        oldKeys_[rows_.size()] = text(source, kPosition);
        rows_.push_back(std::move(row));
        return rows_.back();
    }

    void takeTasks()
    {
        std::map<QString, std::int64_t> perList;
        for (const auto& task : rowsOf(records_, QStringLiteral("task"))) {
            // newIds also holds the to-dos added so far, so being found there isn't enough: the id
            // must belong to a copied list.
            auto list = newIds.find(text(task, kListId));
            if (list == newIds.end() || !listIds_.count(list->second))
                continue;
            // Only to-dos of copied lists count. With a limit of 3, the third is taken and the
            // fourth refuses the whole backup.
            if (++perList[list->second] > Limits{}.tasksPerList)
                throw LimitRefusal::full(Limits::listFullText(), Limits{}.tasksPerList);
            RestorePlan::Row& row = add(RecordKinds::task(), task, {QStringLiteral("completed_at")});
            row.fields.erase(QStringLiteral("assignee_id"));
            row.fields[kListId] = list->second;
            taskList_[row.id] = list->second;
        }
    }

    void takeChildren(const ChildKind& child, const Archive& archive)
    {
        const RecordKind& kind = *RecordKinds::byType(QString::fromLatin1(child.type));
        const bool isFile = kind.type == QLatin1String("file");
        const bool isItemLink = kind.type == QLatin1String("item_link");
        std::map<QString, std::int64_t> perTask;
        for (const auto& source : rowsOf(records_, kind.type)) {
            // An unknown id maps to an empty text, which is never a key of taskList_, so rows of
            // to-dos left behind drop out here.
            const QString task = mapped(text(source, kTaskId));
            if (!taskList_.count(task))
                continue;
            QString other;
            if (isItemLink) {
                // A link to a to-do outside the copy would lead out of it.
                other = mapped(text(source, QStringLiteral("other_task_id")));
                if (!taskList_.count(other))
                    continue;
            }
            // A file record without its bytes is left out rather than refused; a link that showed
            // it then gets a null snapshot below.
            if (isFile && !archive.blobs.count(text(source, kId)))
                continue;
            // The recorded size must equal the size of the zip entry, so the restored record can't
            // disagree with the bytes staged for it.
            if (isFile && (!source.count(QStringLiteral("byte_size"))
                || source.at(QStringLiteral("byte_size")).intValue() != static_cast<std::int64_t>(archive.blobs.at(text(source, kId))->size)))
                bad(QStringLiteral("The bytes of a file in the backup have the wrong size"));
            // Counted after the skips above, so rows that aren't copied don't use up the to-do's
            // limit.
            if (child.limit && ++perTask[task] > Limits{}.*child.limit)
                throw LimitRefusal::full(Limits::taskFullText(), Limits{}.*child.limit);
            RestorePlan::Row& row = add(kind, source, extrasOf(kind));
            row.fields[kTaskId] = task;
            // The list comes from the copied to-do, not from the archive's row, so a child can't
            // end up in a different list than its to-do.
            row.fields[kListId] = taskList_[task];
            if (isItemLink) {
                row.fields[QStringLiteral("other_task_id")] = other;
                row.fields[QStringLiteral("other_list_id")] = taskList_[other];
            }
            if (isFile) {
                row.fields[QStringLiteral("state")] = QStringLiteral("ready");
                fileBytes[row.id] = text(source, kId);
            }
            if (kind.type == QLatin1String("link")) {
                const QString snapshot = mapped(text(source, QStringLiteral("snapshot_file_id")));
                // An id may map to a row of another kind; asking fileBytes makes sure that the
                // snapshot is a file of this copy.
                row.fields[QStringLiteral("snapshot_file_id")] = fileBytes.count(snapshot) ? JSONValue(snapshot) : JSONValue();
            }
        }
    }

    static std::vector<QString> extrasOf(const RecordKind& kind)
    {
        if (kind.type == QLatin1String("file"))
            return {QStringLiteral("content_type"), QStringLiteral("byte_size")};
        if (kind.type == QLatin1String("comment"))
            return {QStringLiteral("author_id"), QStringLiteral("edited_at")};
        return {};
    }

    // Lists keep their old keys for the writer's sidebar order; to-dos
    // within their list, subtasks and links within their to-do get new ones.
    void renumberAll()
    {
        // Addresses of rows are taken only now that no more are added. Each pair of kind and
        // parent is a sequence of its own, so the subtasks of two to-dos both start at "a0".
        std::map<std::pair<QString, QString>, std::vector<RestorePlan::Row*>> groups;
        std::map<const RestorePlan::Row*, QString> keys;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            RestorePlan::Row& row = rows_[i];
            if (!row.kind->field(kPosition) || row.kind == &RecordKinds::list())
                continue;
            const QString parent = row.kind == &RecordKinds::task() ? text(row.fields, kListId) : text(row.fields, kTaskId);
            groups[{row.kind->type, parent}].push_back(&row);
            keys[&row] = oldKeys_[i];
        }
        for (auto& [group, members] : groups)
            renumber(members, keys);
        // Runs last, so that the values checked are the final ones, with new parents and order
        // keys in place.
        for (RestorePlan::Row& row : rows_)
            checkValues(row);
    }

    static void checkValues(RestorePlan::Row& row)
    {
        try {
            // The failure is replaced so that the client hears of a bad backup and not of a single
            // field in a request it never made.
            RecordValues::check(*row.kind, row.fields);
        } catch (const ApiFailure&) {
            bad(QStringLiteral("The backup's backup.json holds a %1 the server can't take").arg(row.kind->type));
        }
    }

    QString mapped(const QString& oldId) const
    {
        auto it = newIds.find(oldId);
        return it == newIds.end() ? QString() : it->second;
    }

    const JSONValue& records_;
    QString userId_;
    std::vector<RestorePlan::Row> rows_;
    std::map<std::size_t, QString> oldKeys_;
    std::map<QString, QString> taskList_; // new to-do id -> new list id
    std::set<QString> listIds_;
};

} // namespace

RestorePlan::RestorePlan(RestorePlan&&) noexcept = default;
RestorePlan& RestorePlan::operator=(RestorePlan&& other) noexcept
{
    // The files staged here are deleted before the other plan's are taken over. Clearing the
    // other's list keeps its destructor from deleting files that now belong to this plan.
    if (this != &other) {
        removeStaged();
        rows_ = std::move(other.rows_);
        newIds_ = std::move(other.newIds_);
        staged_ = std::move(other.staged_);
        other.staged_.clear();
    }
    return *this;
}

RestorePlan::~RestorePlan()
{
    removeStaged();
}

void RestorePlan::removeStaged()
{
    // Removing a path that no longer exists merely fails, so files already moved into place are
    // unaffected.
    for (const Staged& s : staged_)
        QFile::remove(s.staging);
    staged_.clear();
}

RestorePlan RestorePlan::read(QIODevice& archive, const QString& dataDir)
{
    // Declared outside the try block, so a throw from any step below destroys it and removes the
    // files staged so far.
    RestorePlan plan;
    try {
        const ZipReader zip(archive);
        const Archive entries = entriesOf(zip);
        // Shared by all extracted entries: a backup.json of 100 MiB leaves 16284 MiB of the 16 GiB
        // for the files.
        std::uint64_t budget = maxTotalBytes;
        QByteArray json;
        QBuffer jsonOut(&json);
        jsonOut.open(QIODevice::WriteOnly);
        zip.extract(*entries.json, jsonOut, maxJsonBytes);
        budget -= entries.json->size;
        const JSONValue exported = exportForm(json);
        // The raw text can be as large as maxJsonBytes, so it is dropped before the rows are
        // built.
        json.clear();

        Builder builder(*exported.find(QStringLiteral("records")), text(*exported.find(QStringLiteral("user"))->objectValue(), kId));
        plan.rows_ = builder.build(entries);
        plan.newIds_ = std::move(builder.newIds);
        for (const auto& [newId, oldId] : builder.fileBytes) {
            const ZipReader::Entry& entry = *entries.blobs.at(oldId);
            const QString target = FileBlobs::path(dataDir, newId);
            // Staging in the target's own folder keeps the later move a plain rename, with no
            // bytes to copy.
            const Staged staged{target + QStringLiteral(".restoring"), target};
            QDir().mkpath(QFileInfo(target).absolutePath());
            OwnerOnly::folder(QFileInfo(target).absolutePath());
            QFile out(staged.staging);
            if (!out.open(QIODevice::WriteOnly))
                throw ArchiveError(QStringLiteral("cannot stage a file's bytes: %1").arg(out.errorString()));
            // Recorded once the file exists but before it is filled, so a failed extraction leaves
            // no partial file behind.
            plan.staged_.push_back(staged);
            // Compared before subtracting, because the budget is unsigned and would wrap round to
            // a huge value.
            if (entry.size > budget)
                bad(QStringLiteral("The backup inflates past what the server takes"));
            budget -= entry.size;
            zip.extract(entry, out, static_cast<std::uint64_t>(RecordValues::maxFileBytes));
        }
    } catch (const ArchiveError& e) {
        bad(QStringLiteral("The backup isn't a sound archive: %1").arg(e.message()));
    }
    return plan;
}

QStringList RestorePlan::placeBytes()
{
    QStringList failed;
    for (const Staged& s : staged_) {
        // The rename doesn't overwrite: an existing target makes it fail and lands in the returned
        // list. One failure doesn't stop the others.
        if (QFile::rename(s.staging, s.target))
            OwnerOnly::file(s.target);
        else
            failed << s.target;
    }
    // Deletes what couldn't be moved and empties the list, so a second call, or the destructor,
    // finds nothing to do.
    removeStaged();
    return failed;
}

RestorePlan::Counts RestorePlan::counts() const
{
    Counts c;
    for (const Row& row : rows_) {
        const QString& t = row.kind->type;
        // Each comparison adds 0 or 1. Links, pages and item links are part of the rows but have
        // no count.
        c.lists += t == QLatin1String("list");
        c.tasks += t == QLatin1String("task");
        c.subtasks += t == QLatin1String("subtask");
        c.notes += t == QLatin1String("note");
        c.comments += t == QLatin1String("comment");
        c.files += t == QLatin1String("file");
    }
    return c;
}

} // namespace tf::server
