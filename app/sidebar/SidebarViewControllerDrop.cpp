/*
 * Handles what the sidebar does with drags: its own lists and folders being rearranged, and to-dos
 * dropped on a row. validateDrop answers while the pointer moves and acceptDrop does the work on
 * release, both looking rows up again from the keys in the mime data. To-dos go to moveTasks or
 * setDueOrAssign, which save the old values, register an undo and then edit through editQuietly. A
 * dropped folder is moved at once, while a list goes through a coroutine that may ask a question
 * first. acceptDrop does not repeat the canDrop check, so validateDrop has to run before it.
 */
#include "app/sidebar/SidebarViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/PaneHost.h"
#include "app/shell/TaskPasteboard.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/SyncCoordinator.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/UndoManager.h"
#include "platform/error/TfError.h"

#include <QMimeData>

#include <algorithm>

namespace tf::app {

namespace {

using Home = SidebarEdits::SidebarHome;

// Decides which rows can be dragged and which may be the neighbour in a Placement. Keep it in step
// with itemRef: a kind accepted here but unknown there would give an empty record ID.
bool isListOrFolder(const SidebarNode& node)
{
    return std::holds_alternative<SidebarNode::List>(node.kind) || node.isFolder();
}

// The smart lists a to-do can be dropped on, each changing one field.
std::optional<SmartList> fieldSmartList(const SidebarNode* node)
{
    const auto* smart = node ? std::get_if<SidebarNode::Smart>(&node->kind) : nullptr;
    if (!smart) {
        return std::nullopt;
    }
    switch (smart->list) {
    case SmartList::Assigned:
    case SmartList::Starred:
    case SmartList::Today:
    case SmartList::Tomorrow:
        return smart->list;
    // The other smart lists refuse a to-do. Allowing another one here also needs a branch in
    // setDueOrAssign, whose last branch writes the due date for whatever is not Assigned or
    // Starred.
    default:
        return std::nullopt;
    }
}

std::optional<SidebarEdits::SidebarItemRef> itemRef(const SidebarNode& node)
{
    if (const auto* list = std::get_if<SidebarNode::List>(&node.kind)) {
        return SidebarEdits::SidebarItemRef::list(list->list.id);
    }
    if (const auto* folder = std::get_if<SidebarNode::PrivateFolder>(&node.kind)) {
        return SidebarEdits::SidebarItemRef::privateFolder(folder->folder.id);
    }
    if (const auto* folder = std::get_if<SidebarNode::SharedFolder>(&node.kind)) {
        return SidebarEdits::SidebarItemRef::sharedFolder(folder->folder.id);
    }
    return std::nullopt;
}

// Gives the bare record ID that a Placement takes, not the row key, which carries a prefix such as
// "list:". The result is empty for a row without a reference, so callers test isListOrFolder
// first.
QString recordID(const SidebarNode& node)
{
    const std::optional<SidebarEdits::SidebarItemRef> ref = itemRef(node);
    return ref ? ref->id : QString();
}

// Failures of a to-do drop end its batch quietly; they are only logged.
void editQuietly(AppModel& model, const std::function<void(SyncEngine&)>& edits)
{
    // One throw skips the remaining edits of the batch. Only TfError is caught here; an exception
    // of another type reaches the caller.
    try {
        edits(model.engine());
    } catch (const TfError& error) {
        DiagnosticLog::shared().record(QStringLiteral("edit"), error, model.clock().now());
    }
    // Runs after a failure too, because edits made before the throw may already be in place.
    model.coordinator().nudge();
}

} // namespace

// A manager set on the sidebar itself wins over the one of the window's pane host. The result is
// null when there is neither, and the callers then edit without registering an undo.
kit::UndoManager* SidebarViewController::undoManager() const
{
    if (undo_) {
        return undo_;
    }
    PaneHost* host = PaneHost::of(window());
    return host ? &host->undoManager() : nullptr;
}

QMimeData* SidebarViewController::dragData(kit::OutlineTable&, const QStringList& items)
{
    QStringList keys;
    for (const QString& key : items) {
        if (const SidebarNode* found = node(key); found && isListOrFolder(*found)) {
            keys.append(key);
        }
    }
    return keys.isEmpty() ? nullptr : TaskPasteboard::sidebarItemData(keys);
}

// Only the first key counts, so a drag of several rows moves one. The result is null when that row
// has left the tree since the drag began.
const SidebarNode* SidebarViewController::draggedNode(const QMimeData* data) const
{
    const QStringList keys = TaskPasteboard::sidebarItems(data);
    return keys.isEmpty() ? nullptr : node(keys.front());
}

// Works out whether the user may move the list to this home. The inbox stays put, and beyond that
// the answer depends on who owns the list, the shared folder it leaves and the shared folder it
// enters.
bool SidebarViewController::canDrop(const ListRecord& list, const Home& home) const
{
    if (list.isInbox) {
        return false;
    }
    // The empty vector stands in when the read fails, which makes the user count as a non-owner.
    const auto memberships = present::orNeutral(
        [&] { return model_->store().membershipsOfList(list.id); }, std::vector<MembershipRecord>());
    const auto mine = std::find_if(memberships.begin(), memberships.end(),
        [&](const MembershipRecord& m) { return m.userID == model_->account().userID; });
    const bool owner = mine != memberships.end() && mine->role == QStringLiteral("owner");
    // Top level and private folders share one rule. A list outside any shared folder can be filed
    // by whoever has it; taking one out of a shared folder needs ownership of the list or of that
    // folder.
    if (home.kind != Home::Kind::sharedFolder) {
        return !list.sharedFolderID || owner || ownsSharedFolder(list.sharedFolderID);
    }
    // Reordering inside the same shared folder changes nobody's access, so ownership is not asked
    // for.
    if (list.sharedFolderID == home.folderID) {
        return true;
    }
    // Both ends must agree. For example, someone who owns shared folder A but not the list may
    // take it out of A, yet still needs canAddLists for folder B to put it there.
    const bool mayTake = owner || (list.sharedFolderID && ownsSharedFolder(list.sharedFolderID));
    return mayTake && canAddLists(home.folderID);
}

bool SidebarViewController::mayTakeDrag(const kit::OutlineTable&, const QMimeData* data) const
{
    return TaskPasteboard::hasTasks(data) || TaskPasteboard::hasSidebarItems(data);
}

Qt::DropAction SidebarViewController::validateDrop(kit::OutlineTable&, const QMimeData* data, bool,
    kit::OutlineDrop& drop)
{
    const bool onItem = drop.kind == kit::OutlineDrop::Kind::onItem;
    if (TaskPasteboard::hasTasks(data)) {
        const SidebarNode* target = onItem ? node(drop.item) : nullptr;
        if (!target) {
            return Qt::IgnoreAction;
        }
        if (std::holds_alternative<SidebarNode::Inbox>(target->kind) || std::holds_alternative<SidebarNode::List>(target->kind)) {
            // A move, since the to-do leaves its old list. Smart lists answer with a copy instead,
            // because the to-do stays in its list and only one field changes.
            return Qt::MoveAction;
        }
        return fieldSmartList(target) ? Qt::CopyAction : Qt::IgnoreAction;
    }
    const SidebarNode* dragged = draggedNode(data);
    if (!dragged) {
        return Qt::IgnoreAction;
    }
    // Rows above the first list or folder keep their places. With three such rows, first is 3, so
    // a gap at index 2 is refused and 3 is accepted. Without lists or folders, first equals the
    // row count and only the gap at the very end qualifies.
    const auto firstListOrFolder = std::find_if(nodes_.begin(), nodes_.end(), isListOrFolder);
    const int first = static_cast<int>(firstListOrFolder - nodes_.begin());
    const bool atRoot = !onItem && drop.parent.isEmpty();
    // For a drop between rows the target is the parent whose children are being reordered, so the
    // folder checks below serve both a drop on a folder and one inside it.
    const SidebarNode* target = onItem ? node(drop.item) : (atRoot ? nullptr : node(drop.parent));
    // Folders do not nest: they can only be dropped between rows of the top level.
    if (dragged->isFolder()) {
        return atRoot && drop.index >= first ? Qt::MoveAction : Qt::IgnoreAction;
    }
    const ListRecord* list = dragged->listRecord();
    if (!list) {
        return Qt::IgnoreAction;
    }
    if (atRoot) {
        return drop.index >= first && canDrop(*list, Home::top()) ? Qt::MoveAction : Qt::IgnoreAction;
    }
    if (const auto* shared = target ? std::get_if<SidebarNode::SharedFolder>(&target->kind) : nullptr) {
        return canDrop(*list, Home::sharedFolder(shared->folder.id)) ? Qt::MoveAction : Qt::IgnoreAction;
    }
    if (const auto* folder = target ? std::get_if<SidebarNode::PrivateFolder>(&target->kind) : nullptr) {
        return canDrop(*list, Home::privateFolder(folder->folder.id)) ? Qt::MoveAction : Qt::IgnoreAction;
    }
    return Qt::IgnoreAction;
}

// Returning true means the drop was taken, not that the edit succeeded: a list move may still be
// declined or fail later in runDropList, and a failed folder move is only logged.
bool SidebarViewController::acceptDrop(kit::OutlineTable&, const QMimeData* data, const kit::OutlineDrop& drop)
{
    const bool onItem = drop.kind == kit::OutlineDrop::Kind::onItem;
    const QStringList taskIDs = TaskPasteboard::taskIDs(data);
    const SidebarNode* target = onItem ? node(drop.item) : nullptr;
    if (!taskIDs.isEmpty() && target) {
        if (const std::optional<SmartList> smart = fieldSmartList(target)) {
            setDueOrAssign(taskIDs, *smart);
            return true;
        }
        if (const std::optional<Selection> place = target->selection(); place && place->listID()
            && place->kind() == Selection::Case::list) {
            moveTasks(taskIDs, *place->listID());
            return true;
        }
    }
    const SidebarNode* dragged = draggedNode(data);
    const std::optional<SidebarEdits::SidebarItemRef> ref = dragged ? itemRef(*dragged) : std::nullopt;
    if (!ref) {
        return false;
    }
    const ListRecord* list = dragged->listRecord();
    if (onItem) {
        if (!list || !target) {
            return false;
        }
        if (const auto* shared = std::get_if<SidebarNode::SharedFolder>(&target->kind)) {
            dropList(*list, Home::sharedFolder(shared->folder.id), Placement::top());
            return true;
        }
        if (const auto* folder = std::get_if<SidebarNode::PrivateFolder>(&target->kind)) {
            dropList(*list, Home::privateFolder(folder->folder.id), Placement::top());
            return true;
        }
        return false;
    }
    const SidebarNode* parent = drop.parent.isEmpty() ? nullptr : node(drop.parent);
    const std::vector<SidebarNode>& children = parent ? parent->children : nodes_;
    const QString draggedKey = dragged->key();
    std::vector<const SidebarNode*> siblings;
    int index = drop.index;
    // drop.index counts the dragged row as still in place, but siblings leaves it out. Dragging A
    // from A, B, C to the gap at 2 lowers the index to 1, where siblings B, C has C, so A goes
    // before C.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].key() == draggedKey) {
            if (static_cast<int>(i) < drop.index) {
                --index;
            }
            continue;
        }
        siblings.push_back(&children[i]);
    }
    // Prefers the row that follows the gap. Past the end it goes after the last sibling, and with
    // no usable neighbour, as in an empty folder, it stays at the top.
    Placement placement = Placement::top();
    if (index >= 0 && index < static_cast<int>(siblings.size()) && isListOrFolder(*siblings[static_cast<std::size_t>(index)])) {
        placement = Placement::before(recordID(*siblings[static_cast<std::size_t>(index)]));
    } else if (!siblings.empty() && isListOrFolder(*siblings.back())) {
        placement = Placement::after(recordID(*siblings.back()));
    }
    if (dragged->isFolder()) {
        try {
            model_->engine().sidebar().moveInSidebar(*ref, placement);
            model_->coordinator().nudge();
        } catch (const TfError& error) {
            DiagnosticLog::shared().record(QStringLiteral("edit"), error, model_->clock().now());
        }
        return true;
    }
    Home home = Home::top();
    if (const auto* shared = parent ? std::get_if<SidebarNode::SharedFolder>(&parent->kind) : nullptr) {
        home = Home::sharedFolder(shared->folder.id);
    } else if (const auto* folder = parent ? std::get_if<SidebarNode::PrivateFolder>(&parent->kind) : nullptr) {
        home = Home::privateFolder(folder->folder.id);
    }
    dropList(*list, home, placement);
    return true;
}

