#pragma once

#include "core/model/values/EngineError.h"
#include "core/model/values/JSONValue.h"
#include "core/model/rules/Limits.h"
#include "core/model/records/RecordTypes.h"
#include "core/model/records/BlockRecord.h"
#include "core/model/records/ReportResult.h"
#include "core/model/values/ReportTarget.h"
#include "core/model/values/Placement.h"
#include "core/model/values/SmartList.h"
#include "core/model/records/AccountEmails.h"
#include "core/model/records/Device.h"
#include "core/model/records/SecurityEvent.h"
#include "core/model/records/InviteLink.h"
#include "core/model/values/InviteTarget.h"
#include "core/net/ApiTransport.h"
#include "core/net/PhoenixClient.h"
#include "core/net/SyncDriver.h"
#include "core/pages/NoteDocument.h"
#include "core/pages/PageBase.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageDocument.h"
#include "core/pages/PageEdit.h"
#include "core/pages/PageWriting.h"
#include "core/store/Pending.h"
#include "core/store/QueueMembers.h"
#include "core/store/SentCreate.h"
#include "core/store/UndoEntry.h"
#include "core/sync/LinkPreviewSource.h"
#include "core/sync/NetworkTurn.h"
#include "core/sync/Refusal.h"
#include "platform/clock/Clock.h"
#include "platform/sql/Handle.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace tf {

class ApiError;
class SocketTransport;
class Store;

// The records whose creates and deletes the engine queues itself.
template <class R>
concept EngineQueued = OneOfRecords<R, TaskRecord, ListRecord, PrivateFolderRecord, SharedFolderRecord>;
template <class R>
concept MembershipRow = OneOfRecords<R, MembershipRecord, FolderMembershipRecord>;

// The one object that changes shared data and the only one that talks to
// the server about changes. It lives on the main thread; its operations are
// coroutines, so a caller that waits (for the server, or for the network
// turn) lets other callers in meanwhile: local edits run while a push or a
// walk waits for the server.
//
// Created with create() and shared: the coordinator holds it as its driver
// and the live task holds it weakly. The clock must outlive it.
//
// The implementation is split by concern: SyncEngine.cpp (state, handlers,
// refusals, own memberships), SyncEngineTurn.cpp (the network turn, server
// calls, live updates held back), SyncEngineQueue.cpp (queued creates and
// deletes), SyncEngineCascade.cpp (local removal and stale marks).
class SyncEngine : public std::enable_shared_from_this<SyncEngine>, public SyncDriver {
public:
    // Declared with the model, whose limit checks throw it.
    using EngineError = tf::EngineError;

    // The user's own records fetched by one walk step.
    struct UserLevel {
        std::vector<PrivateFolderRecord> privateFolders;
        std::vector<ListPreferenceRecord> listPreferences;
        std::vector<SettingRecord> settings;
        std::vector<ReminderRecord> reminders;
        std::vector<ReadMarkerRecord> readMarkers;
        // Absent when the blocked people were not fetched.
        std::optional<std::vector<BlockRecord>> blocks;
    };

    // One kind of a list's children as the server has them: every child's
    // revision, and the records whose contents were fetched.
    template <class R>
    struct Children {
        std::map<QString, std::int64_t> serverRevisions;
        std::vector<R> fetched;
    };

    // A live change held back while the turn was taken.
    struct LiveUpdate {
        std::vector<JSONValue> objects;
        std::optional<JSONValue> revisions;
    };

    struct LiveCounts {
        std::int64_t applied = 0;
        std::int64_t walked = 0;
        friend bool operator==(const LiveCounts&, const LiveCounts&) = default;
    };

    using Logger = std::function<void(const QString&)>;
    using RefusalHandler = std::function<void(const Refusal&)>;
    using LiveChangeHandler = std::function<void()>;
    using ReminderHandler = std::function<void(const JSONValue&)>;
    // Applies one live update in place; true when it needs a walk instead.
    using LiveApplier = std::function<bool(const LiveUpdate&)>;

    // Writes the user id under meta "user_id" in one write; that write's
    // failure fails the creation.
    static std::shared_ptr<SyncEngine> create(std::shared_ptr<Store> store, std::shared_ptr<ApiTransport> transport,
                                              QString userID, Clock& clock);
    // Callers still waiting for the turn end with EngineStopped.
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    Store& store() const { return *store_; }
    const QString& userID() const { return userID_; }
    const std::shared_ptr<ApiTransport>& transport() const { return transport_; }
    Clock& clock() const { return clock_; }
    const Limits& limits() const { return limits_; }
    // A new time-ordered id for a record made now.
    QString newID() const;

    // While offline the engine uses no network: server calls throw
    // EngineError::offline, live updates are dropped. Local edits go on.
    bool isOffline() const { return isOffline_; }
    void setOffline(bool offline) { isOffline_ = offline; }

    // Each replaces the handler; an empty function removes it. Handlers are
    // called on the engine, synchronously.
    void setLogger(Logger logger) { logger_ = std::move(logger); }
    void setRefusalHandler(RefusalHandler handler) { refusalHandler_ = std::move(handler); }
    void setLiveChangeHandler(LiveChangeHandler handler) { liveChangeHandler_ = std::move(handler); }
    void setReminderHandler(ReminderHandler handler) { reminderHandler_ = std::move(handler); }
    // One line to the logger, built only when a logger is set.
    template <class Line>
    void log(Line&& line) const
    {
        if (logger_)
            logger_(std::forward<Line>(line)());
    }

    // Tells the refusal handler, once, that the server refused a setting.
    void reportRefusal(const SettingRecord& setting, const ApiError& error) const;
    void reportRefusal(const Refusal& refusal) const;

    // State the push, the walk and the live updates keep.
    bool settingsOneByOne() const { return settingsOneByOne_; }
    bool walkOwed() const { return walkOwed_; }
    std::int64_t walkCount() const { return walkCount_; }
    std::int64_t syncs() const { return syncs_; }
    const std::map<QString, std::int64_t>& walkWhy() const { return walkWhy_; }
    bool listChildrenInOne() const { return listChildrenInOne_; }
    const LiveCounts& liveCounts() const { return liveCounts_; }
    const std::map<QString, std::int64_t>& liveWalkReasons() const { return liveWalkReasons_; }
    const std::set<QString>& deleting() const { return deleting_; }
    bool networkBusy() const { return turn_->busy(); }
    std::size_t networkWaiterCount() const { return turn_->waiting(); }
    const std::vector<LiveUpdate>& queuedLive() const { return queuedLive_; }

    // Walk reasons labelled "walk <reason>", so that they can stand beside
    // the live-change reasons in one tally.
    static std::vector<std::pair<QString, std::int64_t>> prefixedWalkReasons(
        const std::map<QString, std::int64_t>& reasons);

    // The network turn (SyncEngineTurn.cpp). Runs `body` as the engine's one
    // network operation: callers get the turn in the order they asked, and
    // it is released whether the body returns or throws. Makes no offline
    // test of its own: callers test isOffline() first. Not re-entrant.
    template <class Body>
    auto withNetworkLock(Body body) -> std::invoke_result_t<Body>
    {
        using T = typename std::invoke_result_t<Body>::value_type;
        return NetworkTurn::run<T>(turn_, std::function<QCoro::Task<T>()>(std::move(body)));
    }

