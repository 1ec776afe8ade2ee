#pragma once

#include "core/model/records/BlockRecord.h"
#include "core/model/records/RecordTypes.h"
#include "core/model/records/ReportResult.h"
#include "core/model/rules/Limits.h"
#include "core/model/values/EngineError.h"
#include "core/model/values/JSONValue.h"
#include "core/model/values/Placement.h"
#include "core/model/values/ReportTarget.h"
#include "core/net/ApiTransport.h"
#include "core/net/PhoenixClient.h"
#include "core/net/SyncDriver.h"
#include "core/store/Pending.h"
#include "core/store/QueueMembers.h"
#include "core/store/SentCreate.h"
#include "core/store/ServerChildren.h"
#include "core/sync/AcceptedDeletions.h"
#include "core/sync/AccessChange.h"
#include "core/sync/AnnouncedFile.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/EditContext.h"
#include "core/sync/ItemEdits.h"
#include "core/sync/ItemLinkEdits.h"
#include "core/sync/LinkEdits.h"
#include "core/sync/LinkPreviewSource.h"
#include "core/sync/ListChildren.h"
#include "core/sync/ListWalk.h"
#include "core/sync/ListWalkSaver.h"
#include "core/sync/LiveCounts.h"
#include "core/net/LiveSource.h"
#include "core/sync/LiveUpdate.h"
#include "core/sync/MembershipEdits.h"
#include "core/sync/NetworkTurn.h"
#include "core/sync/OrderEdits.h"
#include "core/sync/PageEdits.h"
#include "core/sync/Refusal.h"
#include "core/sync/ReminderEdits.h"
#include "core/sync/SettingEdits.h"
#include "core/sync/SharedPrivateFolder.h"
#include "core/sync/SidebarEdits.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/TakenLiveCounts.h"
#include "core/store/UndoEntry.h"
#include "core/sync/TaskEdits.h"
#include "core/sync/UserLevel.h"
#include "platform/clock/Clock.h"
#include "platform/sql/Handle.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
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
// What the push does differently for each record type (SyncEnginePushOne.cpp).
struct RecordPush;
class Store;

// The one object that changes shared data and the only one that talks to
// the server about changes. It lives on the main thread; its operations are
// coroutines, so a caller that waits (for the server, or for the network
// turn) lets other callers in meanwhile: local edits run while a push or a
// walk waits for the server. Created with create() and shared: the
// coordinator holds it as its driver and the live task holds it weakly. The
// clock must outlive it.
//
// The local edits, which never take the turn, are classes of their own over
// the engine's store, user, limits and clock, reached by job:
// engine.tasks().createTask(...). The rest is split into SyncEngine*.cpp
// topic files by the sections below.
class SyncEngine : public std::enable_shared_from_this<SyncEngine>, public SyncDriver {
public:
    // Declared with the model, whose limit checks throw it.
    using EngineError = tf::EngineError;
    // The values the engine names as its own, defined where their users can see them.
    using Placement = tf::Placement;
    using UserLevel = tf::UserLevel;
    template <class R>
    using Children = ServerChildren<R>;
    using SidebarHome = SidebarEdits::SidebarHome;
    using SidebarItemRef = SidebarEdits::SidebarItemRef;

    using Logger = std::function<void(const QString&)>;
    using RefusalHandler = std::function<void(const Refusal&)>;
    using LiveChangeHandler = std::function<void()>;
    using ReminderHandler = std::function<void(const JSONValue&)>;
    // How far the walk of a round has come: lists walked of lists to walk.
    struct WalkProgress {
        int walked = 0;
        int toWalk = 0;
        bool operator==(const WalkProgress&) const = default;
    };
    using ProgressHandler = std::function<void(const WalkProgress&)>;
    // Applies one live update in place; true when it needs a walk instead.
    using LiveApplier = std::function<bool(const LiveUpdate&)>;
    // Merges the pages of every to-do that has more than one, inside a write.
    using DuplicatePageMerger = std::function<void(sql::Handle&)>;
    // Merges a server page into the local page, inside the caller's write.
    using ServerPageMerger = std::function<void(const JSONValue& serverPage, const PageRecord& local, sql::Handle&)>;
    // Folds a server copy into a local row changed while its create was
    // under way, inside the reply's write.
    using MergeStep = std::function<void(sql::Handle&, const JSONValue&)>;

