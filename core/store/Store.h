#pragma once

#include "core/model/records/BlockRecord.h"
#include "core/model/records/EntityType.h"
#include "core/model/values/InviteSuggestion.h"
#include "core/model/values/InviteTarget.h"
#include "core/model/values/JSONValue.h"
#include "core/model/rules/Limits.h"
#include "core/model/records/RecordTypes.h"
#include "core/model/values/SharingMember.h"
#include "core/model/values/SmartList.h"
#include "core/model/records/SyncRecord.h"
#include "core/store/Pending.h"
#include "core/store/QueueMembers.h"
#include "core/store/RowCoding.h"
#include "core/store/SentCreate.h"
#include "core/store/SidebarItem.h"
#include "core/store/StoreObserver.h"
#include "core/store/UndoEntry.h"
#include "platform/sql/Database.h"
#include "platform/sql/Migrator.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tf {

// The local database of one account: store.sqlite (or a private in-memory
// database), migrated when opened. Thread-safe: one connection behind one
// mutex. read/write run a closure on it; a closure uses the handle it is
// given and the static `..., sql::Handle&` forms, never read or write again.
class Store final {
public:
    // Opens the file (creating its folder) or, without a path, a private
    // in-memory database, and applies the schema steps it lacks. Throws
    // StoreError when the folder cannot be made, sql::SqlError when the file
    // is not a database, sql::MigrationError when it was made by a newer
    // version or a step failed (that step is undone).
    explicit Store(const std::optional<QString>& path);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Every schema step, in registration order.
    static sql::Migrator migrator();

    template <typename F>
    auto read(F&& fn)
    {
        return db_.read(std::forward<F>(fn));
    }
    template <typename F>
    auto write(F&& fn)
    {
        return db_.write(std::forward<F>(fn));
    }

    template <class R>
    std::optional<R> fetch(const QString& id)
    {
        return read([&](sql::Handle& h) { return fetch<R>(id, h); });
    }
    template <class R>
    static std::optional<R> fetch(const QString& id, sql::Handle& h)
    {
        auto row = h.queryOne(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(RowCoding::tableName<R>()), {id});
        if (!row)
            return std::nullopt;
        return RowCoding::decode<R>(*row);
    }

    // Every row of the record's table, in the database's own order.
    template <class R>
    std::vector<R> fetchAll()
    {
        return read([](sql::Handle& h) { return fetchAll<R>(h); });
    }
    template <class R>
    static std::vector<R> fetchAll(sql::Handle& h)
    {
        return RowCoding::queryAll<R>(h, QStringLiteral("SELECT * FROM %1").arg(RowCoding::tableName<R>()));
    }

    std::optional<QString> meta(const QString& key);
    static std::optional<QString> meta(const QString& key, sql::Handle& h);
    // With a value it replaces the key's value; without one it removes the key.
    void setMeta(const QString& key, const std::optional<QString>& value);
    static void setMeta(const QString& key, const std::optional<QString>& value, sql::Handle& h);
    std::optional<QString> currentUserID();

    std::optional<std::int64_t> revision(EntityType type, const QString& id);
    static std::optional<std::int64_t> revision(EntityType type, const QString& id, sql::Handle& h);

    // Calls `handler` after each commit that changed rows, on the writing
    // thread, before that write returns; the handler must not use the store.
    StoreObserver observe(std::function<void()> handler);

    // Every synced record but the root, keyed "<wire name>/<id>", each as
    // its JSON object without "revision", "updated_at" and "body".
    using Snapshot = std::map<QString, JSONValue>;
    Snapshot snapshot();

    // Change queue (StorePending.cpp, StoreSentCreates.cpp, StoreQueue.cpp,
    // StoreRecordRows.cpp). Every local change of a synced record writes its
    // row, its base (its JSON before the first change the server has not
    // accepted) and its pending row in the caller's one write; the
    // `..., sql::Handle&` forms run inside that write and never open one.
    using PendingKind = tf::PendingKind;
    using Pending = tf::Pending;
    using Sent = tf::SentCreate;