    // One direct server request: offline, EngineError::offline before the
    // turn is asked for and nothing is sent; otherwise the request goes out
    // under the turn, which is released before the reply is answered.
    QCoro::Task<JSONValue> serverCall(QString method, QString path, JSONValue body);
    // The same, but `useReply` (the caller's local write of the reply) runs
    // still holding the turn, so that a live update that arrives meanwhile is
    // applied after that write, never overwritten by the older reply.
    template <class T>
    QCoro::Task<T> serverCallThen(QString method, QString path, JSONValue body,
                                  std::function<T(const JSONValue&)> useReply)
    {
        if (isOffline_)
            throw EngineError::offline();
        std::weak_ptr<SyncEngine> alive = weak_from_this();
        // Held in a local: GCC 12 mishandles temporaries inside a co_await.
        QCoro::Task<T> call = withNetworkLock(
            [transport = transport_, method, path, body, alive, useReply]() -> QCoro::Task<T> {
                QCoro::Task<JSONValue> request = transport->request(method, path, body);
                const JSONValue reply = co_await std::move(request);
                if (alive.expired())
                    throw EngineStopped();
                co_return useReply(reply);
            });
        co_return co_await std::move(call);
    }

    // A live update from the server: dropped while offline, held back while
    // the turn is taken (applied at its release), else applied at once.
    // True when it needs a walk.
    bool applyLive(std::vector<JSONValue> objects, std::optional<JSONValue> revisions);
    // Replaces how a live update is applied in place (tests of the turn).
    void setLiveApplier(LiveApplier applier) { liveApplier_ = std::move(applier); }

    // The signed-in user's own membership of a list or a shared folder,
    // inside the caller's read; the first row when there are several.
    std::optional<MembershipRecord> ownListMembership(const QString& listID, sql::Handle& h) const;
    std::optional<FolderMembershipRecord> ownFolderMembership(const QString& sharedFolderID, sql::Handle& h) const;

    // Queued creates and deletes of to-dos, lists and folders
    // (SyncEngineQueue.cpp), inside the caller's write, so that a failure
    // rolls back the row and its queue entry together.
    // Inserts the new row (an id already present fails the write) and
    // queues its create. No base is kept.
    template <EngineQueued R>
    static void queueCreate(const R& record, sql::Handle& h);
    // Removes the record locally and queues its delete; a create that never
    // left the device is forgotten instead. A to-do leaves an undo entry; a
    // list or shared folder takes everything under it along.
    // EngineError::notFound when there is no row.
    template <EngineQueued R>
    static void queueDelete(const QString& id, sql::Handle& h);
    // Removes a membership and always queues its delete. The user's own
    // membership takes the whole list (or shared folder) along; its base is
    // written after that removal, so the queued delete keeps it.
    template <MembershipRow R>
    static void queueMembershipDelete(const QString& id, const QString& userID, sql::Handle& h);

    // Local removal (SyncEngineCascade.cpp), inside the caller's write.
    // A list and everything under it; queued deletes inside survive, other
    // queued changes of what goes are dropped, and a to-do that a queued
    // update moved in goes back to its base's list, marked stale. The list's
    // own queue entry is the caller's.
    static void deleteListLocally(const QString& listID, sql::Handle& h);
    // A shared folder, its lists (as above) and its memberships. The
    // folder's own queue entry is the caller's.
    static void deleteSharedFolderLocally(const QString& sharedFolderID, sql::Handle& h);
    // Marks the lists and folders, the user's memberships of them, the
    // lists' folders and the root stale (revision -1) for the next walk.
    // Both sets empty: nothing is written.
    static void markStaleLists(const std::set<QString>& lists, const std::set<QString>& folders,
                               const QString& userID, sql::Handle& h);

    // ---- Local edits of lists, to-dos, memberships and folders ----
    // Each works offline and never takes the network turn: the rows and
    // their queue entries go in one write, which a failure rolls back whole.

    using Placement = tf::Placement;

    // The optional facts of a new to-do.
    struct NewTask {
        bool starred = false;
        std::optional<QString> dueDate;
        // Used unchanged when given.
        std::optional<QString> id;
        // Absent: the setting "new_todo_position" decides.
        std::optional<bool> atTop;
    };

    // Lists and to-dos (SyncEngineLists.cpp).
    // A personal list gets the user's owner membership (not queued: the
    // list's create carries it); a list in a shared folder goes after the
    // folder's last list and gets none.
    ListRecord createList(const QString& title, const std::optional<QString>& privateFolderID = std::nullopt,
                          const std::optional<QString>& sharedFolderID = std::nullopt);
    void renameList(const QString& listID, const QString& title);
    void deleteList(const QString& listID);
    // A to-do added at the top also goes below the starred ones in the
    // user's hand-sorted order; when that fails, the error reaches the
    // caller although the to-do is created and queued.
    TaskRecord createTask(const QString& listID, const QString& title, const NewTask& options);
    // The write of a new to-do with its final `atTop`, inside the caller's write.
    TaskRecord createTaskImpl(const QString& listID, const QString& title, const NewTask& options, bool atTop,
                              sql::Handle& h) const;
    // `change` runs twice (on a copy first, then on the stored row), so it
    // must be free of side effects.
    void updateTask(const QString& taskID, const std::function<void(TaskRecord&)>& change);
    // Completing stamps the time and the user; pages, links and files cannot
    // be completed, but any item can be reopened.
    void completeTask(const QString& taskID, bool done);
    // Neither the target's existence nor its room is checked; without a
    // position the to-do goes after the target's last one.
    void moveTask(const QString& taskID, const QString& listID, const std::optional<QString>& position = std::nullopt);
    void deleteTask(const QString& taskID);
    // The stored to-do, or EngineError::notFound with its id.
    TaskRecord existingTask(const QString& taskID) const;

    // Memberships and folders (SyncEngineMemberships.cpp). Titles, the
    // user's name, roles and order keys are left to the server to judge.
    void setSidebarPosition(const QString& membershipID, const QString& position);
    void acceptInvite(const QString& membershipID);
    // The user's own membership takes the list along; another member's
    // goes alone. Either way its delete is queued with its base.
    void removeMembership(const QString& membershipID);
    // The user's own display name.
    void rename(const QString& name);
    // An absent invite right stays as it was.
    void setListRole(const QString& membershipID, const QString& role, std::optional<bool> canInvite);
    void setFolderRole(const QString& membershipID, const QString& role, std::optional<bool> canInvite);
    PrivateFolderRecord createPrivateFolder(const QString& title);
    void renamePrivateFolder(const QString& folderID, const QString& title);
    // Its lists return to the top level, locally only.
    void deletePrivateFolder(const QString& folderID);
    // Files the list in the folder, or at the top level without one.
    void placeList(const QString& listID, const std::optional<QString>& privateFolderID);
    SharedFolderRecord createSharedFolder(const QString& title);
    void renameSharedFolder(const QString& folderID, const QString& title);
    void deleteSharedFolder(const QString& folderID);
    void acceptFolderInvite(const QString& membershipID);
    void removeFolderMembership(const QString& membershipID);