    // Writes the user id under meta "user_id" in one write; that write's
    // failure fails the creation.
    // `limits` other than the built-in ones, which are the server's defaults,
    // for a server that bounds differently.
    static std::shared_ptr<SyncEngine> create(std::shared_ptr<Store> store, std::shared_ptr<ApiTransport> transport,
                                              QString userID, Clock& clock, Limits limits = {});
    // Callers still waiting for the turn end with EngineStopped.
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    Store& store() const { return *store_; }
    const QString& userID() const { return userID_; }
    const std::shared_ptr<ApiTransport>& transport() const { return transport_; }
    // ClockStopped once the clock is gone (a walk that outlived its session).
    Clock& clock() const { return clock_.get(); }
    const Limits& limits() const { return limits_; }
    // A new time-ordered id for a record made now.
    QString newID() const;

    // The local edits by job.
    TaskEdits& tasks() { return tasks_; }
    OrderEdits& order() { return order_; }
    MembershipEdits& memberships() { return memberships_; }
    SidebarEdits& sidebar() { return sidebar_; }
    DetailEdits& details() { return details_; }
    ReminderEdits& reminders() { return reminders_; }
    SubtaskEdits& subtasks() { return subtasks_; }
    LinkEdits& links() { return links_; }
    SettingEdits& settings() { return settings_; }
    PageEdits& pages() { return pages_; }
    ItemEdits& items() { return items_; }
    ItemLinkEdits& itemLinks() { return itemLinks_; }

    // While offline the engine uses no network: server calls throw
    // EngineError::offline, live updates are dropped. Local edits go on.
    bool isOffline() const { return isOffline_; }
    void setOffline(bool offline) { isOffline_ = offline; }

    // Each adds a subscriber beside the others (the coordinator's and the
    // program's alike); cancelling the answer removes it. Subscribers are
    // called on the engine, synchronously, in the order added; one that
    // throws is reported to the logger and the others still run.
    Subscription addLogger(Logger logger) { return logger_.add(std::move(logger)); }
    Subscription addRefusalHandler(RefusalHandler handler) { return refusalHandler_.add(std::move(handler)); }
    Subscription addLiveChangeHandler(LiveChangeHandler handler) override
    {
        return liveChangeHandler_.add(std::move(handler));
    }
    Subscription addReminderHandler(ReminderHandler handler) { return reminderHandler_.add(std::move(handler)); }
    // Told after each list of a walk is saved.
    Subscription addProgressHandler(ProgressHandler handler) { return progressHandler_.add(std::move(handler)); }
    // For hooks below: each replaces the last; an empty function removes it.
    // How a live update is applied in place (tests of the turn).
    void setLiveApplier(LiveApplier applier) { liveApplier_ = std::move(applier); }
    // Runs after each server page is saved, in place of the duplicate-page
    // merge (PageMerges).
    void setDuplicatePageMerger(DuplicatePageMerger merger) { duplicatePageMerger_ = std::move(merger); }
    // How large the walk's writes of lists may grow (tests that count them).
    void setListWriteLimits(ListWalkSaver::Limits limits) { listWriteLimits_ = limits; }
    // The live updates held while the turn was taken go in at its release a
    // slice at a time, the event loop turning between two, so that a long
    // round's backlog never freezes the window. A slice ends at whichever
    // comes first.
    struct LiveSlice {
        std::size_t updates = 400;
        std::chrono::microseconds budget{3000};
    };
    void setLiveSlice(LiveSlice slice) { liveSlice_ = slice; }
    // Replaces the merge of the two documents (PageMerges).
    void setServerPageMerger(ServerPageMerger merger) { serverPageMerger_ = std::move(merger); }
    // Where describeFromPage gets a page's preview; until one is set, no
    // link is described.
    void setLinkPreviewSource(std::shared_ptr<LinkPreviewSource> source) { linkPreviews_ = std::move(source); }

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
    const std::deque<LiveUpdate>& queuedLive() const { return queuedLive_; }

    // Walk reasons labelled "walk <reason>", so that they can stand beside
    // the live-change reasons in one tally.
    static std::vector<std::pair<QString, std::int64_t>> prefixedWalkReasons(
        const std::map<QString, std::int64_t>& reasons);

