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
#include "core/store/IDArray.h"
#include "core/store/ListSort.h"
#include "core/store/Pending.h"
#include "core/store/QueueMembers.h"
#include "core/store/ReminderTarget.h"
#include "core/store/RowCoding.h"
#include "core/store/SearchMerge.h"
#include "core/store/SentCreate.h"
#include "core/store/ServerChildren.h"
#include "core/store/SidebarItem.h"
#include "core/store/StarPlacement.h"
#include "core/store/FlushFailureFeed.h"
#include "core/store/StoreChangeFeed.h"
#include "core/store/StoreObserver.h"
#include "core/store/UndoEntry.h"
#include "platform/sql/Database.h"
#include "platform/sql/Migrator.h"

#include <QDateTime>
#include <QHash>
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
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace tf {

namespace testing {
struct StoreTestAccess;
}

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
    auto read(F&& fn) const
    {
        return db_.read(std::forward<F>(fn));
    }
    // A read for a worker (sql::Database::readApart): the window's reads
    // and writes never wait for it, however long it takes.
    template <typename F>
    auto readApart(F&& fn) const
    {
        return db_.readApart(std::forward<F>(fn));
    }
    // A write of what only this device holds (the user's edits, the queue):
    // it survives a crash of the program once it returns, and its commit
    // reaches the disk on the log's own thread soon after (the caller never
    // waits for the disk). A failed sync is told to onFlushFailure.
    template <typename F>
    auto write(F&& fn)
    {
        return db_.writeThenFlush([&](sql::Handle& h) {
            serverWrite_ = false;
            return thenMergeSearch(fn, h);
        });
    }

    template <class R>
    std::optional<R> fetch(const QString& id) const
    {
        return read([&](sql::Handle& h) { return fetch<R>(id, h); });
    }
    template <class R>
    static std::optional<R> fetch(const QString& id, sql::Handle& h)
    {
        auto row = h.queryOne(RowCoding::selectByIDStatement<R>(), {id});
        if (!row)
            return std::nullopt;
        return RowCoding::decode<R>(*row);
    }

    // Every row of the record's table, in the database's own order.
    template <class R>
    std::vector<R> fetchAll() const
    {
        return read([](sql::Handle& h) { return fetchAll<R>(h); });
    }
    template <class R>
    static std::vector<R> fetchAll(sql::Handle& h)
    {
        return RowCoding::queryAll<R>(h, RowCoding::selectAllStatement<R>());
    }

    std::optional<QString> meta(const QString& key) const;
    static std::optional<QString> meta(const QString& key, sql::Handle& h);
    // With a value it replaces the key's value; without one it removes the key.
    void setMeta(const QString& key, const std::optional<QString>& value);
    static void setMeta(const QString& key, const std::optional<QString>& value, sql::Handle& h);
    std::optional<QString> currentUserID() const;

    std::optional<std::int64_t> revision(EntityType type, const QString& id) const;
    static std::optional<std::int64_t> revision(EntityType type, const QString& id, sql::Handle& h);

    // Blocks until the commits of every write() so far reached the disk, or
    // their sync failed.
    void waitForFlush() { db_.waitForFlush(); }
    // Adds a subscriber told, on the thread that made the store, when the
    // log's sync after a write() failed (a full disk, an I/O error): once
    // for a run of failures. The commits stay in the store, and the next
    // write() syncs again.
    Subscription onFlushFailure(std::function<void(const std::exception_ptr&)> handler);

    // Calls `handler` after each commit that changed rows, on the writing
    // thread, before that write returns; the handler must not use the store.
    StoreObserver observe(std::function<void()> handler);

    // Every synced record but the root, keyed "<wire name>/<id>", each as
    // its JSON object without "revision", "updated_at" and "body".
    using Snapshot = std::map<QString, JSONValue>;
    Snapshot snapshot() const;

    // Change queue (StorePending.cpp, StoreSentCreates.cpp, StoreQueue.cpp,
    // StoreRecordRows.cpp). Every local change of a synced record writes its
    // row, its base (its JSON before the first change the server has not
    // accepted) and its pending row in the caller's one write; the
    // `..., sql::Handle&` forms run inside that write and never open one.
    using PendingKind = tf::PendingKind;
    using Pending = tf::Pending;
    using Sent = tf::SentCreate;

    std::optional<Pending> pending(EntityType type, const QString& id) const;
    // In push order (seq).
    std::vector<Pending> allPending() const;
    bool hasPending() const;
    std::optional<JSONValue::Object> base(EntityType type, const QString& id) const;
    static std::optional<Pending> pending(EntityType type, const QString& id, sql::Handle& h);
    // Forgets the entity's pending row, base and sent create.
    static void dropPending(EntityType type, const QString& id, sql::Handle& h);
    static std::optional<JSONValue::Object> base(EntityType type, const QString& id, sql::Handle& h);
    // Replaces any base; keeping the first one is the caller's rule.
    static void saveBase(EntityType type, const QString& id, const JSONValue::Object& json, sql::Handle& h);
    // A new row gets generation 1 and the next seq; an existing one takes the
    // kind and one more generation and keeps its place.
    static void upsertPending(EntityType type, const QString& id, PendingKind kind, sql::Handle& h);

    // Records the body of a create's first send in a write of its own, or
    // inside the caller's; a later call gets that first body and generation
    // back, with `again`.
    Sent recordSentCreate(EntityType type, const QString& id, const JSONValue::Object& json, std::int64_t generation);
    static Sent recordSentCreate(EntityType type, const QString& id, const JSONValue::Object& json,
                                 std::int64_t generation, sql::Handle& h);
    static std::optional<Sent> sentCreate(EntityType type, const QString& id, sql::Handle& h);
    static void forgetSentCreate(EntityType type, const QString& id, sql::Handle& h);

    // Deletes the server accepted, by wire type and id, each with the
    // revision it went at and a number in the order noted
    // (StoreAcceptedDeletions.cpp); kept until a walk that began after them
    // confirms them, so that a restart forgets none. Only the newest `keep`
    // stay.
    static void noteAcceptedDeletion(const QString& type, const QString& id, std::int64_t revision, std::int64_t keep,
                                     sql::Handle& h);
    static std::optional<std::int64_t> acceptedDeletion(const QString& type, const QString& id, sql::Handle& h);
    // The number of the newest noted; 0 for none.
    static std::int64_t lastAcceptedDeletion(sql::Handle& h);
    static void confirmAcceptedDeletions(std::int64_t upTo, sql::Handle& h);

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
    // without a trace. A to-do leaves an undo entry; a list or shared folder
    // takes everything under it along (StoreCascade.cpp), a private folder
    // only unfiles its lists. EngineError::notFound when there is no row.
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
    QString setting(const QString& key) const;
    std::optional<QString> storedSetting(const QString& key) const;
    // Every known key with its value, plus every stored key.
    QMap<QString, QString> settings() const;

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
    std::vector<TaskRecord> smartList(SmartList list, const QString& today) const;
    std::vector<TaskRecord> agentsList(AgentScope scope) const;
    std::vector<std::pair<SmartList, std::int64_t>> visibleSmartLists(const QString& today) const;
    std::int64_t badgeCount(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    std::map<QString, std::int64_t> openCounts() const;
    std::map<QString, std::int64_t> memberCounts() const;

    // Sidebar and list queries (StoreSidebar.cpp)
    using SidebarItem = tf::SidebarItem;
    std::vector<ListRecord> lists() const;
    static std::vector<ListRecord> lists(sql::Handle& h);
    std::vector<SidebarItem> sidebar() const;
    static bool sidebarOrder(const SidebarItem& a, const SidebarItem& b);
    static bool titleOrder(const TaskRecord& a, const TaskRecord& b);
    std::optional<QString> lastSidebarPosition() const;
    std::vector<MembershipRecord> myMemberships() const;
    // The first of the user's memberships of the list, in sidebar order, that
    // is not accepted: an invitation to it.
    std::optional<MembershipRecord> myPendingMembership(const QString& listID) const;
    std::vector<FolderMembershipRecord> myFolderMemberships() const;
    std::vector<MembershipRecord> membershipsOfList(const QString& listID) const;
    std::vector<FolderMembershipRecord> membershipsOfFolder(const QString& sharedFolderID) const;
    std::vector<TaskRecord> tasks(const QString& listID) const;
    static std::vector<TaskRecord> tasks(const QString& listID, sql::Handle& h);
    // Whether the list holds more than `count` to-dos, open and done, told
    // by the index alone.
    static bool holdsMoreThan(const QString& listID, std::int64_t count, sql::Handle& h);
    // The list's first `rows` open to-dos in the order its preference sorts
    // them (a manual order's names read off its row), the very rows its
    // whole shows first, read without the whole list where a frame holds
    // that read (which sorts, and how: StoreListHeads.cpp); none otherwise.
    static std::optional<std::vector<TaskRecord>> openHead(
        const QString& listID, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h);
    // The user's preference of the list, decoded whole.
    std::optional<ListPreferenceRecord> preference(const QString& listID) const;
    static std::optional<ListPreferenceRecord> preference(const QString& listID, sql::Handle& h);
    // The same preference without its manual order, which is left unread.
    std::optional<ListSort> listSort(const QString& listID) const;
    std::vector<TaskRecord> sortedTasks(const QString& listID) const;
    QStringList people(const QString& listID) const;
    QStringList assignChoices(const QString& listID, const QStringList& ownAgents) const;

    // Subtasks, links and blocks (StoreChildren.cpp)
    struct SubtaskProgress {
        std::int64_t done = 0;
        std::int64_t total = 0;
        bool operator==(const SubtaskProgress&) const = default;
    };
    std::vector<SubtaskRecord> subtasks(const QString& taskID) const;
    static std::vector<SubtaskRecord> subtasks(const QString& taskID, sql::Handle& h);
    SubtaskProgress subtaskProgress(const QString& taskID) const;
    std::vector<LinkRecord> links(const QString& taskID) const;
    static std::vector<LinkRecord> links(const QString& taskID, sql::Handle& h);
    std::map<QString, std::int64_t> linkCounts(const QString& listID) const;
    std::vector<BlockRecord> blocks() const;
    bool isBlocked(const QString& userID) const;
    // Inside a write: none leaves the table; a list (empty too) replaces every row.
    static void replaceBlocks(const std::optional<std::vector<BlockRecord>>& blocks, sql::Handle& h);

    // Notes, comments, files, read marks and reminders of a to-do
    // (StoreDetails.cpp). Rows come in id order, which is creation order.
    std::vector<NoteRecord> notes(const QString& taskID) const;
    static std::vector<NoteRecord> readNotes(const QString& taskID, sql::Handle& h);
    std::vector<CommentRecord> comments(const QString& taskID) const;
    static std::vector<CommentRecord> readComments(const QString& taskID, sql::Handle& h);
    static std::vector<FileRecord> readFiles(const QString& taskID, sql::Handle& h);
    // The name of a to-do's first file, which tells a file item's type, read
    // alone; none without a file.
    static std::optional<QString> readFirstFileName(const QString& taskID, sql::Handle& h);
    // The first file of a to-do of kind file; none for any other kind.
    std::optional<FileRecord> ownFile(const TaskRecord& task) const;
    static std::optional<ReadMarkerRecord> readMarker(const QString& taskID, const QString& userID, sql::Handle& h);
    // Comments of others after the signed-in user's mark (ids compare as
    // plain text); 0 before any user is recorded.
    std::int64_t unreadCount(const QString& taskID) const;
    // The latest time at which someone other than the signed-in user
    // created or completed the to-do or commented on it; none when nobody
    // did. Comments count even without the to-do's row.
    std::optional<QDateTime> latestActivity(const QString& taskID) const;
    // The signed-in user's reminder of the to-do; none without a user.
    std::optional<ReminderRecord> reminder(const QString& taskID) const;
    static std::optional<ReminderRecord> readReminder(const QString& taskID, const QString& userID, sql::Handle& h);

    // Reminder notifications (StoreReminderTargets.cpp): every reminder, in
    // the table's order, with its to-do and that to-do's list, in one read.
    std::vector<ReminderTarget> reminderTargets() const;

    // Full-text search (StoreSearch.cpp)
    struct SearchHit {
        TaskRecord task;
        QString kind;    // "task", "comment", "subtask" or "page"
        QString snippet; // matched words in "[" and "]"
        bool operator==(const SearchHit&) const = default;
    };
    std::vector<SearchHit> search(const QString& query, std::int64_t limit) const;
    std::vector<TaskRecord> tagged(const QString& tag) const;
    QStringList tags() const;

    // A list as plain text (StoreListAsText.cpp): its title, then a line per
    // shown to-do with its subtasks indented under it. Titles are neither
    // escaped nor cut; an unknown list gives the empty text.
    QString listAsText(const QString& listID, bool includeCompleted) const;

private:
    // Tests tell what a read touched by its statements (testing/store/StoreTestAccess.h).
    friend struct testing::StoreTestAccess;

    static sql::Database open(const std::optional<QString>& path);
    // The list's open to-dos in their order, the first `limit` or all.
    static std::vector<StarPlacement::Item> openTasksInOrder(const QString& listID, std::optional<std::int64_t> limit,
                                                             sql::Handle& h);
    // Runs a write's closure, then the search index's merge steps that its
    // statements made due (SearchMerge), inside the same transaction.
    template <typename F>
    static std::invoke_result_t<F&, sql::Handle&> thenMergeSearch(F& fn, sql::Handle& h)
    {
        SearchMerge merge(h);
        if constexpr (std::is_void_v<std::invoke_result_t<F&, sql::Handle&>>) {
            fn(h);
            merge.afterWrite();
        } else {
            std::invoke_result_t<F&, sql::Handle&> result = fn(h);
            merge.afterWrite();
            return result;
        }
    }
    std::map<SmartList, std::int64_t> smartListCounts(const QString& today) const;

    // Made before the database, gone after it: the log's thread may tell
    // a failure until the database closes.
    std::unique_ptr<FlushFailureFeed> flushFailures_ = std::make_unique<FlushFailureFeed>();
    sql::Database db_;
    // Set by the write in progress when it saves what the server sent; read
    // by the change feed's observer inside that write's commit.
    bool serverWrite_ = false;
    std::unique_ptr<StoreChangeFeed> changeFeed_ = std::make_unique<StoreChangeFeed>();
    sql::Observation changeObservation_;

public:
    // ---- What each commit changed, for the windows ----
    // Store.cpp, StoreChangeFeed.cpp.

    // The same as write(), for a write that saves what the server sent: its
    // change notice names the server as its source. It asks for no sync of
    // its own: a machine's crash loses at most such writes since the last
    // write() was synced, as if the program had stopped before them, and the
    // next round fetches them again.
    template <typename F>
    auto writeFromServer(F&& fn)
    {
        return db_.write([&](sql::Handle& h) {
            serverWrite_ = true;
            return thenMergeSearch(fn, h);
        });
    }
    // As writeFromServer(), for one that also writes the queue's own state:
    // it is synced as write() is.
    template <typename F>
    auto writeFromServerThenFlush(F&& fn)
    {
        return db_.writeThenFlush([&](sql::Handle& h) {
            serverWrite_ = true;
            return thenMergeSearch(fn, h);
        });
    }
    // Adds a subscriber beside the others: after each commit that changed a
    // synced record, on the thread that made the store and once the write
    // has returned, it is told the changed ids and their source. One that
    // throws is reported and the others are still told.
    Subscription onChange(std::function<void(const StoreChange&)> handler);

public:
    // ---- Files waiting for their upload, and the undo log ----
    // StoreFiles.cpp, StoreUndo.cpp.

    // A to-do's files in id order (creation order).
    std::vector<FileRecord> files(const QString& taskID) const;
    // Where an attached file's bytes wait for their upload: the absolute
    // path recorded at the attach, none once uploaded or dropped.
    static std::optional<QString> localPath(const QString& fileID, sql::Handle& h);
    static void recordFileUpload(const QString& fileID, const QString& localPath, sql::Handle& h);
    static void forgetFileUpload(const QString& fileID, sql::Handle& h);

    using UndoEntry = tf::UndoEntry;
    // The newest undo entry, decoded. None when the log is empty; a malformed entry throws its JSON or
    // decoding error and stays.
    std::optional<UndoEntry> newestUndo() const;
    // The newest undo entry of one to-do (StoreUndoOf.cpp), decoded alike;
    // none when its delete left none.
    std::optional<UndoEntry> undoEntry(const QString& taskID) const;
    // The one undo-log row a query of seq, entity_id and object finds.
    static std::optional<UndoEntry> undoRow(sql::Handle& h, const QString& query, const sql::Arguments& arguments);
    // The title of the to-do the next undo brings back.
    std::optional<QString> lastUndoable() const;
    // Puts a deleted to-do back while its delete is still queued, with the
    // queued change it had before the delete, and removes the entry; false,
    // with nothing changed, once the delete has left the queue. A row with
    // the to-do's id fails the insert.
    static bool restoreLocally(const QString& taskID, std::int64_t seq, const TaskRecord& task, sql::Handle& h);
    void removeUndo(std::int64_t seq);

public:
    // ---- Rows of many to-dos at once, and item links (StoreRowReads.cpp) ----
    // The task list rebuilds every row on each change, so each kind of fact
    // is one read for all the given to-dos. Each read throws the database's
    // error.
    struct ChildRow {
        QString id;
        // The author of a comment, the maker of a subtask or link.
        std::optional<QString> by;
        bool operator==(const ChildRow&) const = default;
    };
    // A to-do's subtasks, comments or web links.
    struct Children {
        std::int64_t count = 0;
        std::int64_t completed = 0; // subtasks
        // Comments of others after the signed-in user's read mark, as
        // unreadCount counts them.
        std::int64_t unread = 0;
        // Only those of the maker asked for, in no particular order.
        std::vector<ChildRow> rows;
    };
    // One entry per given id in each, in their order (an id given twice is
    // answered twice).
    struct ChildrenOfTasks {
        std::vector<Children> subtasks;
        std::vector<Children> comments;
        std::vector<Children> links;
    };
    // The children of every given to-do in one read; the rows themselves
    // only those made by the to-do's entry in madeBy (one per id; none
    // keeps no rows).
    ChildrenOfTasks children(const IDArray& taskIDs, const std::vector<std::optional<QString>>& madeBy) const;
    // Only the comments, web links and subtasks each to-do's entry in
    // madeBy made, in a read under way: one entry per given id, in their
    // order, each in no particular order.
    static std::vector<std::vector<ChildRow>> childrenMadeBy(
        const IDArray& taskIDs, const std::vector<std::optional<QString>>& madeBy, sql::Handle& h);
    static bool isUnread(const QString& commentID, const QString& authorID, const QString& me,
                         const QString& readThroughID);
    // The plain text of each to-do's page and its first file, as
    // pageOfTask and files() find them: one entry per given id, in their
    // order, none for a to-do without one.
    std::vector<std::optional<QString>> pageTexts(const IDArray& taskIDs) const;
    std::vector<std::optional<FileRecord>> firstFiles(const IDArray& taskIDs) const;
    // Records by id, each once; no ids, no query.
    QHash<QString, ListRecord> listsByID(const QStringList& ids) const;
    QHash<QString, UserRecord> usersByID(const QStringList& ids) const;
    // Every item link made from or to the item, oldest (lowest id) first.
    std::vector<ItemLinkRecord> itemLinks(const QString& taskID) const;
    // The open items of the lists, of every kind, in the database's order.
    std::vector<TaskRecord> openTasks(const QStringList& listIDs) const;

public:
    // ---- The signed-in user (StoreMe.cpp) ----
    // The user row under meta "user_id", in two reads; none without the
    // meta value (the users table is then not read) or without the row.
    std::optional<UserRecord> me() const;

public:
    // ---- The sharing window's reads (StoreSharing.cpp) ----

    // Every membership of the list or shared folder, pending invitations
    // included, in id order; a user not held locally is named "Someone".
    // Memberships, their users and the agents' owners are three reads, so a
    // commit can land between them.
    std::vector<SharingMember> sharingMembers(const InviteTarget& target) const;
    // The given agents not yet on the target, by name, then at most `limit`
    // people the user shares another list or folder with, most recently
    // shared first, in one read. Nobody already on the target (any status),
    // no agent met in a shared list and no one without an address is offered.
    std::vector<InviteSuggestion> inviteSuggestions(const InviteTarget& target, const std::vector<UserRecord>& agents,
                                                    qsizetype limit) const;
    // The records whose id is among `ids`, each once, in the database's
    // order; no ids, no query.
    template <class R>
        requires OneOfRecords<R, UserRecord, TaskRecord>
    static std::vector<R> recordsByID(const QStringList& ids, sql::Handle& h);
    // The user ids of every membership of the target, whatever its status:
    // a pending invitation already places the person there.
    static QSet<QString> userIDsOn(const InviteTarget& target, sql::Handle& h);

    // ---- People to offer for an invitation (StorePeople.cpp) ----
    // Everyone with an accepted membership of some list or shared folder who
    // has no membership of the target in any status, without the signed-in
    // user, agents and people without an e-mail address; by name, letter
    // case ignored. The users table is not read when nobody is left.
    std::vector<UserRecord> peopleYouWorkWith(const InviteTarget& target) const;

    // ---- Shared folders for the agents pane (StoreAgentFolders.cpp) ----
    // The shared folders the user may add an agent to: accepted memberships
    // as owner, admin or editor, by title with ASCII letter case ignored, as
    // (id, title). One read.
    std::vector<std::pair<QString, QString>> foldersForAgents(const QString& me) const;
    // The id of the user's membership of the shared folder, of any status,
    // or none. One read.
    std::optional<QString> folderMembershipID(const QString& userID, const QString& folderID) const;

public:
    // ---- Statements of the local edits, the walk, the apply and the push ----
    // Each runs inside the caller's read or write and opens none, unless it
    // says otherwise; the table names come from the closed set of entity
    // types, never from input.

    // Queueing of its own (StoreQueue.cpp). Inserts the new row (an id
    // already present fails the write) and queues its create, with no limit
    // check: the caller has made its own. No base is kept.
    template <UncheckedCreatable R>
    static void queueCreateUnchecked(const R& record, sql::Handle& h);
    // Removes a membership and always queues its delete. The user's own
    // membership takes the whole list (or shared folder) along; its base is
    // written after that removal, so the queued delete keeps it.
    // EngineError::notFound when there is no row.
    template <MembershipRow R>
    static void queueMembershipDelete(const QString& id, const QString& userID, sql::Handle& h);

    // Local removal and stale marks (StoreCascade.cpp).
    static void deleteRow(EntityType type, const QString& id, sql::Handle& h);
    static void deleteBlock(const QString& id, sql::Handle& h);
    // The ids of the type's rows in the list; of the lists in the folder.
    static QStringList idsInList(EntityType type, const QString& listID, sql::Handle& h);
    static QStringList listIDsInFolder(const QString& sharedFolderID, sql::Handle& h);
    // A list and everything under it; queued deletes inside survive, other
    // queued changes of what goes are dropped, and a to-do that a queued
    // update moved in goes back to its base's list, marked stale. The list's
    // own queue entry is the caller's.
    static void deleteListLocally(const QString& listID, sql::Handle& h);
    // A shared folder, its lists (as above) and its memberships. The
    // folder's own queue entry is the caller's.
    static void deleteSharedFolderLocally(const QString& sharedFolderID, sql::Handle& h);
    // A private folder; its lists stay, back at the top of the sidebar.
    static void deletePrivateFolderLocally(const QString& privateFolderID, sql::Handle& h);
    // Marks the lists and folders, the user's memberships of them, the
    // lists' folders and the root stale (revision -1) for the next walk.
    // Both sets empty: nothing is written.
    static void markStaleLists(const std::set<QString>& lists, const std::set<QString>& folders,
                               const QString& userID, sql::Handle& h);
    static void markRootStale(sql::Handle& h);

    // What a new to-do or list is placed and counted by (StorePositions.cpp).
    // The smallest and largest key of the list's to-dos, completed ones
    // included; none in an empty list.
    static std::optional<QString> firstTaskPosition(const QString& listID, sql::Handle& h);
    static std::optional<QString> lastTaskPosition(const QString& listID, sql::Handle& h);
    // The list's open to-dos by key, then id.
    static std::vector<StarPlacement::Item> openTaskOrder(const QString& listID, sql::Handle& h);
    // The head of that order up to the first unstarred to-do other than
    // `taskID`, or all of it: what a change of that to-do's star is placed by.
    static std::vector<StarPlacement::Item> openTaskOrderHead(const QString& listID, const QString& taskID,
                                                              sql::Handle& h);
    // The largest key of the shared folder's lists.
    static std::optional<QString> lastListPosition(const QString& sharedFolderID, sql::Handle& h);
    static std::int64_t taskCount(const QString& listID, sql::Handle& h);
    static std::int64_t acceptedListCount(const QString& userID, sql::Handle& h);

    // Memberships (StoreMemberships.cpp). The user's membership of a list
    // or a shared folder; the first row when there are several.
    static std::optional<MembershipRecord> ownListMembership(const QString& listID, const QString& userID,
                                                             sql::Handle& h);
    static std::optional<FolderMembershipRecord> ownFolderMembership(const QString& sharedFolderID,
                                                                     const QString& userID, sql::Handle& h);
    // Memberships of any status count.
    static bool isFolderMember(const QString& sharedFolderID, const QString& userID, sql::Handle& h);
    static bool isListMember(const QString& listID, const QString& userID, sql::Handle& h);
    // None when the list has no local row or is in no shared folder.
    static std::optional<QString> sharedFolderID(const QString& listID, sql::Handle& h);
    // The user's memberships of one kind; every membership of one list or
    // shared folder. Both in the database's own order.
    template <MembershipRow M>
    static std::vector<M> membershipsOfUser(const QString& userID, sql::Handle& h);
    template <MembershipRow M>
    static std::vector<M> membershipsIn(const QString& parentID, sql::Handle& h);
    // Everyone some membership names, each once.
    static QStringList memberUserIDs(sql::Handle& h);
    // A setting is found by its owner and key, never by its id: every
    // device names the same setting by the same key (StoreSettingRows.cpp).
    static std::optional<SettingRecord> settingRow(const QString& userID, const QString& key, sql::Handle& h);

    // Revisions and the root (StoreRevisions.cpp).
    // A server object decoded and saved whole. With `stale` (or
    // `holdRevision`, the same flag) the row keeps its revision, a new row
    // enters at -1, and a row at least as new as the object is left alone.
    template <class R>
        requires OneOfRecords<R, TaskRecord, ListRecord, MembershipRecord, PrivateFolderRecord, ListPreferenceRecord,
                              SharedFolderRecord, FolderMembershipRecord, UserRecord>
    static void saveServerObject(const JSONValue& object, const QString& id, bool stale, sql::Handle& h);
    template <class R>
        requires OneOfRecords<R, SettingRecord, NoteRecord, CommentRecord, FileRecord, ReminderRecord,
                              ReadMarkerRecord, SubtaskRecord, ItemLinkRecord, LinkRecord, PageRecord>
    static void saveChild(const JSONValue& object, bool holdRevision, sql::Handle& h);
    static void setRevision(EntityType type, const QString& id, std::int64_t revision, sql::Handle& h);
    // Of whichever root row comes first; none without a row.
    static std::optional<QString> rootID(sql::Handle& h);
    std::optional<std::int64_t> rootRevision();
    // The list a list child's stored row names.
    static std::optional<QString> listIDOf(EntityType type, const QString& id, sql::Handle& h);

    // The walk's writes (StoreWalk.cpp); they queue nothing.
    // The newer-copy rule: skipped when a change is queued for the record
    // or the stored revision is 0 or more and at least the record's; else
    // the record is saved whole. True when it was saved.
    template <RowRecord R>
    static bool saveIfNewer(const R& record, sql::Handle& h);
    static void saveListIfNewer(const ListRecord& list, sql::Handle& h);
    static void saveSharedFolderIfNewer(const SharedFolderRecord& folder, sql::Handle& h);
    static void saveUserIfNewer(const UserRecord& user, sql::Handle& h);
    // One user-level kind brought to the server's complete list: a local
    // row the list lacks goes unless its revision is 0 or it is pending.
    template <UserLevelRecord R>
    static void reconcileUserLevel(const std::vector<R>& records, sql::Handle& h);
    // One child kind of a list: a local child the server lacks goes unless
    // pending, whatever its revision; the fetched records are saved by the
    // newer-copy rule, whichever list they name.
    template <ListChildRecord R>
    static void reconcileChildren(const ServerChildren<R>& children, const QString& listID, sql::Handle& h);
    // The same in parts, for a list saved over several writes: first the
    // local children the server lacks dropped, then the fetched records
    // saved a run at a time.
    // The drop uses the children's `unlisted` while the counts read with
    // it still stand, else reads the list afresh.
    template <ListChildRecord R>
    static void dropUnlistedChildren(const ServerChildren<R>& children, const QString& listID, sql::Handle& h);
    // What a drop would find now, with the counts that keep it true.
    static UnlistedChildren unlistedChildren(EntityType type, const QString& listID,
                                             const std::map<QString, std::int64_t>& listed, sql::Handle& h);
    template <ListChildRecord R>
    static void saveFetchedChildren(const std::vector<R>& fetched, std::size_t first, std::size_t count,
                                    sql::Handle& h);
    // New lists and folders first (existing rows are left to their own
    // walks), then the memberships by the newer-copy rule.
    static void saveMemberships(const std::vector<ListRecord>& lists, const std::vector<SharedFolderRecord>& folders,
                                const std::vector<MembershipRecord>& memberships,
                                const std::vector<FolderMembershipRecord>& folderMemberships, sql::Handle& h);
    // Other people's memberships of one list or shared folder brought to
    // the server's listing: the unlisted go (a queued change does not
    // protect them), the listed are saved by the newer-copy rule. The
    // user's own is left to the walk from the root.
    template <MembershipRow M>
    static void followMemberListing(const std::vector<M>& listed, const QString& parentID, const QString& userID,
                                    sql::Handle& h);
    // Removes the folder's local lists the server no longer lists, unless
    // kept or a change of the list is queued.
    static void pruneFolderLists(const std::vector<ListRecord>& lists, const QString& folderID,
                                 const std::set<QString>& keep, sql::Handle& h);
    // Deletes what none of the user's memberships reaches any more, sparing
    // whatever has a change of its own kind queued (StorePurge.cpp).
    static void purgeUnreachable(const QString& userID, sql::Handle& h);

    // A to-do's pages and the children they show (StorePages.cpp). A to-do
    // may hold several page rows (two devices started its page): the lowest
    // id, in byte order, is its page.
    static std::vector<PageRecord> pagesOfTask(const QString& taskID, sql::Handle& h);
    static std::optional<PageRecord> pageOfTask(const QString& taskID, sql::Handle& h);
    static QStringList tasksWithSeveralPages(sql::Handle& h);
    // In the database's own order.
    template <PageChildRecord R>
    static std::vector<R> pageChildren(const QString& taskID, sql::Handle& h);

    // The queue as the push reads it and its answers (StorePushQueue.cpp).
    // Called with the kind, type and id words of a row this system never
    // writes, which is then left out.
    using UnreadableChange = std::function<void(const QString& kind, const QString& type, const QString& id)>;
    // Every queued change in push order, in one read of its own.
    std::vector<Pending> queueInPushOrder(const UnreadableChange& skipped);
    // The queued changes of one type in push order, in one read of its own;
    // a row of an unknown kind is left out.
    std::vector<Pending> queuedOfType(EntityType type);
    // A create the server answered while a later change was queued goes on
    // as an update.
    static void requeueAsUpdate(EntityType type, const QString& id, sql::Handle& h);
    // The record's row is there and its queued change is still a create:
    // one statement, as the push asks it between an answer and the next send.
    static bool createStillQueued(EntityType type, const QString& id, sql::Handle& h);
    // After a successful delete: the entry, its base and sent create go,
    // and undo entries forget the change queued before the delete.
    static void settlePending(EntityType type, const QString& id, sql::Handle& h);
    // A create the server refused for good: when nothing changed since the
    // send the local record goes (a list with everything under it but its
    // preferences) and the answer is true; otherwise only the sent body is
    // forgotten, and a change that became a delete is dropped.
    template <StoredRecord R>
    static bool resolveRefusedCreate(const QString& id, std::int64_t sentGeneration, sql::Handle& h);
    // A file announce refused for good: the file and its queue rows go,
    // unless the file changed since the send (then only the sent body is
    // forgotten, and a newer delete is dropped).
    static void dropRefusedFileCreate(const Pending& change, std::int64_t sentGeneration, sql::Handle& h);
    // A refused confirm: the file, its upload row and its queue rows go.
    static void dropFile(const Pending& change, sql::Handle& h);
    // A refused setting create: the row and its queue rows go, unless the
    // setting changed after the send (the newer change stays; one that
    // became a delete is dropped).
    static void dropRefusedSettingCreate(const Pending& change, std::int64_t sentGeneration, const QString& id,
                                         sql::Handle& h);

public:
    // ---- What a queued change names that the server lacks (StoreReferences.cpp) ----
    // The queued creates of the records the change names (RecordReferences),
    // in the order of its fields: they must reach the server before it. A
    // create sent before names what its first body named; a delete names
    // nothing. Its own id never counts.
    static std::vector<Pending> queuedCreatesNamedBy(const Pending& change, sql::Handle& h);
    std::vector<Pending> queuedCreatesNamedBy(const Pending& change) const;
    // The same for a change whose body the caller holds: what the server is told.
    static std::vector<Pending> queuedCreatesNamedBy(const Pending& change, const JSONValue::Object& told,
                                                     sql::Handle& h);

public:
    // ---- What the MCP answers read (StoreAnswerReads.cpp) ----
    struct ChildCounts {
        std::int64_t subtasks = 0;
        std::int64_t subtasksDone = 0;
        std::int64_t comments = 0;
        std::int64_t links = 0;
        std::int64_t files = 0;
        bool operator==(const ChildCounts&) const = default;
    };
    // The children of the given to-dos, counted in four grouped queries over
    // the whole tables in one read; a to-do without children is left out.
    std::map<QString, ChildCounts> childCounts(const QSet<QString>& taskIDs) const;
    // The user's reminders in the database's own order.
    static std::vector<ReminderRecord> remindersOf(const QString& userID, sql::Handle& h);
    // Every item of the list, whatever its kind, by completion.
    struct ItemTally {
        std::int64_t open = 0;
        std::int64_t completed = 0;
    };
    ItemTally itemTally(const QString& listID) const;
    // The user's pending memberships whose list or shared folder is stored,
    // each with that row; both in the database's own order, in one read.
    struct Invitations {
        std::vector<std::pair<MembershipRecord, ListRecord>> lists;
        std::vector<std::pair<FolderMembershipRecord, SharedFolderRecord>> folders;
    };
    Invitations pendingInvitations(const QString& userID) const;
    // How many pendingInvitations gives, counted by the database.
    std::int64_t waitingInvitationCount(const QString& userID) const;

public:
    // ---- What the desktop widgets show (StoreWidgetReads.cpp) ----
    // Open items of every kind whose due day key is on or before `day`
    // (compared as text), in no particular order.
    std::vector<TaskRecord> openTasksDueBy(const QString& day) const;
    // The first open to-dos of a list (no kind word or exactly "todo") by
    // position then id, at most `limit` of them, and how many there are.
    struct OpenTodos {
        std::vector<TaskRecord> first;
        std::int64_t count = 0;
    };
    OpenTodos openTodos(const QString& listID, std::int64_t limit) const;

public:
    // ---- Row counts for the diagnostic report (StoreDiagnosticCounts.cpp) ----
    struct RowCounts {
        std::int64_t lists = 0;
        std::int64_t privateFolders = 0;
        std::int64_t sharedFolders = 0;
        std::int64_t openTasks = 0;
        std::int64_t completedTasks = 0;
        std::int64_t subtasks = 0;
        std::int64_t comments = 0;
        std::int64_t files = 0;
        bool operator==(const RowCounts&) const = default;
    };
    // All eight in one read (a null count is 0); throws the database error.
    RowCounts rowCounts() const;
    // Rows of the change queue; throws the database error.
    std::int64_t pendingCount() const;
};

} // namespace tf