    // Order of to-dos (SyncEngineOrder.cpp). Siblings are (id, order key)
    // pairs in the caller's order; keys compare as plain text.
    using Sibling = std::pair<QString, QString>;
    struct Reordering {
        QString key;
        // Siblings whose colliding keys had to change, in list order.
        std::vector<Sibling> repairs;
        friend bool operator==(const Reordering&, const Reordering&) = default;
    };
    // A key after `lower` and before `upper`; colliding or out-of-order
    // neighbours give the key after `lower`.
    static QString positionBetween(const std::optional<QString>& lower, const std::optional<QString>& upper);
    // The moving item is never its own neighbour; a missing target is
    // EngineError::notFound with its id.
    static QString position(const Placement& placement, const QString& movingID, const std::vector<Sibling>& siblings);
    static std::pair<std::optional<QString>, std::optional<QString>> neighbourKeys(
        const Placement& placement, const QStringList& keys, const std::vector<Sibling>& siblings);
    // The moving item's key, repairing colliding sibling keys from left to right.
    static Reordering reorderPositions(const QString& movingID, const Placement& placement,
                                       const std::vector<Sibling>& siblings);
    // Moves in the shared order: each repair is a write of its own before
    // the to-do's, so an interrupted move leaves valid ascending keys.
    void reorderTask(const QString& taskID, const Placement& placement);
    // Moves in the user's private order, which becomes the list's sort.
    void reorderTaskPrivately(const QString& taskID, const Placement& placement);
    // Only today and tomorrow can be ordered by hand.
    void reorderInSmartList(const QString& taskID, SmartList list, const Placement& placement);
    void setSort(const QString& listID, const QString& sort);
    void writeListPreference(const QString& listID, const QString& sort, const QStringList& manualOrder);

    // Starred open to-dos on top (SyncEngineStars.cpp).
    // The shared key a star change moves the to-do to; none when it stays.
    std::optional<QString> positionForStarChange(const TaskRecord& task, bool starred) const;
    // The same rule in the user's hand-sorted order (other sorts: nothing).
    void reorderAfterStarChange(const TaskRecord& task, bool starred);
    void placeNewTaskAfterStarred(const TaskRecord& task);

    // ---- End of the local edits ----

private:
    SyncEngine(std::shared_ptr<Store> store, std::shared_ptr<ApiTransport> transport, QString userID, Clock& clock);

    // Algorithm B: hand the turn on, or drain the held live updates and
    // free it, telling the live-change handler once if one asked for a walk.
    void releaseNetworkLock();
    bool applyLiveNow(const LiveUpdate& update);

    // In declaration order, as the engine's state is listed.
    std::shared_ptr<Store> store_;
    QString userID_;
    std::shared_ptr<ApiTransport> transport_;
    Limits limits_;
    bool isOffline_ = false;
    Logger logger_;
    RefusalHandler refusalHandler_;
    bool settingsOneByOne_ = false;
    ReminderHandler reminderHandler_;
    LiveChangeHandler liveChangeHandler_;
    std::set<QString> deleting_;
    std::shared_ptr<NetworkTurn> turn_ = std::make_shared<NetworkTurn>();
    std::vector<LiveUpdate> queuedLive_;
    bool walkOwed_ = true;
    std::int64_t walkCount_ = 0;
    std::int64_t syncs_ = 0;
    std::map<QString, std::int64_t> walkWhy_;
    bool listChildrenInOne_ = true;
    LiveCounts liveCounts_;
    std::map<QString, std::int64_t> liveWalkReasons_;
    Clock& clock_;
    LiveApplier liveApplier_;

    // ---- Server objects written into the store ----
    // SyncEngineApply.cpp (apply: removal and upsert by type),
    // SyncEngineSave.cpp (the saves, the reachability reads, child objects),
    // SyncEngineStale.cpp (stale marks of announced objects).
public:
    // Merges the pages of every to-do that has more than one, inside a write.
    using DuplicatePageMerger = std::function<void(sql::Handle&)>;
    // Runs after each server page is saved in place of the duplicate-page
    // merge (PageMerges), which runs while none is set.
    void setDuplicatePageMerger(DuplicatePageMerger merger) { duplicatePageMerger_ = std::move(merger); }

    // Writes one server object inside the caller's write: removed with what
    // hangs from it when "gone" is true or "deleted_at" is set, else saved.
    // With `stale` the content is taken without a newer revision, and only
    // what the user (meta "user_id") can still reach is kept. An object with
    // no known "type" or no text "id" writes nothing. Its own queued change
    // is not looked at: callers keep such objects away.
    void apply(const JSONValue& serverObject, sql::Handle& h, bool stale) const;
    // Settings, reminders and read markers (the user's own only) and list
    // children other than to-dos. With `holdRevision`, a child of a list the
    // user does not reach is deleted locally instead of saved.
    void applyChildObject(const JSONValue& object, sql::Handle& h, bool holdRevision, const QString& userID) const;

    // Decode the object and save it whole. With `stale` (or `holdRevision`,
    // the same flag) the row keeps its revision, a new row enters at -1, and
    // a row at least as new as the object is left alone.
    template <class R>
        requires OneOfRecords<R, TaskRecord, ListRecord, MembershipRecord, PrivateFolderRecord, ListPreferenceRecord,
                              SharedFolderRecord, FolderMembershipRecord, UserRecord>
    static void saveServerObject(const JSONValue& object, const QString& id, bool stale, sql::Handle& h);
    template <class R>
        requires OneOfRecords<R, SettingRecord, NoteRecord, CommentRecord, FileRecord, ReminderRecord,
                              ReadMarkerRecord, SubtaskRecord, ItemLinkRecord, LinkRecord, PageRecord>
    static void saveChild(const JSONValue& object, bool holdRevision, sql::Handle& h);

    // Memberships of any status count.
    static bool isFolderMember(const QString& sharedFolderID, const QString& userID, sql::Handle& h);
    static bool isListMember(const QString& listID, const QString& userID, sql::Handle& h);
    // None when the list has no local row or is in no shared folder.
    static std::optional<QString> sharedFolderID(const QString& listID, sql::Handle& h);

    // Objects a reply or a live message names without enough to bring the
    // local copy up to date: each is logged, then in one write applied as
    // stale (unless a change of it is queued) and its old and new places,
    // the user's memberships of them and the root are marked stale. Does
    // not owe a walk; callers do.
    void markStale(const std::vector<JSONValue>& objects);
    // After a direct call that changed shared data: marks the reply's
    // "changes" stale and owes a walk. Offline it does nothing; a failed
    // marking is thrown and owes nothing.
    void noteChanges(const JSONValue& reply);

private:
    DuplicatePageMerger duplicatePageMerger_;

    // ---- Subtasks and links of a to-do ----
    // SyncEngineSubtasks.cpp, SyncEngineLinks.cpp. Local edits like the ones
    // above: each write holds its row and its queue entry, and rolls back
    // whole on a failure. Titles and addresses are stored trimmed.
public:
    SubtaskRecord addSubtask(const QString& taskID, const QString& title, bool completed, const Placement& placement,
                             const QString& id);
    // Written and queued even when nothing changes.
    void renameSubtask(const QString& subtaskID, const QString& title);
    void setSubtask(const QString& subtaskID, bool completed);
    void deleteSubtask(const QString& subtaskID);
    // Out-of-order siblings are renewed first, each in a write of its own.
    void reorderSubtask(const QString& subtaskID, const Placement& placement);
    // Each step is a write of its own: a later failure leaves the earlier
    // steps in place. The to-do's title and done flag pass on, nothing else.
    SubtaskRecord nestTask(const QString& taskID, const QString& parentID);
    // The new to-do goes into the parent's current list, right after it.
    TaskRecord promoteSubtask(const QString& subtaskID);