    // ---- The network turn and direct server calls (SyncEngineTurn.cpp) ----
    // Runs `body` as the engine's one network operation: callers get the
    // turn in the order they asked, and it is released whether the body
    // returns or throws. Makes no offline test of its own: callers test
    // isOffline() first. Not re-entrant.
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
    // One serverCall, its reply dropped, then a sync round with a walk; the
    // walk's failure is thrown, the server's change standing.
    QCoro::Task<void> callThenWalk(QString method, QString path, JSONValue body);
    // A live update from the server: dropped while offline, held back while
    // the turn is taken (applied at its release), else applied at once.
    // True when it needs a walk.
    bool applyLive(std::vector<JSONValue> objects, std::optional<JSONValue> revisions);

    // ---- Server objects written into the store (Apply, Save, Stale) ----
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

    // ---- Pushing the change queue (Push, PushOne, Reply, Revert, SettingsPush,
    // PagesPush, Files) ----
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
    // Puts the record back to its base (the last server copy) at revision
    // -1, drops its queued change and marks its list for the next walk,
    // inside the caller's write. With an expected change, a newer queued
    // change is left alone and the answer is false.
    template <StoredRecord R>
    bool revert(const std::optional<Pending>& expected, const QString& id, sql::Handle& h) const;
    // The slot for settings: a delete, or every change once the server
    // lacked the batch, goes alone; otherwise every queued setting create
    // and update goes out in one request, built afresh from the queue, so a
    // change an earlier call settled is not sent again.
    QCoro::Task<void> pushSettings(Pending change);
    // The slot for a page create: a POST of the body first sent, the
    // server's own page for the same to-do merged on a conflict, a refusal
    // reverted quietly. Throws when the change must stay queued.
    QCoro::Task<void> pushPageCreate(Pending change);
    // The slot for a file create: announce, upload of the bytes, confirm,
    // then the reply settles it. A refused announce or confirm drops the
    // attachment; a busy server, a failed upload or no connection is thrown
    // and leaves everything for the next pass. The caller holds the turn.
    QCoro::Task<void> pushFileCreate(Pending change);

    // Server copies merged into local rows (SyncEngineMerge.h, SyncEngineMerge.cpp),
    // each inside the caller's write, leaving the queued change as it is. When the server
    // value is an object and the local row exists, the row becomes the
    // server copy with every editable field the user changed since `base`
    // (all of them without a base) laid over it, and the server copy becomes
    // the base. List children and user-level rows take the server's
    // revision, tree records keep their own. A note merges the two documents
    // instead and needs no base. Pages have their own merge.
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
    // The merge step of a page create: runs the merger when the server value
    // is an object and the local page exists.
    void mergeServerPage(const QString& id, const JSONValue& serverPage, sql::Handle& h) const;

    // ---- The walk from the root and the sync round (Walk*, Reconcile, Fetch,
    // Round) ----
    // The walk goes down only where a stored revision differs from the
    // server's, and writes a container's row after its content, so a walk
    // that fails part-way leaves the old revision and the next walk goes
    // there again. Its writes run inside the caller's one write and queue
    // nothing.
    // One round under the network turn: push, walk when asked, owed or the
    // root is stale, then push again when changes are still queued. Offline
    // it returns at once and counts nothing.
    QCoro::Task<void> sync(bool walk);
    // A walk on its own under the network turn; leaves the round's counters
    // and walkOwed alone.
    QCoro::Task<void> walk();
    // The walk itself; the caller holds the turn. Offline it does nothing.
    // A walk that ends confirms the deletes accepted before it began.
    QCoro::Task<void> walkFromRoot();
    // The walk's reads and writes, from the root down.
    QCoro::Task<void> walkTree();
    // GET "/root" decoded, with no offline test, no turn and no write.
    QCoro::Task<RootRecord> serverRoot();
    // The server's root record as it stands, read under the network turn;
    // offline, EngineError::offline and nothing sent. Writes nothing: a
    // caller compares it with the stored root to learn whether the server's
    // state has arrived.
    QCoro::Task<RootRecord> fetchRoot();
    // One shared folder: its listing and memberships, the lists that left
    // it pruned, each changed list walked one after another, then the
    // memberships and the folder's row.
    QCoro::Task<void> walkSharedFolder(SharedFolderRecord folder, std::set<QString> keepLists, bool force);
    // Every list whose stored revision differs, or that is forced, walked
    // `listsAtOnce` at a time, so that replies do not all land at once, and
    // saved in shared writes (ListWalkSaver). A failed list walk stops none
    // of the others; the first failure to happen is thrown once all have
    // ended.
    static constexpr std::size_t listsAtOnce = 8;
    QCoro::Task<void> walkLists(std::vector<ListRecord> lists, std::set<QString> force);
    // One list brought to the server's copy: children fetched only where
    // revisions differ, then saved in writes of a few hundred rows with the
    // memberships and the list row in the last.
    QCoro::Task<void> walkList(ListRecord list);
    // The fetching half of a list walk, nothing written.
    QCoro::Task<ListWalk> fetchListWalk(ListRecord list);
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