    std::optional<Pending> pending(EntityType type, const QString& id);
    // In push order (seq).
    std::vector<Pending> allPending();
    bool hasPending();
    std::optional<JSONValue::Object> base(EntityType type, const QString& id);
    static std::optional<Pending> pending(EntityType type, const QString& id, sql::Handle& h);
    // Forgets the entity's pending row, base and sent create.
    static void dropPending(EntityType type, const QString& id, sql::Handle& h);
    static std::optional<JSONValue::Object> base(EntityType type, const QString& id, sql::Handle& h);
    // Replaces any base; keeping the first one is the caller's rule.
    static void saveBase(EntityType type, const QString& id, const JSONValue::Object& json, sql::Handle& h);
    // A new row gets generation 1 and the next seq; an existing one takes the
    // kind and one more generation and keeps its place.
    static void upsertPending(EntityType type, const QString& id, PendingKind kind, sql::Handle& h);

    // Records the body of a create's first send in a write of its own; a
    // later call gets that first body and generation back, with `again`.
    Sent recordSentCreate(EntityType type, const QString& id, const JSONValue::Object& json, std::int64_t generation);
    static std::optional<Sent> sentCreate(EntityType type, const QString& id, sql::Handle& h);
    static void forgetSentCreate(EntityType type, const QString& id, sql::Handle& h);

    // Inserts a new record and queues its create; the limit checks run
    // first and throw EngineError::invalid.
    template <QueueCreatable R>
    static void queueCreate(const R& record, const Limits& limits, sql::Handle& h);
    // Applies `change` to the stored record, checks the limits, rewrites the
    // row and queues the change; EngineError::notFound when there is no row.
    template <QueueUpdatable R>
    static void queueUpdate(const QString& id, const std::function<void(R&)>& change, const Limits& limits,
                            sql::Handle& h);
    // The same for a to-do, stamping who assigned and completed it.
    static void queueUpdate(const QString& id, const std::function<void(TaskRecord&)>& change, const Limits& limits,
                            const QString& actingUserID, sql::Handle& h);
    // Deletes the row and queues the delete; a create never sent is dropped
    // without a trace. EngineError::notFound when there is no row.
    template <QueueDeletable R>
    static void queueDelete(const QString& id, sql::Handle& h);
    // The same with the caller's removal step in place of the row delete
    // (a list takes its contents along): the never-sent test, the first
    // base, `removeLocally`, then the create forgotten or a "delete" queued.
    template <StoredRecord R>
    static void queueDelete(const QString& id, const std::function<void(const R&)>& removeLocally, sql::Handle& h);
    // What undo restores of a deleted record: its JSON and the kind of the
    // change queued for it before the delete. Only the newest `undoDepth`
    // entries are kept.
    static constexpr int undoDepth = 20;
    static void recordUndo(EntityType type, const QString& id, const JSONValue::Object& object,
                           std::optional<PendingKind> priorPending, sql::Handle& h);

    // One record by id, or none.
    template <StoredRecord R>
    static std::optional<R> find(const QString& id, sql::Handle& h);
    // Rewrites every column of the record's row that the record has;
    // RecordNotFoundError when no row has its id.
    template <StoredRecord R>
    static void updateRow(const R& record, sql::Handle& h);
    // Makes the row with the record's id equal to the record (StoreSaveRow.cpp):
    // every column of its fields is updated, or, when no row has the id, the
    // record is inserted. Columns it has no field for keep their values (their
    // defaults on an insert). No conflict clause: a violated constraint throws.
    template <RowRecord R>
    static void saveRow(const R& record, sql::Handle& h);
    // Whether the user reaches the list through an accepted membership: of
    // the list when it is in no shared folder, else of its shared folder.
    static bool canReachList(const QString& listID, const QString& userID, sql::Handle& h);

    // Reads: settings, smart lists and counts, sidebar and list queries,
    // subtasks, links, blocks, full-text search. Each read that concerns the
    // signed-in user answers empty (or none) while meta has no "user_id".

    // Settings (StoreSettings.cpp)
    static const QMap<QString, QString>& settingDefaults();
    // The stored value, else the default, else empty text.
    QString setting(const QString& key);
    std::optional<QString> storedSetting(const QString& key);
    // Every known key with its value, plus every stored key.
    QMap<QString, QString> settings();