    // Gives a to-do's children that its page does not show yet their place
    // at the end of the page (SyncEnginePagesRows.cpp); writes nothing when
    // every child has its block.
    void placeAtEndOfPage(const QString& taskID);

    // The optional facts of a new link; blank texts are stored as absent.
    struct NewLink {
        std::optional<QString> title;
        std::optional<QString> description;
        std::optional<QString> imageURL;
        std::optional<QString> siteName;
        // Stored as given.
        std::optional<QString> snapshotFileID;
    };
    LinkRecord addLink(const QString& taskID, const QString& url, const NewLink& facts, const QString& id);
    // Fills only what the link lacks; a present value, even an empty one,
    // stays. Written and queued even when nothing changes.
    void describeLink(const QString& linkID, const std::optional<QString>& title,
                      const std::optional<QString>& description, const std::optional<QString>& imageURL,
                      const std::optional<QString>& siteName);
    // A blank title removes it.
    void renameLink(const QString& linkID, const QString& title);
    void reorderLink(const QString& linkID, const Placement& placement);
    void deleteLink(const QString& linkID);

    // Where describeFromPage gets a page's preview. Until one is set, no link
    // is described.
    void setLinkPreviewSource(std::shared_ptr<LinkPreviewSource> source) { linkPreviews_ = std::move(source); }
    // Fills the gaps of a web link from its page's preview. Never fails:
    // a failure is logged and leaves the link as it was.
    QCoro::Task<void> describeFromPage(QString linkID);

private:
    std::shared_ptr<LinkPreviewSource> linkPreviews_;

    // ---- End of subtasks and links ----

    // ---- The walk's writes and fetches ----
    // SyncEngineWalkWrites.cpp (the newer-copy rule, memberships, the
    // closing write), SyncEngineReconcile.cpp (user-level rows, list
    // children, one list's write), SyncEnginePurge.cpp (unreachable rows),
    // SyncEngineFetch.cpp (fetches by id, members, users, user level).
    // The writes run inside the caller's one write and queue nothing.
public:
    // The newer-copy rule: skipped when a change is queued for the record
    // or the stored revision is 0 or more and at least the record's; else
    // the record is saved whole. True when it was saved.
    template <RowRecord R>
    static bool saveIfNewer(const R& record, sql::Handle& h);
    static void saveListIfNewer(const ListRecord& list, sql::Handle& h);
    static void saveSharedFolderIfNewer(const SharedFolderRecord& folder, sql::Handle& h);
    static void saveUserIfNewer(const UserRecord& user, sql::Handle& h);

    // Removes the list or folder of each own membership the server no
    // longer has (unless its revision is 0 or a change of it is queued),
    // then applies the user-level rows when given.
    void pruneMemberships(const std::vector<MembershipRecord>& memberships,
                          const std::vector<FolderMembershipRecord>& folderMemberships,
                          const std::optional<UserLevel>& userLevel, sql::Handle& h) const;
    // New lists and folders first (existing rows are left to their own
    // walks), then the memberships by the newer-copy rule.
    static void saveMemberships(const std::vector<ListRecord>& lists, const std::vector<SharedFolderRecord>& folders,
                                const std::vector<MembershipRecord>& memberships,
                                const std::vector<FolderMembershipRecord>& folderMemberships, sql::Handle& h);
    // The walk's last write: the user's own row, the purge, then the root
    // exactly as sent, so a walk that fails earlier keeps the old root.
    void finishWalk(const UserRecord& user, const RootRecord& root, sql::Handle& h) const;

    // One user-level kind brought to the server's complete list: a local
    // row the list lacks goes unless its revision is 0 or it is pending.
    template <class R>
        requires OneOfRecords<R, PrivateFolderRecord, ListPreferenceRecord, SettingRecord, ReminderRecord,
                              ReadMarkerRecord>
    static void reconcileUserLevel(const std::vector<R>& records, sql::Handle& h);
    // One child kind of a list: a local child the server lacks goes unless
    // pending, whatever its revision; the fetched records are saved by the
    // newer-copy rule, whichever list they name.
    template <class R>
        requires OneOfRecords<R, TaskRecord, NoteRecord, CommentRecord, FileRecord, SubtaskRecord, ItemLinkRecord,
                              LinkRecord, PageRecord>
    static void reconcileChildren(const Children<R>& children, const QString& listID, sql::Handle& h);

    // The eight child kinds of one list, in the order they are written.
    struct ListChildren {
        Children<TaskRecord> tasks;
        Children<NoteRecord> notes;
        Children<CommentRecord> comments;
        Children<FileRecord> files;
        Children<SubtaskRecord> subtasks;
        Children<ItemLinkRecord> itemLinks;
        Children<LinkRecord> links;
        Children<PageRecord> pages;
    };
    // The one write that ends one list's walk: children, duplicate pages,
    // other people's memberships, and the list row last.
    void applyListWalk(const ListRecord& list, const ListChildren& children,
                       const std::vector<MembershipRecord>& members, sql::Handle& h) const;

    // Deletes what none of the user's memberships reaches any more, sparing
    // whatever has a change of its own kind queued.
    static void purgeUnreachable(const QString& userID, sql::Handle& h);

    // One GET of `path` with the ids; the reply's "objects" decoded.
    template <RowRecord R>
    QCoro::Task<std::vector<R>> fetchObjects(QString path, QStringList ids);
    // The ids in chunks of 100, all requested at once; the records in the
    // order the chunks completed. Any failing chunk fails the whole fetch.
    template <RowRecord R>
    QCoro::Task<std::vector<R>> fetchRecords(QString path, QStringList ids);
    // {"objects": the members} from the children reply when there is one,
    // else the reply of GET "/list_memberships" for the list.
    QCoro::Task<JSONValue> fetchListMembers(QString listID, std::optional<JSONValue> children);
    // Every person a membership names, fetched and stored stale (revision
    // -1) in one write; the user's own row is never written here.
    QCoro::Task<void> walkUsers();
    // The six user-level listings, requested at once and taken in order;
    // any failure fails the whole value.
    QCoro::Task<UserLevel> serverUserLevel();
    // The server's block list; none when the server has no such route.
    QCoro::Task<std::optional<std::vector<BlockRecord>>> serverBlocks();

private:
    static void applyUserLevel(const UserLevel& userLevel, sql::Handle& h);

    // ---- Pushing the change queue ----
    // SyncEnginePush.cpp (the pass and its dispatch), SyncEnginePushOne.cpp
    // (one queued change of one record type), SyncEngineReply.cpp (writing
    // a push reply into the store).
public:
    // Folds a server copy into a local row changed while its create was
    // under way, inside the reply's write.
    using MergeStep = std::function<void(sql::Handle&, const JSONValue&)>;