void SidebarViewController::dropList(const ListRecord& list, const Home& home, const Placement& placement)
{
    runDropList(this, model_->engine().shared_from_this(), model_->coordinator().shared_from_this(), list.id, home,
        placement);
}

// The parameters are taken by value because the coroutine outlives its caller while it waits;
// references would dangle. The shared pointers keep the engine and coordinator alive, and the
// QPointer turns null if the sidebar is destroyed meanwhile.
QCoro::Task<void> SidebarViewController::runDropList(QPointer<SidebarViewController> sidebar,
    std::shared_ptr<SyncEngine> engine, std::shared_ptr<SyncCoordinator> coordinator, QString listID, Home home,
    Placement placement)
{
    try {
        // The question comes before the edit, so declining leaves the list where it was.
        if (engine->sidebar().dropChangesAccess(listID, home)) {
            QCoro::Task<bool> question = confirmAccessChange(sidebar, listID, home.sharedFolderID());
            if (!co_await std::move(question)) {
                co_return;
            }
        }
        QCoro::Task<void> call = engine->dropList(listID, home, placement);
        co_await std::move(call);
    } catch (...) {
        if (sidebar) {
            sidebar->showFailure(std::current_exception());
        }
        co_return;
    }
    coordinator->nudge();
}

void SidebarViewController::moveTasks(const QStringList& taskIDs, const QString& listID)
{
    std::vector<std::pair<QString, QString>> moves;
    for (const QString& id : taskIDs) {
        const auto task = present::orFailed([&] { return model_->store().fetch<TaskRecord>(id); });
        // To-dos already in the target list, or that can't be read, are left out of both the move
        // and its undo.
        if (task && *task && (*task)->listID != listID) {
            moves.emplace_back(id, (*task)->listID);
        }
    }
    if (kit::UndoManager* undo = undoManager()) {
        // The closure holds copies of the old list IDs and a guarded model pointer, since undo can
        // run long after this call, when the model may be gone.
        undo->registerUndo(this, [model = QPointer<AppModel>(model_), moves] {
            if (!model) {
                return;
            }
            // A to-do already back home stays where it is.
            editQuietly(*model, [&](SyncEngine& engine) {
                for (const auto& [id, from] : moves) {
                    const std::optional<TaskRecord> now = engine.store().fetch<TaskRecord>(id);
                    if (now && now->listID != from) {
                        engine.tasks().moveTask(id, from);
                    }
                }
            });
        });
        undo->setActionName(tr("Move"));
    }
    editQuietly(*model_, [&](SyncEngine& engine) {
        for (const auto& [id, from] : moves) {
            engine.tasks().moveTask(id, listID);
        }
    });
}