    // Smart lists and counts (StoreSmartLists.cpp)
    using SmartList = tf::SmartList;
    enum class AgentScope { mine, everyone };
    static const std::array<SmartList, 7>& allSmartLists();
    static QString rawValue(SmartList list);
    static std::optional<SmartList> smartListFromRawValue(QStringView raw);
    static QString title(SmartList list);
    // The due date a to-do takes on when it is put into the smart list.
    static std::optional<QString> dueDate(SmartList list, const QString& today);
    static bool holds(SmartList list, const std::optional<QString>& dueDate, bool completed, const QString& today);
    static std::vector<TaskRecord> newestCompletedFirst(std::vector<TaskRecord> tasks);
    // Day keys of the current time zone, always Gregorian.
    static QString localDate(const QDateTime& instant, std::int64_t days);
    static QString dayAfter(const QString& key);
    std::vector<TaskRecord> smartList(SmartList list, const QString& today);
    std::vector<TaskRecord> agentsList(AgentScope scope);
    std::vector<std::pair<SmartList, std::int64_t>> visibleSmartLists(const QString& today);
    std::int64_t badgeCount(const QDateTime& now = QDateTime::currentDateTimeUtc());
    std::map<QString, std::int64_t> openCounts();
    std::map<QString, std::int64_t> memberCounts();

    // Sidebar and list queries (StoreSidebar.cpp)
    using SidebarItem = tf::SidebarItem;
    std::vector<ListRecord> lists();
    static std::vector<ListRecord> lists(sql::Handle& h);
    std::vector<SidebarItem> sidebar();
    static bool sidebarOrder(const SidebarItem& a, const SidebarItem& b);
    static bool titleOrder(const TaskRecord& a, const TaskRecord& b);
    std::optional<QString> lastSidebarPosition();
    std::vector<MembershipRecord> myMemberships();
    std::vector<FolderMembershipRecord> myFolderMemberships();
    std::vector<MembershipRecord> membershipsOfList(const QString& listID);
    std::vector<FolderMembershipRecord> membershipsOfFolder(const QString& sharedFolderID);
    std::vector<TaskRecord> tasks(const QString& listID);
    static std::vector<TaskRecord> tasks(const QString& listID, sql::Handle& h);
    std::optional<ListPreferenceRecord> preference(const QString& listID);
    std::vector<TaskRecord> sortedTasks(const QString& listID);
    QStringList people(const QString& listID);
    QStringList assignChoices(const QString& listID, const QStringList& ownAgents);

    // Subtasks, links and blocks (StoreChildren.cpp)
    struct SubtaskProgress {
        std::int64_t done = 0;
        std::int64_t total = 0;
        bool operator==(const SubtaskProgress&) const = default;
    };
    std::vector<SubtaskRecord> subtasks(const QString& taskID);
    static std::vector<SubtaskRecord> subtasks(const QString& taskID, sql::Handle& h);
    SubtaskProgress subtaskProgress(const QString& taskID);
    std::vector<LinkRecord> links(const QString& taskID);
    static std::vector<LinkRecord> links(const QString& taskID, sql::Handle& h);
    std::map<QString, std::int64_t> linkCounts(const QString& listID);
    std::vector<BlockRecord> blocks();
    bool isBlocked(const QString& userID);
    // Inside a write: none leaves the table; a list (empty too) replaces every row.
    static void replaceBlocks(const std::optional<std::vector<BlockRecord>>& blocks, sql::Handle& h);

    // Notes, comments, files, read marks and reminders of a to-do
    // (StoreDetails.cpp). Rows come in id order, which is creation order.
    std::vector<NoteRecord> notes(const QString& taskID);
    static std::vector<NoteRecord> readNotes(const QString& taskID, sql::Handle& h);
    std::vector<CommentRecord> comments(const QString& taskID);
    static std::vector<CommentRecord> readComments(const QString& taskID, sql::Handle& h);
    static std::vector<FileRecord> readFiles(const QString& taskID, sql::Handle& h);
    // The first file of a to-do of kind file; none for any other kind.
    std::optional<FileRecord> ownFile(const TaskRecord& task);
    static std::optional<ReadMarkerRecord> readMarker(const QString& taskID, const QString& userID, sql::Handle& h);
    // Comments of others after the signed-in user's mark (ids compare as
    // plain text); 0 before any user is recorded.
    std::int64_t unreadCount(const QString& taskID);
    // The latest time at which someone other than the signed-in user
    // created or completed the to-do or commented on it; none when nobody
    // did. Comments count even without the to-do's row.
    std::optional<QDateTime> latestActivity(const QString& taskID);
    // The signed-in user's reminder of the to-do; none without a user.
    std::optional<ReminderRecord> reminder(const QString& taskID);
    static std::optional<ReminderRecord> readReminder(const QString& taskID, const QString& userID, sql::Handle& h);