    // One pass over the queue as it stood at the start, in queue order; the
    // caller holds the network turn. A busy server, an unreachable one or a
    // database failure stops the pass and is thrown; the change stays
    // queued. Going offline ends the pass after the current change.
    QCoro::Task<void> pushQueued();
    // The same under its own turn; offline it returns at once.
    QCoro::Task<void> pushPending();
    // Sends one queued change of a record of type R and writes the answer.
    template <class R>
    QCoro::Task<void> push(Pending change);
    // Writes a create's or an update's reply in one write: the pushed
    // record and what the reply names, never over a row with its own
    // queued change. A reply with nothing usable stores nothing.
    void applyReply(const JSONValue& reply, const Pending& change, bool again, const MergeStep& merge);
    // The objects of one reply, inside the caller's write.
    void applyReplyChanges(const std::vector<JSONValue>& objects, const Pending& change, bool again,
                           const MergeStep& merge, sql::Handle& h) const;
    // After a successful delete: the entry, its base and sent create go,
    // and undo entries forget the change queued before the delete.
    static void settlePending(EntityType type, const QString& id, sql::Handle& h);
    // Puts the record back to its base (the last server copy) at revision
    // -1, drops its queued change and marks its list for the next walk,
    // inside the caller's write (SyncEngineRevert.cpp). With an expected
    // change, a newer queued change is left alone and the answer is false.
    // A create the server refused for good, inside the caller's write: when
    // nothing changed since the send the local record goes (a list with
    // everything under it but its preferences) and the answer is true;
    // otherwise only the sent body is forgotten, and a change that became a
    // delete is dropped.
    template <StoredRecord R>
    static bool resolveRefusedCreate(const QString& id, std::int64_t sentGeneration, sql::Handle& h);
    template <StoredRecord R>
    bool revert(const std::optional<Pending>& expected, const QString& id, sql::Handle& h) const;

private:
    // The queue in push order; a row with a type or kind this system never
    // writes is logged and skipped, so it cannot block every later pass.
    std::vector<Pending> readQueue() const;
    QCoro::Task<void> dispatch(Pending change);
    template <class R>
    QCoro::Task<void> pushCreate(Pending change);
    template <class R>
    QCoro::Task<void> pushUpdate(Pending change);
    template <class R>
    QCoro::Task<void> pushDelete(Pending change);
    // An update the server never confirmed: asks for the server's copy and
    // merges it; without one the change is reverted. True when the update
    // goes on.
    template <class R>
    QCoro::Task<bool> checkUnconfirmed(Pending change);
    // A gone or refused update: its log line, then the revert; a refusal is
    // reported once the revert happened. False when the row changed meanwhile.
    template <class R>
    bool revertAnswered(const ApiError& error, const Pending& sent);
    // A conflict: its log line, then the server's "current" copy merged
    // against the base, so that the next attempt carries its revision.
    template <class R>
    void mergeConflict(const ApiError& error, const Pending& sent);

    // ---- End of pushing the change queue ----

    // ---- Notes, comments, read marks and reminders of a to-do ----
    // SyncEngineDetails.cpp, SyncEngineReminders.cpp. Local edits like the
    // ones above; document errors pass through and write nothing.
public:
    NoteRecord addNote(const QString& taskID, const QString& text, const QString& id);
    void setNoteText(const QString& noteID, const QString& text);
    // Throws EngineError::notFound ("checklist item " and index + 1) past
    // the last line.
    void setChecklistItem(const QString& noteID, qsizetype index, bool checked);
    void deleteNote(const QString& noteID);
    // The note's document takes the text; the changes since its heads
    // before, encoded for the other editors, are returned only when the
    // queued write succeeds.
    QByteArray writeLiveNoteText(const QString& noteID, const QString& text);
    // The text is stored as given, untrimmed.
    CommentRecord addComment(const QString& taskID, const QString& text);
    void editComment(const QString& commentID, const QString& text);
    void deleteComment(const QString& commentID);
    // Moves the user's read mark to now when others did something on the
    // to-do after it; a mark whose id holds no time counts as never read.
    void markRead(const QString& taskID);

    // Reminders (SyncEngineReminders.cpp): one per user and to-do; setting
    // either kind changes that record and creates one only when none exists.
    void setReminder(const QString& taskID, const QString& remindAt, const std::optional<QString>& zone);
    // The due day moved by `dayOffset` days, at `time` ("HH:mm") in the
    // reminder's own known zone, else in `zone`.
    void setRelativeReminder(const QString& taskID, std::int64_t dayOffset, const QString& time,
                             const QString& zone);
    void clearReminder(const QString& taskID);
    // Two writes: the schedule, then the reminder; a failing second leaves
    // the first in place.
    void clearSchedule(const QString& taskID);

private:
    NoteRecord existingNote(const QString& noteID) const;
    // Writes the document into the note through one queued update.
    void queueNoteDocument(const QString& noteID, NoteDocument& document);

    // ---- End of notes, comments, read marks and reminders ----

    // ---- Blocking and reporting people ----
    // SyncEngineBlocks.cpp. Direct server calls, never queued: offline they
    // throw EngineError::offline and send nothing; the request alone holds
    // the network turn, and the local table "blocks" changes only after the
    // server has answered, in one write.
public:
    // The person's existing block comes back with no request, even at the
    // limit; otherwise the server's block is stored and returned.
    QCoro::Task<BlockRecord> block(QString userID);
    // A block the server no longer has (404) counts as removed; any other
    // failure keeps the local row.
    QCoro::Task<void> unblock(BlockRecord record);
    // The note is trimmed before it is measured and sent. A block made with
    // the report is stored; the report itself leaves nothing locally.
    QCoro::Task<ReportResult> report(ReportTarget target, QString note, bool alsoBlock);

    // ---- End of blocking and reporting people ----

    // ---- Attached files and the undo of deleted to-dos ----
    // SyncEngineFiles.cpp (attach, the file create's announce, upload and
    // confirm, download addresses and bytes), SyncEngineUndo.cpp.
public:
    // Records the file at once, "pending", with the path its bytes wait at,
    // and queues its create; the bytes go with the push. Throws
    // EngineError::notFound (the to-do), FileAccessError when the path is
    // not a readable file, EngineError::invalid when the to-do is full or
    // the file too big; nothing is written then.
    FileRecord attachFile(const QString& taskID, const QString& path, const QString& contentType, const QString& id);
    // Removes the file and queues its delete (a create never sent goes
    // without a trace), with its upload row.
    void deleteFile(const QString& fileID);
    // The queued create of a file: announce, upload of the bytes, confirm,
    // then the reply settles it. A refused announce or confirm drops the
    // attachment; a busy server, a failed upload or no connection is thrown
    // and leaves everything for the next pass. The caller holds the turn.
    QCoro::Task<void> pushFileCreate(Pending change);
    // An announce refused for good, inside the caller's write: the file and
    // its queue rows go, unless the file changed since the send (then only
    // the sent body is forgotten, and a newer delete is dropped).
    static void dropRefusedFileCreate(const Pending& change, std::int64_t sentGeneration, sql::Handle& h);
    // A refused confirm: the file, its upload row and its queue rows go.
    static void dropFile(const Pending& change, sql::Handle& h);
    // A fresh download address from the server, under the turn; offline
    // throws before waiting. A reply without an http or https "url" is
    // EngineError::notFound with the file id.
    QCoro::Task<QUrl> downloadURL(QString fileID);
    // The file's bytes at the destination, replacing what was there only
    // once the whole file has arrived.
    QCoro::Task<void> downloadFile(FileRecord file, QString destination);
    // The file's bytes, fetched through a private working folder that is
    // gone again whatever happens.
    QCoro::Task<QByteArray> fileData(FileRecord file);