    // Removes the list or folder of each own membership the server no
    // longer has (unless its revision is 0 or a change of it is queued),
    // then applies the user-level rows when given.
    void pruneMemberships(const std::vector<MembershipRecord>& memberships,
                          const std::vector<FolderMembershipRecord>& folderMemberships,
                          const std::optional<UserLevel>& userLevel, sql::Handle& h) const;
    // The one write that ends one list's walk: children, duplicate pages,
    // other people's memberships, and the list row last.
    void applyListWalk(const ListRecord& list, const ListChildren& children,
                       const std::vector<MembershipRecord>& members, sql::Handle& h) const;
    // What ends the walks of the lists whose last children a write holds:
    // duplicate pages merged, other people's memberships, the list rows.
    void finishListWalks(const std::vector<const ListWalk*>& finished, sql::Handle& h) const;
    // A saver of walked lists that ends them as above and tells the progress.
    std::shared_ptr<ListWalkSaver> listWalkSaver();
    // The walk's last write: the user's own row, the purge, then the root
    // exactly as sent, so a walk that fails earlier keeps the old root.
    void finishWalk(const UserRecord& user, const RootRecord& root, sql::Handle& h) const;

    // One GET of `path` with the ids; the reply's "objects" decoded.
    template <RowRecord R>
    QCoro::Task<std::vector<R>> fetchObjects(QString path, QStringList ids);
    // The ids in chunks of 100, four requested at a time; the records in the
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

    // ---- Live updates from the user's channel (SyncEngineLive.cpp) ----
    // Listens on "user:<id>" of `source`, replacing an earlier listener.
    // Without a source nothing listens. Never throws.
    QCoro::Task<void> startLiveUpdates(std::shared_ptr<LiveSource> source) override;
    void stopLiveUpdates() override;
    bool isListening() const { return liveFeed_ != nullptr; }
    // The counters since the last call, then zero.
    TakenLiveCounts takeLiveCounts();
    // A reason with its ids and numbers as "N", so alike reasons count together.
    static QString normalisedReason(const QString& reason);

    // ---- Direct server calls ----
    // Offline each throws EngineError::offline before anything is sent. One
    // that stores its reply holds the turn until it is written, so a live
    // update arriving meanwhile is applied after it; the others release it
    // before the reply is read. A follow-up walk runs after the release; its
    // failure is thrown although the server has kept the change. The
    // account's own calls and invite links are core/accounts' (accounts::).
    // Moves the list to the home, then places it there (SyncEngineSidebar.cpp).
    // A change of shared folder goes through the server and a walk first. A
    // failing step ends the drop; the steps before it stay done.
    QCoro::Task<void> dropList(QString listID, SidebarHome target, Placement placement);
    // Invitations, access questions and moves (SyncEngineSharing.cpp).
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

    // Blocking and reporting people (SyncEngineBlocks.cpp), never queued:
    // the local table "blocks" changes only after the server has answered.
    // The person's existing block comes back with no request, even at the
    // limit; otherwise the server's block is stored and returned.
    QCoro::Task<BlockRecord> block(QString userID);
    // A block the server no longer has (404) counts as removed; any other
    // failure keeps the local row.
    QCoro::Task<void> unblock(BlockRecord record);
    // The note is trimmed before it is measured and sent. A block made with
    // the report is stored; the report itself leaves nothing locally.
    QCoro::Task<ReportResult> report(ReportTarget target, QString note, bool alsoBlock);