    // Full-text search (StoreSearch.cpp)
    struct SearchHit {
        TaskRecord task;
        QString kind;    // "task", "comment", "subtask" or "page"
        QString snippet; // matched words in "[" and "]"
        bool operator==(const SearchHit&) const = default;
    };
    std::vector<SearchHit> search(const QString& query, std::int64_t limit);
    std::vector<TaskRecord> tagged(const QString& tag);
    QStringList tags();

    // A list as plain text (StoreListAsText.cpp): its title, then a line per
    // shown to-do with its subtasks indented under it. Titles are neither
    // escaped nor cut; an unknown list gives the empty text.
    QString listAsText(const QString& listID, bool includeCompleted);

private:
    static sql::Database open(const std::optional<QString>& path);
    std::map<SmartList, std::int64_t> smartListCounts(const QString& today);

    sql::Database db_;

public:
    // ---- Files waiting for their upload, and the undo log ----
    // StoreFiles.cpp, StoreUndo.cpp.

    // A to-do's files in id order (creation order).
    std::vector<FileRecord> files(const QString& taskID);
    // Where an attached file's bytes wait for their upload: the absolute
    // path recorded at the attach, none once uploaded or dropped.
    static std::optional<QString> localPath(const QString& fileID, sql::Handle& h);
    static void recordFileUpload(const QString& fileID, const QString& localPath, sql::Handle& h);
    static void forgetFileUpload(const QString& fileID, sql::Handle& h);

    using UndoEntry = tf::UndoEntry;
    // The newest undo entry, decoded. None when the log is empty; a malformed entry throws its JSON or
    // decoding error and stays.
    std::optional<UndoEntry> newestUndo();
    // The title of the to-do the next undo brings back.
    std::optional<QString> lastUndoable();
    // Puts a deleted to-do back while its delete is still queued, with the
    // queued change it had before the delete, and removes the entry; false,
    // with nothing changed, once the delete has left the queue. A row with
    // the to-do's id fails the insert.
    static bool restoreLocally(const QString& taskID, std::int64_t seq, const TaskRecord& task, sql::Handle& h);
    void removeUndo(std::int64_t seq);

public:
    // ---- The signed-in user (StoreMe.cpp) ----
    // The user row under meta "user_id", in two reads; none without the
    // meta value (the users table is then not read) or without the row.
    std::optional<UserRecord> me();

public:
    // ---- The sharing window's reads (StoreSharing.cpp) ----

    // Every membership of the list or shared folder, pending invitations
    // included, in id order; a user not held locally is named "Someone".
    // Memberships, their users and the agents' owners are three reads, so a
    // commit can land between them.
    std::vector<SharingMember> sharingMembers(const InviteTarget& target);
    // The given agents not yet on the target, by name, then at most `limit`
    // people the user shares another list or folder with, most recently
    // shared first, in one read. Nobody already on the target (any status),
    // no agent met in a shared list and no one without an address is offered.
    std::vector<InviteSuggestion> inviteSuggestions(const InviteTarget& target, const std::vector<UserRecord>& agents,
                                                    qsizetype limit);
    // The records whose id is among `ids`, each once, in the database's
    // order; no ids, no query.
    template <class R>
        requires OneOfRecords<R, UserRecord, TaskRecord>
    static std::vector<R> recordsByID(const QStringList& ids, sql::Handle& h);
    // The user ids of every membership of the target, whatever its status:
    // a pending invitation already places the person there.
    static QSet<QString> userIDsOn(const InviteTarget& target, sql::Handle& h);

    // ---- Narrow reads of whole tables (the activity's) ----
    // Every row of a table in the database's own order, reading only the
    // columns a view names: a struct with a field table over some of a
    // record's columns and that record's `entityType`. A read of every row
    // that needs a few columns of each skips decoding the rest.
    template <class View>
    static std::vector<View> fetchColumns(sql::Handle& h)
    {
        static const QString statement = QStringLiteral("SELECT %1 FROM %2")
            .arg(RowCoding::columns<View>().join(QStringLiteral(", ")), RowCoding::tableName<View>());
        return RowCoding::queryAll<View>(h, statement);
    }

    // ---- People to offer for an invitation (StorePeople.cpp) ----
    // Everyone with an accepted membership of some list or shared folder who
    // has no membership of the target in any status, without the signed-in
    // user, agents and people without an e-mail address; by name, letter
    // case ignored. The users table is not read when nobody is left.
    std::vector<UserRecord> peopleYouWorkWith(const InviteTarget& target);
};

} // namespace tf