    // Brings back the to-do of the newest undo entry: locally while its
    // delete is still queued, else through the server. None when the log is
    // empty. A failure keeps the entry.
    QCoro::Task<std::optional<TaskRecord>> undoDelete();

private:
    void writeAttachedFile(const FileRecord& file, const QString& localPath, sql::Handle& h) const;
    // Applies the announce's or confirm's reply as the create's answer,
    // folding the server's copy into a file edited meanwhile, then forgets
    // the upload row.
    void settleFileCreate(const JSONValue& reply, const Pending& change, const SentCreate& sent);
    // Announce, upload and confirm; a refusal is handled here and ends the
    // push quietly.
    QCoro::Task<void> sendFileCreate(Pending change, FileRecord file, QString localPath);
    bool restoreUndoLocally(const UndoEntry& entry);

    // ---- End of attached files and undo ----

    // ---- Settings ----
    // SyncEngineSettings.cpp (the local writes, found by user and key),
    // SyncEngineSettingsPush.cpp (the batch push, its merge and its refusals).
public:
    using SettingPair = std::pair<QString, QString>;

    void setSetting(const QString& key, const QString& value);
    // Every key must be one Store::settingDefaults() knows: the first unknown
    // one is EngineError::notFound, and then nothing is written.
    void setSettings(const std::vector<SettingPair>& pairs);
    // Inside the caller's write. A key's first use creates its row and
    // queues the create; the value it already has, with nothing queued,
    // writes nothing; anything else writes the row and queues it again.
    void writeSettings(const std::vector<SettingPair>& pairs, sql::Handle& h) const;
    // Stores what choosing the theme changes of the user's appearance.
    void chooseTheme(const QString& themeID);
    // True when "time_zone" was written: the zone must be one the system
    // knows and differ from the stored row (the default does not count).
    bool adoptTimeZone(const QString& zoneID);

    // The queue push's slot for settings: a delete, or every change once the
    // server lacked the batch, goes alone; otherwise every queued setting
    // create and update goes out in one request, built afresh from the
    // queue, so a change an earlier call settled is not sent again.
    QCoro::Task<void> pushSettings(Pending change);
    // A refused setting create, inside the caller's write: the row and its
    // queue rows go, unless the setting changed after the send (the newer
    // change stays; one that became a delete is dropped).
    static void dropRefusedSettingCreate(const Pending& change, std::int64_t sentGeneration, const QString& id,
                                         sql::Handle& h);
    // What a refusal of the record names: a setting its key and value, any
    // other record nothing.
    template <class R>
    static std::map<QString, QString> refusedSettings(const R& record)
    {
        if constexpr (std::is_same_v<R, SettingRecord>)
            return {{record.key, record.value}};
        else
            return {};
    }

private:
    struct SettingsItem;
    enum class SettingsOutcome { settled, sendAgain };
    std::vector<SettingsItem> settingsBatch() const;
    QCoro::Task<SettingsOutcome> sendSettings(std::vector<SettingsItem> batch);
    void applySettingsReply(const JSONValue& reply, const std::vector<SettingsItem>& batch);
    void refuseSettings(const ApiError& error, const std::vector<SettingsItem>& batch);
    QCoro::Task<void> pushEachSetting(std::vector<SettingsItem> batch);

    // ---- End of settings ----

    // ---- Server copies merged into local rows after a push ----
    // SyncEngineMerge.h (the merge of one kind, a template every push
    // instantiates), SyncEngineMerge.cpp (notes and pages). Each runs inside
    // the caller's write and leaves the queued change as it is.
public:
    // Merges a server page into the local page, inside the caller's write.
    using ServerPageMerger = std::function<void(const JSONValue& serverPage, const PageRecord& local, sql::Handle&)>;
    // Replaces the merge of the two documents (PageMerges), which runs while
    // none is set.
    void setServerPageMerger(ServerPageMerger merger) { serverPageMerger_ = std::move(merger); }
    // The merge step of a page create: runs the merger when the server value
    // is an object and the local page exists.
    void mergeServerPage(const QString& id, const JSONValue& serverPage, sql::Handle& h) const;

    // When the server value is an object and the local row exists, the row
    // becomes the server copy with every editable field the user changed
    // since `base` (all of them without a base) laid over it, and the server
    // copy becomes the base. List children and user-level rows take the
    // server's revision, tree records keep their own. A note merges the two
    // documents instead and needs no base. Pages have their own merge.
    template <StoredRecord R>
        requires(!std::is_same_v<R, PageRecord>)
    static void mergeReply(const QString& id, const std::optional<JSONValue::Object>& base,
                           const JSONValue& server, sql::Handle& h);
    // The merge of a conflict's copy or of one the server confirmed: against
    // the stored base, for notes and pages without one.
    template <StoredRecord R>
    void withBase(const QString& id, const JSONValue& server, sql::Handle& h) const;
    // The merge step of a create's reply, with the body sent as the base.
    template <StoredRecord R>
    MergeStep createMergeStep(const QString& id, const JSONValue::Object& sentBody) const;

private:
    ServerPageMerger serverPageMerger_;

    // ---- End of server copies merged after a push ----

    // ---- The walk from the root and the sync round ----
    // SyncEngineWalk.cpp (from the root), SyncEngineWalkFolders.cpp (shared
    // folders and sets of lists), SyncEngineWalkLists.cpp (one list's
    // children), SyncEngineRound.cpp (the round and its counters). The walk
    // goes down only where a stored revision differs from the server's, and
    // writes a container's row after its content, so a walk that fails
    // part-way leaves the old revision and the next walk goes there again.
public:
    // One round under the network turn: push, walk when asked, owed or the
    // root is stale, then push again when changes are still queued. Offline
    // it returns at once and counts nothing.
    QCoro::Task<void> sync(bool walk);
    // A walk on its own under the network turn; leaves the round's counters
    // and walkOwed alone.
    QCoro::Task<void> walk();
    // The walk itself; the caller holds the turn. Offline it does nothing.
    QCoro::Task<void> walkFromRoot();
    // GET "/root" decoded, with no offline test, no turn and no write.
    QCoro::Task<RootRecord> serverRoot();

    // One shared folder: its listing and memberships, the lists that left
    // it pruned, each changed list walked one after another, then the
    // memberships and the folder's row.
    QCoro::Task<void> walkSharedFolder(SharedFolderRecord folder, std::set<QString> keepLists, bool force);
    // Every list whose stored revision differs, or that is forced, walked at
    // once. A failed list walk stops none of the others; the first failure
    // to happen is thrown once all have ended.
    QCoro::Task<void> walkLists(std::vector<ListRecord> lists, std::set<QString> force);
    // Removes the folder's local lists the server no longer lists, unless
    // kept or a change of the list is queued.
    static void pruneFolderLists(const std::vector<ListRecord>& lists, const QString& folderID,
                                 const std::set<QString>& keep, sql::Handle& h);
    // Other people's memberships of the folder follow the server's listing;
    // then the folder's row by the newer-copy rule.
    void saveFolderMemberships(const std::vector<FolderMembershipRecord>& memberships,
                               const SharedFolderRecord& folder, sql::Handle& h) const;