    // Files' download addresses and bytes (SyncEngineFiles.cpp). A reply
    // without an http or https "url" is EngineError::notFound with the file id.
    QCoro::Task<QUrl> downloadURL(QString fileID);
    // The file's bytes at the destination, replacing what was there only
    // once the whole file has arrived.
    QCoro::Task<void> downloadFile(FileRecord file, QString destination);
    // The file's bytes, fetched through a private working folder that is
    // gone again whatever happens.
    QCoro::Task<QByteArray> fileData(FileRecord file);
    // A file whose bytes someone else uploads: announced now, the server's
    // pending file kept in the copy, and confirmed later once the bytes are
    // there. Nothing is queued: a refusal or a failure is thrown, the
    // engine offline is EngineError::offline, a file that does not fit its
    // to-do EngineError::invalid before anything is sent.
    QCoro::Task<AnnouncedFile> announceFile(FileRecord file);
    QCoro::Task<FileRecord> confirmFile(QString fileID);
    // Brings back the to-do of the newest undo entry (SyncEngineUndo.cpp):
    // locally while its delete is still queued, else through the server.
    // None when the log is empty. A failure keeps the entry.
    QCoro::Task<std::optional<TaskRecord>> undoDelete();
    // The same for the newest entry of one to-do, whatever was deleted
    // since; none when it has no entry.
    QCoro::Task<std::optional<TaskRecord>> undoDelete(QString taskID);
    // Fills the gaps of a web link from its page's preview (SyncEngineLinks.cpp).
    // Never fails: a failure is logged and leaves the link as it was.
    QCoro::Task<void> describeFromPage(QString linkID);

private:
    QCoro::Task<std::optional<TaskRecord>> restoreUndo(std::optional<UndoEntry> entry);
    SyncEngine(std::shared_ptr<Store> store, std::shared_ptr<ApiTransport> transport, QString userID, Clock& clock,
               Limits limits);

    // The turn: Algorithm B hands the turn on, or drains the held live
    // updates (in slices, see LiveSlice) and frees it, telling the
    // live-change handler once if one asked for a walk.
    void releaseNetworkLock();
    // True once nothing held is left.
    bool applyQueuedLiveSlice();
    void freeTurnAfterLive();
    static QCoro::Task<void> applyQueuedLiveLater(std::weak_ptr<SyncEngine> weak);
    bool applyLiveNow(const LiveUpdate& update);
    // The push: each queued change sent by its kind, after the queued
    // creates it names, each of which a pass sends once.
    QCoro::Task<void> pushAfterWhatItNames(Pending change, std::shared_ptr<std::set<QString>> handled);
    QCoro::Task<void> dispatch(Pending change);
    // A change that names a record whose create is still queued: whatever
    // the server answered, it says nothing of the change itself, which
    // waits (logged) for a later pass. True then.
    bool waitsForCreate(const Pending& change) const;
    // Written, and compiled, once for every record type.
    QCoro::Task<void> pushCreate(Pending change, const RecordPush& record);
    QCoro::Task<void> pushUpdate(Pending change, const RecordPush& record);
    QCoro::Task<void> pushDelete(Pending change, const RecordPush& record);
    // The create the pass sends after the answered change, when that is
    // the pass's change in flight, and the create after that one; recorded
    // as sent inside the write of that answer, so a step costs one commit
    // and every create is marked sent before it goes out.
    std::optional<Pending> nextSendAfter(const Pending& answered) const;
    std::vector<Pending> sendsToRecordAfter(const Pending& answered) const;
    // `fresh` when its push follows the write with no wait between.
    void recordNextSend(const Pending& next, bool fresh, sql::Handle& h);
    // The sent records answers' writes made for this create, taken; none
    // when they made none for it.
    bool recordedSendFor(const Pending& change) const;
    std::optional<SentCreate> takeRecordedSend(const Pending& change);
    // Sends the pass's next create as soon as the answer before it is in,
    // before that answer's write, when the next was recorded as sent,
    // what it names is handled and it is still a queued create with a row.
    // True when it went out.
    bool sendNextAhead(const Pending& answered);
    bool createStillQueued(const Pending& create) const;
    // The request sent ahead for this create, taken.
    std::optional<QCoro::Task<JSONValue>> takeSentAhead(const Pending& change);
    // A request sent ahead that the pass no longer waits for: its answer is
    // logged and dropped, and its create, marked sent, goes again as a
    // resend. The engine lives until the answer is in.
    static QCoro::Task<void> dropAnswerAhead(std::shared_ptr<SyncEngine> self, QString key,
                                             QCoro::Task<JSONValue> request);
    // The queued creates the change names: for the create that write
    // recorded, those it found then, else the store's answer now.
    std::vector<Pending> namedCreatesOf(const Pending& change) const;
    // Whether that write read the create's row with no wait since, so its
    // push need not read the row again.
    bool rowReadForSend(const Pending& change) const;
    // Records a queued create as sent inside the caller's write, as its
    // push would; none for a type whose create goes its own way, a row gone
    // or a create sent before.
    std::optional<SentCreate> recordSentIn(const Pending& create, sql::Handle& h) const;
    // An update the server never confirmed: asks for the server's copy and
    // merges it; without one the change is reverted. True when the update
    // goes on.
    QCoro::Task<bool> checkUnconfirmed(Pending change, const RecordPush& record);
    // Applies the announce's or confirm's reply as the create's answer,
    // folding the server's copy into a file edited meanwhile, then forgets
    // the upload row.
    void settleFileCreate(const JSONValue& reply, const Pending& change, const SentCreate& sent);
    // Announce, upload and confirm; a refusal is handled here and ends the
    // push quietly.
    QCoro::Task<void> sendFileCreate(Pending change, FileRecord file, QString localPath);
    // The round's steps that run holding the turn.
    QCoro::Task<void> syncRound(bool walk);
    // The live task, one message on the engine (true when the live-change
    // handler is due), and applyLiveNow() with a failure (rolled back)
    // taken as an owed walk.
    static QCoro::Task<void> runLiveTask(std::weak_ptr<SyncEngine> weak, std::shared_ptr<LiveFeed> feed);
    bool takeLiveMessage(const PhoenixClient::Message& message);
    bool applyLiveOrOweWalk(const LiveUpdate& update);
    void tellLiveChange() const;