void SidebarViewController::setDueOrAssign(const QStringList& taskIDs, SmartList smart)
{
    struct Snapshot {
        QString id;
        bool starred = false;
        std::optional<QString> dueDate;
        std::optional<QString> assigneeID;
    };
    std::vector<Snapshot> snapshots;
    for (const QString& id : taskIDs) {
        const auto task = present::orFailed([&] { return model_->store().fetch<TaskRecord>(id); });
        if (task && *task) {
            snapshots.push_back({id, (*task)->starred, (*task)->dueDate, (*task)->assigneeID});
        }
    }
    const QString today = Store::localDate(model_->clock().now(), 0);
    // Tomorrow is derived from the same today string, so one clock reading serves both. For
    // Assigned and Starred, due stays empty and goes unused.
    const std::optional<QString> due = smart == SmartList::Today ? std::optional<QString>(today)
        : smart == SmartList::Tomorrow                           ? std::optional<QString>(Store::dayAfter(today))
                                                                 : std::nullopt;
    const QString me = model_->account().userID;
    if (kit::UndoManager* undo = undoManager()) {
        undo->registerUndo(this, [model = QPointer<AppModel>(model_), snapshots] {
            if (!model) {
                return;
            }
            editQuietly(*model, [&](SyncEngine& engine) {
                // Puts back the three saved fields whichever one the drop changed, so a single
                // closure serves all four smart lists.
                for (const Snapshot& was : snapshots) {
                    engine.tasks().updateTask(was.id, [was](TaskRecord& t) {
                        t.starred = was.starred;
                        t.dueDate = was.dueDate;
                        t.assigneeID = was.assigneeID;
                    });
                }
            });
        });
        undo->setActionName(smart == SmartList::Assigned ? tr("Assign")
                : smart == SmartList::Starred            ? tr("Star")
                                                         : tr("Set Due Date"));
    }
    editQuietly(*model_, [&](SyncEngine& engine) {
        for (const Snapshot& task : snapshots) {
            engine.tasks().updateTask(task.id, [smart, due, me](TaskRecord& t) {
                if (smart == SmartList::Assigned) {
                    t.assigneeID = me;
                } else if (smart == SmartList::Starred) {
                    t.starred = true;
                } else {
                    t.dueDate = due;
                }
            });
        }
    });
}

} // namespace tf::app