    // One list brought to the server's copy in one write: children fetched
    // only where revisions differ, memberships, and the list row last.
    QCoro::Task<void> walkList(ListRecord list);
    // The combined children reply, or none when the server lacks the route
    // (remembered for the engine's life) or it was found lacking before.
    QCoro::Task<std::optional<JSONValue>> serverChildren(QString listID);
    // One child kind: the server's revisions (from `revisions`, the combined
    // reply's member, or asked for the kind when none) and the records whose
    // stored copy is missing or differs and that have no queued change.
    template <class R>
        requires OneOfRecords<R, TaskRecord, NoteRecord, CommentRecord, FileRecord, SubtaskRecord, ItemLinkRecord,
                              LinkRecord, PageRecord>
    QCoro::Task<Children<R>> walkChildren(QString listID, std::optional<JSONValue> revisions);
    // A revision list as a map: an element counts only as an object with a
    // text "id" and a finite number "revision" within 64 bits, its fraction
    // dropped; the first of a repeated id wins. No array: empty.
    static std::map<QString, std::int64_t> revisionList(const std::optional<JSONValue>& value);

private:
    // Steps of the round that run holding the turn.
    QCoro::Task<void> syncRound(bool walk);
    // "SELECT revision FROM roots LIMIT 1", whichever row comes first; none
    // without a row or a value.
    std::optional<std::int64_t> storedRootRevision() const;
    // Other people's memberships of one list or shared folder brought to
    // the server's listing: the unlisted go (a queued change does not
    // protect them), the listed are saved by the newer-copy rule. The
    // user's own is left to the walk from the root.
    template <MembershipRow M>
    void followMemberListing(const std::vector<M>& listed, const QString& parentID, sql::Handle& h) const;

    // ---- End of the walk from the root and the sync round ----

    // ---- The sidebar's order and moves, and the sharing calls ----
    // SyncEngineSidebar.cpp (order keys of the three homes, drops, the A-Z
    // sort), SyncEngineSharing.cpp (invitations, access questions, moves
    // into and out of shared folders, sharing a private folder).
public:
    // A sidebar item named by its record's id.
    struct SidebarItemRef {
        enum class Kind { list, privateFolder, sharedFolder };
        Kind kind = Kind::list;
        QString id;
        static SidebarItemRef list(QString id) { return {Kind::list, std::move(id)}; }
        static SidebarItemRef privateFolder(QString id) { return {Kind::privateFolder, std::move(id)}; }
        static SidebarItemRef sharedFolder(QString id) { return {Kind::sharedFolder, std::move(id)}; }
        friend bool operator==(const SidebarItemRef&, const SidebarItemRef&) = default;
    };
    // Where a list lives: the top level, a private folder or a shared folder.
    struct SidebarHome {
        enum class Kind { top, privateFolder, sharedFolder };
        Kind kind = Kind::top;
        // The folder's id; empty at the top level.
        QString folderID;
        static SidebarHome top() { return {}; }
        static SidebarHome privateFolder(QString id) { return {Kind::privateFolder, std::move(id)}; }
        static SidebarHome sharedFolder(QString id) { return {Kind::sharedFolder, std::move(id)}; }
        std::optional<QString> sharedFolderID() const
        {
            return kind == Kind::sharedFolder ? std::optional<QString>(folderID) : std::nullopt;
        }
        std::optional<QString> privateFolderID() const
        {
            return kind == Kind::privateFolder ? std::optional<QString>(folderID) : std::nullopt;
        }
        friend bool operator==(const SidebarHome&, const SidebarHome&) = default;
    };

    SidebarHome home(const QString& listID) const;
    // Whether the drop takes the list into, out of or between shared
    // folders, so that other people gain or lose it.
    bool dropChangesAccess(const QString& listID, const SidebarHome& target) const;
    // Reorders within the item's present home; one queued update.
    void moveInSidebar(const SidebarItemRef& item, const Placement& placement);
    // Moves the list to the home, then places it there. A change of shared
    // folder goes through the server and a walk first. A failing step ends
    // the drop; the steps before it stay done.
    QCoro::Task<void> dropList(QString listID, SidebarHome target, Placement placement);
    // Every top-level item, then the accepted lists of each private folder,
    // by title; only keys that change are written, each in its own write.
    void sortSidebarAlphabetically();
    // "a0" and the keys after it, ascending.
    static QStringList freshPositions(qsizetype count);

    // The answer of an access question: who would gain and who would lose
    // the list.
    struct AccessChange {
        std::vector<UserRecord> gains;
        std::vector<UserRecord> loses;
    };
    // The new shared folder and the lists of other owners left behind.
    struct SharedPrivateFolder {
        SharedFolderRecord folder;
        QStringList skipped;
    };
    // Direct server calls: offline they throw EngineError::offline before
    // asking for the turn; the turn is held until the reply is written, so
    // a live update that arrives meanwhile is applied after it.
    QCoro::Task<MembershipRecord> invite(QString email, QString listID, QString role);
    QCoro::Task<FolderMembershipRecord> inviteToFolder(QString email, QString folderID, QString role);
    // No folder asks about taking the list out of its shared folder.
    QCoro::Task<AccessChange> accessChange(QString listID, std::optional<QString> sharedFolderID);
    // No folder takes the list out of its shared folder. The moved list
    // arrives with the walk this owes.
    QCoro::Task<void> moveList(QString listID, std::optional<QString> sharedFolderID);
    // The private folder goes locally at once, its lists back to the top
    // level; the new shared folder arrives with the walk this owes.
    QCoro::Task<SharedPrivateFolder> sharePrivateFolder(QString folderID);

private:
    // The key for the item among the top-level items, written on the
    // record that holds it.
    void moveAtTopLevel(const SidebarItemRef& item, const Placement& placement);
    void writeSidebarKey(const SidebarItemRef& item, const QString& key);

    // ---- End of the sidebar's order and moves, and the sharing calls ----
    // ---- The account's own calls ----
    // SyncEngineAccount.cpp (naming a new account, a guest's upgrade,
    // devices and security events), SyncEngineAccountData.cpp (export,
    // deletion, addresses, linking a sign-in identity). Each is one direct
    // call: offline, EngineError::offline before anything is sent; the
    // turn is released before the reply is read. A follow-up walk runs
    // after the release, and its failure is thrown although the server has
    // kept the change.
public:
    struct EmailCode {
        // Only a development server sends the code back; it is handed on,
        // never logged.
        std::optional<QString> devCode;
        std::optional<QString> message;
    };
    struct DeletionCode {
        // The address the code went to.
        QString email;
        std::optional<QString> devCode;
    };

    // Names the user as a local edit queued for the server, in one write;
    // walks first only when the user's row is missing (a failed walk writes
    // nothing). EngineError::notFound when the row is still missing.
    QCoro::Task<void> renameNewAccount(QString name);

    QCoro::Task<EmailCode> requestEmailCode(QString email);
    QCoro::Task<void> addEmail(QString email, QString code);
    // A given name is sent even empty.
    QCoro::Task<void> addApple(QString identityToken, std::optional<QString> name);

    QCoro::Task<std::vector<Device>> devices();
    QCoro::Task<void> revokeDevice(QString deviceID);
    QCoro::Task<std::vector<SecurityEvent>> securityEvents();
    // A one-time code another device signs in with; empty when the server
    // sent none.
    QCoro::Task<QString> signInCode();

    // Everything the account's user sees, as the server sends it.
    QCoro::Task<JSONValue> exportAccount();
    QCoro::Task<DeletionCode> requestAccountDeletion();
    QCoro::Task<void> deleteAccount(QString code);
    QCoro::Task<AccountEmails> accountEmails();
    // The server mails a link that adds the address; a development server
    // also sends the link back.
    QCoro::Task<std::optional<QString>> addAccountEmail(QString email);
    QCoro::Task<void> removeAccountEmail(QString email);
    QCoro::Task<void> linkApple(QString identityToken);

private:
    // "/users/<own id>/<tail>".
    QString ownUserPath(const QString& tail) const;
    // One direct call, its reply dropped, then a sync round with a walk.
    QCoro::Task<void> callThenWalk(QString method, QString path, JSONValue body);