    // In declaration order, as the engine's state is listed.
    std::shared_ptr<Store> store_;
    QString userID_;
    std::shared_ptr<ApiTransport> transport_;
    Limits limits_;
    bool isOffline_ = false;
    Subscribers<const QString&> logger_;
    Subscribers<const Refusal&> refusalHandler_;
    bool settingsOneByOne_ = false;
    Subscribers<const JSONValue&> reminderHandler_;
    Subscribers<> liveChangeHandler_;
    Subscribers<const WalkProgress&> progressHandler_;
    WalkProgress walkProgress_;
    std::set<QString> deleting_;
    // The pass's change in flight (its queue key), the first unhandled one
    // after it other than the one skipped, what the pass has handled, and
    // the sent records answers' writes made for the next ones.
    std::optional<QString> passCurrent_;
    std::function<std::optional<Pending>(const std::optional<QString>& skipped)> passNext_;
    std::shared_ptr<const std::set<QString>> passHandled_;
    struct RecordedSend {
        QString key;
        SentCreate sent;
        std::vector<Pending> named;
        // Cleared once the push waits (for the creates it names, or for the
        // answer before it) before it sends: the row may have changed meanwhile.
        bool rowFresh = true;
    };
    std::vector<RecordedSend> recordedSends_;
    struct SentAhead {
        QString key;
        QCoro::Task<JSONValue> request;
    };
    std::optional<SentAhead> sentAhead_;
    AcceptedDeletions acceptedDeletions_;
    std::shared_ptr<NetworkTurn> turn_ = std::make_shared<NetworkTurn>();
    std::deque<LiveUpdate> queuedLive_;
    LiveSlice liveSlice_;
    // A held update applied in an earlier slice asked for a walk.
    bool liveTellOwed_ = false;
    bool walkOwed_ = true;
    std::int64_t walkCount_ = 0;
    std::int64_t syncs_ = 0;
    std::map<QString, std::int64_t> walkWhy_;
    bool listChildrenInOne_ = true;
    LiveCounts liveCounts_;
    std::map<QString, std::int64_t> liveWalkReasons_;
    Clock::Handle clock_;
    LiveApplier liveApplier_;
    DuplicatePageMerger duplicatePageMerger_;
    ListWalkSaver::Limits listWriteLimits_;
    std::shared_ptr<LinkPreviewSource> linkPreviews_;
    ServerPageMerger serverPageMerger_;
    std::shared_ptr<LiveFeed> liveFeed_;
    EditContext edits_{store_, userID_, limits_, clock_.get()};
    TaskEdits tasks_{edits_};
    OrderEdits order_{edits_};
    MembershipEdits memberships_{edits_};
    SidebarEdits sidebar_{edits_};
    DetailEdits details_{edits_};
    ReminderEdits reminders_{edits_};
    SubtaskEdits subtasks_{edits_};
    LinkEdits links_{edits_};
    SettingEdits settings_{edits_};
    PageEdits pages_{edits_};
    ItemEdits items_{edits_, [this](const QString& line) { log([&] { return line; }); }};
    ItemLinkEdits itemLinks_{edits_};
};

} // namespace tf