    // ---- End of the account's own calls ----
    // ---- Live updates from the user's channel ----
    // SyncEngineLive.cpp (the live task, the apply in place, its counters).
public:
    // One topic's messages in arrival order; nullopt once it has ended.
    class LiveFeed {
    public:
        virtual ~LiveFeed() = default;
        virtual QCoro::Task<std::optional<PhoenixClient::Message>> next() = 0;
        // Ends the feed: a waiting next() answers nullopt at once.
        virtual void cancel() = 0;
    };
    using LiveFeedSource = std::function<std::shared_ptr<LiveFeed>(const QString& topic)>;
    // The socket transport's messages of a topic; an empty feed once the
    // transport is gone.
    static LiveFeedSource socketFeed(std::weak_ptr<SocketTransport> transport);
    // Where startLiveUpdates() listens; unset, the engine's own transport
    // when it is the socket transport.
    void setLiveFeedSource(LiveFeedSource source) { liveFeedSource_ = std::move(source); }

    // Listens on "user:<id>", replacing an earlier listener. Without a feed
    // nothing listens. Never throws.
    QCoro::Task<void> startLiveUpdates() override;
    void stopLiveUpdates() override;
    bool isListening() const { return liveFeed_ != nullptr; }

    struct TakenLiveCounts {
        std::int64_t applied = 0;
        std::int64_t walked = 0;
        // Live walk reasons, and the rounds' walk reasons as "walk <reason>".
        std::map<QString, std::int64_t> reasons;
        friend bool operator==(const TakenLiveCounts&, const TakenLiveCounts&) = default;
    };
    // The counters since the last call, then zero.
    TakenLiveCounts takeLiveCounts();
    // A reason with its ids and numbers as "N", so alike reasons count together.
    static QString normalisedReason(const QString& reason);

private:
    static QCoro::Task<void> runLiveTask(std::weak_ptr<SyncEngine> weak, std::shared_ptr<LiveFeed> feed);
    // One message on the engine; true when the live-change handler is due.
    bool takeLiveMessage(const PhoenixClient::Message& message);
    // applyLiveNow(), with a failure (rolled back) taken as an owed walk.
    bool applyLiveOrOweWalk(const LiveUpdate& update);
    void tellLiveChange() const;

    LiveFeedSource liveFeedSource_;
    std::shared_ptr<LiveFeed> liveFeed_;

    // ---- End of live updates ----
    // ---- A to-do's page ----
    // SyncEnginePages.cpp (the change core, edits, deletes and live
    // changes), SyncEnginePagesRows.cpp (written text, new rows, children
    // placed on the page), SyncEnginePagesPush.cpp (the create's push).
    // Plain synchronous calls with no network turn: each runs whole between
    // two steps of a push that waits for its reply.
public:
    // What a page change hands back: the base the caller keeps for its next
    // edit (none when nothing was stored), and the document changes since
    // the page as it was, for the other editors (empty for a new page or
    // when the blocks stayed as they were).
    struct PageChange {
        std::optional<PageBase> base;
        QByteArray changes;
    };
    // The edits applied to the base's document (a new page without one),
    // then merged into the stored page: into its own line when the base is
    // of the stored page, appended otherwise. A to-do without a page gets
    // one at its first content. Nothing is written when the blocks stay.
    PageChange changePage(const QString& taskID, const std::optional<PageBase>& base,
                          const std::vector<PageEdit>& edits);
    // The edits against the stored page; the page as stored afterwards.
    std::optional<PageRecord> editPage(const QString& taskID, const std::vector<PageEdit>& edits);
    // An editor's edits against its base; the base it keeps next.
    std::optional<PageBase> editPage(const QString& taskID, const std::optional<PageBase>& base,
                                     const std::vector<PageEdit>& edits);
    std::optional<PageBase> pageBase(const QString& taskID);
    // Typed Markdown at the end of the page: its subtasks and links are
    // stored first, each in a write of its own, then the page changes.
    std::optional<PageRecord> writeAtEndOfPage(const QString& taskID, const QString& text);
    // Stores the writing's subtasks and links in order, at the bottom; the
    // first failure ends it with the earlier rows kept. The links' ids.
    QStringList makeRows(const PageWriting& writing, const QString& taskID);
    // A new subtask at the bottom, then its block at the end of the page.
    SubtaskRecord addSubtaskOnPage(const QString& taskID, const QString& title, bool completed);
    // Deletes the child record, then the blocks that show it.
    void deletePageChild(const QString& taskID, PageBlock::Kind kind, const QString& id);
    void deletePage(const QString& pageID);
    // Another device's live changes into the stored page; nothing is queued.
    // The page's blocks afterwards.
    std::vector<PageBlock> mergeLivePageChanges(const QString& pageID, const QByteArray& changes);

    // The queue push's slot for a page create: a POST of the body first
    // sent, the server's own page for the same to-do merged on a conflict, a
    // refusal reverted quietly. Throws when the change must stay queued.
    QCoro::Task<void> pushPageCreate(Pending change);

private:
    // The core's last step: the new or changed page written and queued.
    PageChange storePage(const TaskRecord& task, const std::optional<PageRecord>& stored,
                         const std::optional<PageBase>& base, PageDocument& edited);

    // ---- End of a to-do's page ----
    // ---- Invite links, stopping sharing and joining ----
    // SyncEngineInviteLinks.cpp. Links live on the server only. Each link
    // call is one direct call: offline, EngineError::offline before anything
    // is sent; the turn is released before the reply is read.
public:
    // None when the target has no link or the reply carries no usable one.
    QCoro::Task<std::optional<InviteLink>> inviteLink(InviteTarget target);
    // Replaces the target's link on the server.
    QCoro::Task<std::optional<InviteLink>> makeInviteLink(InviteTarget target, QString role);
    QCoro::Task<std::optional<InviteLink>> setInviteLinkRole(QString linkID, QString role);
    QCoro::Task<void> turnOffInviteLink(QString linkID);
    // Removes every other membership of the target, pending invitations
    // included, each in a write of its own with its delete queued; the
    // user's own stays. Then turns the link off, unless offline: the link
    // then stays on the server and this still succeeds.
    QCoro::Task<void> stopSharing(InviteTarget target);
    // Joins by the token in pasted or typed text, then syncs with a walk so
    // that what was joined is held when this returns. A failed walk is
    // thrown although the server has made the join.
    QCoro::Task<InviteTarget> join(QString text);

private:
    // "/invite_links/<id>".
    static QString inviteLinkPath(const QString& linkID);
    // The reply's link, from a call on an existing link.
    QCoro::Task<std::optional<InviteLink>> linkCall(QString method, QString path, JSONValue body);

    // ---- End of invite links, stopping sharing and joining ----

    // ---- Live co-editing of notes (SyncEngineLiveNotes.cpp) ----
public:
    // Another editor's changes into the stored note, in one write: body,
    // text and checklist; nothing queued, no base kept. The note's text
    // afterwards, empty when it cannot be read.
    QString mergeLiveNoteChanges(const QString& noteID, const QByteArray& changes);

    // ---- End of live co-editing of notes ----
};

} // namespace tf
