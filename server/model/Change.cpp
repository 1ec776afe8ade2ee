/*
 * Gathers the rows a request writes as Touch records, each with its state and viewers from before
 * the first write and its latest state, and turns them at commit into revision bumps, a reply and
 * messages per user. create, update, rewrite and remove write through the store at once and record
 * by way of touch. formWritten may do part of commit's work early; what it gathered is set aside
 * once formedStale_ is set. commit goes from viewers to containers, bumps and then messages, as
 * the later steps need the raised revisions. letGoOf comes last.
 */
#include "server/model/Change.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/model/IdRegistry.h"
#include "server/store/WireTime.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace tf::server {

namespace {

const QString kListId = QStringLiteral("list_id");
const QString kFolderId = QStringLiteral("shared_folder_id");
const QString kUserId = QStringLiteral("user_id");

bool isType(const RecordKind& kind, const char* type)
{
    return kind.type == QLatin1String(type);
}

// Keeps first-seen order. The empty value is dropped because a list outside any folder has an
// empty folder id, which is no container to raise.
void addOnce(std::vector<QString>& list, const QString& value)
{
    if (!value.isEmpty() && std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

QStringList userList(const UserSet& users)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(users.size()));
    for (const QString& userId : users)
        out << userId;
    return out;
}

JSONValue entry(const QString& type, const QString& id, std::int64_t revision)
{
    return JSONValue::object({
        {QStringLiteral("type"), type},
        {QStringLiteral("id"), id},
        {QStringLiteral("revision"), JSONValue(static_cast<long long>(revision))},
    });
}

// Entries in first-seen order, one per (type, id).
class Entries {
public:
    void add(const QString& type, const QString& id, std::int64_t revision)
    {
        // The zero character keeps the two parts apart: without it ("ab", "c") and ("a", "bc")
        // would share a key. A repeated pair keeps the revision it was first added with.
        const QString key = type + QChar(0) + id;
        if (seen_.contains(key))
            return;
        seen_.insert(key);
        items_.push_back(entry(type, id, revision));
    }
    // Moves the array out while seen_ stays filled, so this is the last call on an Entries.
    JSONValue take() { return JSONValue(std::move(items_)); }

private:
    QSet<QString> seen_;
    JSONValue::Array items_;
};

} // namespace

// groupId_ is made from the member now_, since the parameter has been moved from by then; this
// rests on now_ being declared ahead of groupId_.
Change::Change(sql::Handle& handle, QString actorId, QDateTime now, AccessCache* shared)
    : h_(handle), store_(handle), shared_(shared), before_(handle, shared), actorId_(std::move(actorId)), now_(std::move(now)),
      groupId_(UUIDv7::generate(now_))
{
}

// The pointer goes into touched_ and dangles once the vector grows or rows are erased.
Change::Touch* Change::find(const QString& type, const QString& id)
{
    const auto it = index_.constFind(keyOf(type, id));
    return it == index_.constEnd() ? nullptr : &touched_[*it];
}

// Needed after rows are erased from the middle of touched_: the index holds positions, and those
// behind the gap shift down.
void Change::reindex()
{
    index_.clear();
    for (std::size_t i = 0; i < touched_.size(); ++i)
        index_.insert(keyOf(touched_[i].kind->type, touched_[i].id), i);
}

// When this is false, commit reuses before_ as the access after the change, and audienceMembers
// relies on it too. A kind that affects access but is not named here would be judged by old facts.
bool Change::movesAccess() const
{
    return std::any_of(touched_.begin(), touched_.end(), [](const Touch& t) {
        return isType(*t.kind, "list") || isType(*t.kind, "list_membership") || isType(*t.kind, "folder_membership")
            || isType(*t.kind, "shared_folder") || isType(*t.kind, "block");
    });
}

QStringList Change::writtenIds(const RecordKind& kind) const
{
    QStringList out;
    for (const Touch& t : touched_) {
        // Kinds are compared by address, so `kind` has to be the same object the rows were written
        // with, not a copy.
        if (t.kind == &kind)
            out << t.id;
    }
    return out;
}

bool Change::touches(const RecordKind& kind, const QString& id) const
{
    return index_.contains(keyOf(kind.type, id));
}

// Has to run ahead of the store write, so that before_ holds the containers as they were. update
// pins both the old and the new row, so a list moved from folder A to folder B pins the list and
// both folders.
void Change::pinContainers(const StoredRow& row)
{
    const RecordKind& kind = *row.kind;
    if (isType(kind, "list")) {
        before_.pinList(row.id);
        if (!row.text(kFolderId).isEmpty())
            before_.pinFolder(row.text(kFolderId));
    } else if (isType(kind, "list_membership")) {
        before_.pinList(row.text(kListId));
    } else if (isType(kind, "folder_membership")) {
        before_.pinFolder(row.text(kFolderId));
    } else if (isType(kind, "shared_folder")) {
        before_.pinFolder(row.id);
    }
}

// The first touch of a row fixes its before state and viewers; later ones keep them and just
// cancel the forms made so far. For a stored row it has to precede the write, because the viewers
// are worked out from access as it stood before. The reference holds until another row is added.
Change::Touch& Change::touch(const RecordKind& kind, const QString& id, const std::optional<StoredRow>& current)
{
    if (Touch* t = find(kind.type, id)) {
        // What a formed row gave to formedContainers_ and formedAudience_ cannot be taken out
        // again, so both are given up and commit gathers from the rows themselves.
        formedStale_ = formedStale_ || t->formed;
        t->formed = false;
        t->wired = false;
        return *t;
    }
    Touch t{&kind, id, current, std::nullopt, {}, {}, {}, {}, false};
    if (current) {
        pinContainers(*current);
        t.beforeViewers = Access::viewersOf(before_, h_, *current);
    }
    index_.insert(keyOf(kind.type, id), touched_.size());
    touched_.push_back(std::move(t));
    return touched_.back();
}

StoredRow Change::create(const RecordKind& kind, const QString& id, const JSONValue::Object& fields, const QString& creatorId)
{
    StoredRow row;
    row.kind = &kind;
    row.id = id;
    row.revision = 1;
    row.contentRevision = 1;
    // Walks the kind's own fields, so a key in `fields` that the kind does not have is dropped
    // silently.
    for (const FieldSpec& spec : kind.fields) {
        auto it = fields.find(spec.name);
        row.fields.emplace(spec.name, it == fields.end() ? JSONValue() : it->second);
    }
    pinContainers(row);
    store_.insert(row);
    IdRegistry::add(h_, id, kind.type, creatorId, 1);
    // No current row is passed: for an id not yet touched, the empty before marks the row as new,
    // with no viewers from before.
    Touch& t = touch(kind, id, std::nullopt);
    t.after = row;
    return row;
}

std::optional<StoredRow> Change::update(const RecordKind& kind, const QString& id, const JSONValue::Object& fields)
{
    std::optional<StoredRow> current = store_.fetch(kind, id);
    if (!current)
        return std::nullopt;
    StoredRow next = *current;
    for (const auto& [name, value] : fields) {
        if (kind.field(name))
            next.fields[name] = value;
    }
    if (next.fields == current->fields)
        return current;
    pinContainers(*current);
    pinContainers(next);
    // A row stored at 7 goes to 8 with the first update and stays at 8 with a second, as before
    // still holds 7. A row created in this change has no before and keeps its revision 1.
    Touch& t = touch(kind, id, current);
    // Once per change, however often the row is written within it.
    const std::int64_t revision = t.before ? t.before->revision + 1 : current->revision;
    next.revision = revision;
    next.contentRevision = revision;
    store_.update(next);
    t.after = next;
    return next;
}

std::optional<StoredRow> Change::rewrite(const RecordKind& kind, const QString& id)
{
    std::optional<StoredRow> current = store_.fetch(kind, id);
    if (!current)
        return std::nullopt;
    Touch& t = touch(kind, id, current);
    // A row already written in this change has risen, and its after is returned as it stands. Past
    // this point the touch is new, so before holds the stored row and can be read.
    if (t.after)
        return t.after;
    StoredRow next = *current;
    next.revision = t.before->revision + 1;
    store_.update(next);
    t.after = next;
    return next;
}

void Change::remove(const RecordKind& kind, const QString& id)
{
    std::optional<StoredRow> current = store_.fetch(kind, id);
    if (!current)
        return;
    Touch& t = touch(kind, id, current);
    // Counting from the state before the change keeps the rise at one: stored at 7, updated to 8,
    // then removed, the row is marked deleted at 8. One created within the change has no before
    // and is marked at 2.
    const StoredRow& last = t.before ? *t.before : *current;
    store_.remove(kind, id);
    // The tombstone takes the latest fields, earlier updates of this change included, from
    // `current`, which was fetched before the row went.
    h_.execute(QStringLiteral("INSERT OR REPLACE INTO tombstones (id, type, json, group_id, deleted_at) VALUES (?, ?, ?, ?, ?)"),
        {id, kind.type, QString::fromUtf8(current->toWire().serialize()), groupId_, WireTime::format(now_)});
    IdRegistry::markDeleted(h_, id, last.revision + 1);
    // before without after now means gone; a row with neither is dropped by commit.
    t.after.reset();
}

void Change::formWritten(std::size_t first)
{
    // Who sees each row after it, as access stands now: the change's
    // caller holds their later requests back until it commits.
    std::optional<AccessData> after;
    // Formed rows are passed over, so ranges may overlap between calls. A row written again since
    // counts as unformed, and is redone here or in commit.
    for (std::size_t i = first; i < touched_.size(); ++i) {
        Touch& t = touched_[i];
        if (t.formed)
            continue;
        if (t.after) {
            // Set up when the first surviving row needs it and shared by the rest of the call.
            if (!after)
                after.emplace(h_, shared_);
            t.afterViewers = Access::viewersOf(*after, h_, *t.after);
        }
        form(t);
        addContainersOf(formedContainers_, t);
        formedAudience_.insert(t.beforeViewers.begin(), t.beforeViewers.end());
        formedAudience_.insert(t.afterViewers.begin(), t.afterViewers.end());
    }
}

void Change::form(Touch& t)
{
    wire(t);
    // Written even when the row survives, since a user who loses sight of it is sent this form.
    t.gone = t.before ? t.before->toGone() : JSONValue();
    t.formed = true;
}

const JSONValue& Change::wire(Touch& t)
{
    if (!t.wired) {
        t.wire = t.after ? t.after->toWire() : JSONValue();
        t.wired = true;
    }
    return t.wire;
}

const JSONValue& Change::wireOf(std::size_t i)
{
    return wire(touched_[i]);
}

void Change::setPrimary(const RecordKind& kind, const QString& id)
{
    // A key rather than a pointer: it may be set before the row is written and outlasts growth of
    // touched_.
    primary_ = Key{kind.type, id};
}

void Change::addContainersOf(Containers& c, const Touch& t)
{
    // Both states count: a row moved from list A to list B names both lists, so the one it left
    // rises too.
    for (const std::optional<StoredRow>* state : {&t.before, &t.after}) {
        if (!*state)
            continue;
        const StoredRow& row = **state;
        const RecordKind& kind = *row.kind;
        if (kind.parent == RecordKind::Parent::List)
            addOnce(c.lists, row.text(kListId));
        else if (isType(kind, "list"))
            addOnce(c.lists, row.id);
        else if (isType(kind, "shared_folder"))
            addOnce(c.folders, row.id);
        else if (isType(kind, "folder_membership"))
            addOnce(c.folders, row.text(kFolderId));
        if (isType(kind, "list"))
            addOnce(c.folders, row.text(kFolderId));
    }
}

Change::Containers Change::containers()
{
    // Starts from what formWritten gathered unless a formed row has since changed or gone; the
    // loop then adds just the rows not yet covered.
    Containers c = formedStale_ ? Containers{} : formedContainers_;
    for (const Touch& t : touched_) {
        if (formedStale_ || !t.formed)
            addContainersOf(c, t);
    }
    // The folder above each list rises as well, even where the list itself was not written. Its id
    // comes from before_; a folder the list moved to was added from the row's after state.
    for (const QString& listId : c.lists)
        addOnce(c.folders, before_.list(listId).sharedFolderId);
    return c;
}

UserSet Change::audience(AccessData& after)
{
    UserSet out = formedStale_ ? UserSet{} : formedAudience_;
    for (Touch& t : touched_) {
        // Formed rows are in `out` already. Once formedStale_ is set they are merged again from
        // their kept viewers, and just the unformed ones have afterViewers worked out anew.
        if (t.formed && !formedStale_)
            continue;
        if (t.after && !t.formed)
            t.afterViewers = Access::viewersOf(after, h_, *t.after);
        for (const UserSet* viewers : {&t.beforeViewers, &t.afterViewers}) {
            // Mostly one row's viewers: taken whole, not name by name.
            if (out.empty())
                out = *viewers;
            else
                out.insert(viewers->begin(), viewers->end());
        }
    }
    return out;
}

void Change::bumpContainers(const Containers& c, const UserSet& audience, const UserSet& told, AccessData& after,
    std::map<QString, std::vector<Bumped>>& ownBumps)
{
    for (const QString& listId : c.lists) {
        // A list the change wrote already rose by that write, and another bump would lift it by
        // two; a deleted one has no row left to raise.
        if (after.list(listId).exists && !touches(RecordKinds::list(), listId))
            store_.bump(RecordKinds::list(), listId);
    }
    for (const QString& folderId : c.folders) {
        if (after.folder(folderId) && !touches(RecordKinds::sharedFolder(), folderId))
            store_.bump(RecordKinds::sharedFolder(), folderId);
    }
    // Each container's memberships are bumped by one statement, not once
    // per user; a written membership is told about with the written rows.
    // The users listed only for a bump that needs them.
    std::optional<QStringList> listed;
    auto owners = [&]() -> const QStringList& {
        if (!listed)
            listed = userList(audience);
        return *listed;
    };
    // Raises the audience's memberships of one container, leaving out written ones, by one of four
    // routes: the whole container or named owners, with or without reading back the new revisions.
    // With members A, B and C, audience {A, B} and told {A}, it takes bumpOwned for A and B and
    // keeps A's row alone in ownBumps.
    auto bumpOwn = [&](const RecordKind& kind, const QString& column, const QString& containerId,
                       const std::vector<Member>* members) {
        // Mostly every membership of the container rises (its owner hears of
        // the change, none is written or hidden), and the facts read before
        // the writes know them all: then by the container alone.
        const bool all = members && writtenIds(kind).isEmpty()
            && std::all_of(members->begin(), members->end(),
                [&](const Member& m) { return !m.hidden && audience.count(m.userId); });
        if (all && told.empty()) {
            store_.bumpWhere(kind, column, containerId);
            return;
        }
        if (all) {
            for (const RecordStore::Owned& own : store_.bumpAllOf(kind, column, containerId)) {
                if (told.count(own.userId))
                    ownBumps[own.userId].push_back(Bumped{kind.type, own.id, own.revision});
            }
            return;
        }
        if (told.empty()) {
            store_.bumpOwnedQuietly(kind, column, {containerId}, owners(), writtenIds(kind));
            return;
        }
        for (const RecordStore::Owned& own : store_.bumpOwned(kind, column, {containerId}, owners(), writtenIds(kind))) {
            if (told.count(own.userId))
                ownBumps[own.userId].push_back(Bumped{kind.type, own.id, own.revision});
        }
    };
    for (const QString& listId : c.lists)
        bumpOwn(RecordKinds::listMembership(), kListId, listId, &before_.list(listId).members);
    for (const QString& folderId : c.folders)
        bumpOwn(RecordKinds::folderMembership(), kFolderId, folderId, before_.folder(folderId));
}

std::optional<Change::MembersOf> Change::audienceMembers(const Containers& c, const UserSet& audience)
{
    if (movesAccess())
        return std::nullopt;
    // The facts from before the writes still hold: none of them moved.
    auto exactly = [&audience](const std::vector<QString>& users) {
        // Compares lengths as well as elements, in order, so it depends on both sides being sorted
        // alike. A mismatch in order alone costs just the longer route through a list of users.
        return std::equal(users.begin(), users.end(), audience.begin(), audience.end());
    };
    for (const QString& listId : c.lists) {
        if (exactly(before_.list(listId).memberIds))
            return MembersOf{&RecordKinds::listMembership(), kListId, listId};
    }
    for (const QString& folderId : c.folders) {
        if (const std::vector<Member>* members = before_.folder(folderId); members && exactly(AccessData::userIdsOf(*members)))
            return MembersOf{&RecordKinds::folderMembership(), kFolderId, folderId};
    }
    return std::nullopt;
}

std::map<QString, Change::Bumped> Change::bumpRootsAndPersonal(const Containers& c, const UserSet& audience, const UserSet& told)
{
    std::map<QString, Bumped> roots;
    const QStringList written = writtenIds(RecordKinds::root());
    // A root the change wrote already rose.
    for (const Touch& t : touched_) {
        // These stay out of the bump through `written`, but their revision still has to reach the
        // owner's message, so it is taken from after.
        if (t.after && isType(*t.kind, "root") && audience.count(t.after->text(kUserId)))
            roots.emplace(t.after->text(kUserId), Bumped{QStringLiteral("root"), t.id, t.after->revision});
    }
    auto note = [&](const std::vector<RecordStore::Owned>& bumped) {
        for (const RecordStore::Owned& root : bumped) {
            if (told.count(root.userId))
                roots.emplace(root.userId, Bumped{QStringLiteral("root"), root.id, root.revision});
        }
    };
    // Mostly the audience is one container's members: the roots are then
    // found through its memberships, with no list of users to pass.
    const std::optional<MembersOf> members = written.isEmpty() ? audienceMembers(c, audience) : std::nullopt;
    if (members) {
        note(store_.bumpOwnedByMembers(RecordKinds::root(), *members->kind, members->column, members->containerId, userList(told)));
    } else {
        const QStringList users = userList(audience);
        // A root is found by its user, so the column and the owner are the same and `users` is
        // passed for both.
        if (told.empty())
            store_.bumpOwnedQuietly(RecordKinds::root(), kUserId, users, users, written);
        else
            note(store_.bumpOwned(RecordKinds::root(), kUserId, users, users, written));
    }
    UserSet personal;
    for (const Touch& t : touched_) {
        // commit has already dropped rows with neither state, so one of the two is there to read.
        const StoredRow& row = t.after ? *t.after : *t.before;
        if (t.kind->isUserLevel() && !isType(*t.kind, "root"))
            personal.insert(row.text(kUserId));
    }
    // One step per owner, however many of their rows were written: three user-level rows of one
    // user add 1. A null personal counts from 0.
    for (const QString& userId : personal)
        h_.execute(QStringLiteral("UPDATE roots SET personal = COALESCE(personal, 0) + 1 WHERE user_id = ?"), {userId});
    return roots;
}

// Callers make sure before is set. When a list is deleted along with its rows, a user who saw the
// list is sent its gone form alone; one who saw a row but not the list still gets the row's.
bool Change::hiddenByParent(const Touch& t, const QString& userId)
{
    // A gone list or folder carries its rows along on the client.
    const StoredRow& row = *t.before;
    QString parentType;
    QString parentId;
    if (t.kind->parent == RecordKind::Parent::List) {
        parentType = QStringLiteral("list");
        parentId = row.text(kListId);
    } else if (isType(*t.kind, "folder_membership") || isType(*t.kind, "list")) {
        parentType = QStringLiteral("shared_folder");
        parentId = row.text(kFolderId);
    }
    if (parentId.isEmpty())
        return false;
    const Touch* parent = find(parentType, parentId);
    return parent && parent->before && !parent->after && parent->beforeViewers.count(userId) != 0;
}

// What messageFor would write out for the user: each row seen after, or
// seen before and gone without its parent.
bool Change::isSeen(const Touch& t, const QString& userId)
{
    // Roots travel as revision entries, not as objects, so they take no place in the count.
    if (isType(*t.kind, "root"))
        return false;
    if (t.after && t.afterViewers.count(userId))
        return true;
    return t.before && t.beforeViewers.count(userId) && !hiddenByParent(t, userId);
}

std::size_t Change::seenBy(const QString& userId)
{
    std::size_t n = 0;
    for (const Touch& t : touched_) {
        // Stops at 201 with the limit of 200, enough to tell that the message is too large without
        // walking the rest.
        if (isSeen(t, userId) && ++n > maxMessageObjects)
            break;
    }
    return n;
}

JSONValue Change::firstSeenBy(const QString& userId)
{
    // Depends on the forms being written, which commit does before the messages. A row seen both
    // before and after goes out as it is now.
    for (const Touch& t : touched_) {
        if (isSeen(t, userId))
            return t.after && t.afterViewers.count(userId) ? t.wire : t.gone;
    }
    return JSONValue();
}

JSONValue Change::primaryFor(const QString& userId, const JSONValue& first)
{
    // The primary may be unset, unwritten or out of this user's sight; each case falls back to
    // `first`.
    if (primary_) {
        if (const Touch* t = find(primary_->first, primary_->second)) {
            if (t->after && t->afterViewers.count(userId))
                return t->wire;
            if (t->before && t->beforeViewers.count(userId))
                return t->gone;
        }
    }
    return first;
}

std::vector<Change::HeldContainer> Change::heldContainers(const Containers& c, AccessData& after)
{
    // Only where the user held them before: an entry for a row the client
    // does not hold would send it walking.
    auto both = [](const UserSet& before, const UserSet& now) {
        UserSet out;
        // Needs both sets in the same order. Before {A, B} and after {B, C} leaves {B}.
        std::set_intersection(before.begin(), before.end(), now.begin(), now.end(), std::inserter(out, out.end()));
        return out;
    };
    std::vector<HeldContainer> out;
    for (const QString& listId : c.lists) {
        // Fetched after bumpContainers, so the revision is the raised one; a container deleted by
        // the change has no row and is left out.
        if (auto list = store_.fetch(RecordKinds::list(), listId))
            out.push_back(HeldContainer{QStringLiteral("list"), listId, list->revision,
                both(Access::viewersOfList(before_, listId), Access::viewersOfList(after, listId))});
    }
    for (const QString& folderId : c.folders) {
        if (auto folder = store_.fetch(RecordKinds::sharedFolder(), folderId))
            out.push_back(HeldContainer{QStringLiteral("shared_folder"), folderId, folder->revision,
                both(Access::viewersOfFolder(before_, folderId), Access::viewersOfFolder(after, folderId))});
    }
    return out;
}

JSONValue Change::messageFor(const QString& userId, const Bumped* root, const std::vector<HeldContainer>& held,
    const std::vector<Bumped>& ownBumps)
{
    JSONValue::Array objects;
    Entries entries;
    // Entries keeps the first revision given for a pair, so the order here (root, containers,
    // memberships, then written rows) decides between repeats.
    if (root)
        entries.add(root->type, root->id, root->revision);
    for (const HeldContainer& container : held) {
        if (container.users.count(userId))
            entries.add(container.type, container.id, container.revision);
    }
    for (const Bumped& own : ownBumps)
        entries.add(own.type, own.id, own.revision);
    // Too many for one message: only the first is written out.
    if (seenBy(userId) > maxMessageObjects)
        return JSONValue::object({{QStringLiteral("objects"), JSONValue::array({primaryFor(userId, firstSeenBy(userId))})}});
    // A row new to the user goes out as an object without an entry. One lost from sight counts as
    // one revision up, be it deleted or just out of reach: before at 7 gives 8, the number update
    // and remove arrive at too.
    for (const Touch& t : touched_) {
        if (isType(*t.kind, "root"))
            continue;
        const bool sawBefore = t.before && t.beforeViewers.count(userId);
        if (t.after && t.afterViewers.count(userId)) {
            // Copied, not moved, since the next user's message may need the same form.
            objects.push_back(t.wire);
            if (sawBefore)
                entries.add(t.kind->type, t.id, t.after->revision);
        } else if (sawBefore && !hiddenByParent(t, userId)) {
            objects.push_back(t.gone);
            entries.add(t.kind->type, t.id, t.before->revision + 1);
        }
    }
    return JSONValue::object({
        {QStringLiteral("objects"), JSONValue(std::move(objects))},
        {QStringLiteral("revisions"), entries.take()},
    });
}

ChangeResult Change::commit(const Listening& listening)
{
    ChangeResult result;
    if (committed_)
        return result;
    committed_ = true;
    // A row made and deleted within the change leaves nothing to tell.
    if (std::erase_if(touched_, [](const Touch& t) { return !t.before && !t.after; }) > 0) {
        // A dropped row may have been formed and counted in, and the erase shifts the rows behind
        // it.
        formedStale_ = true;
        reindex();
    }
    if (touched_.empty())
        return result;

    // Without such a row the facts from before still hold, and are not
    // read again.
    AccessData after = movesAccess() ? AccessData(h_, shared_) : before_;
    const UserSet audience = this->audience(after);

    // Only those listening hear of it: the rows of the rest rise all the
    // same, but nothing is read back for them.
    UserSet told;
    for (const QString& userId : audience) {
        if (!listening || listening(userId))
            told.insert(told.end(), userId);
    }
    const Containers c = containers();
    std::map<QString, std::vector<Bumped>> ownBumps;
    bumpContainers(c, audience, told, after, ownBumps);
    const std::map<QString, Bumped> roots = bumpRootsAndPersonal(c, audience, told);

    // Has to follow the bumps, since it reads the containers' new revisions back from the store.
    const std::vector<HeldContainer> held = told.empty() ? std::vector<HeldContainer>{} : heldContainers(c, after);
    // Messages copy wire and gone, so rows that formWritten did not reach, or that were written
    // again after it, get theirs now.
    for (Touch& t : touched_) {
        if (!t.formed)
            form(t);
    }
    for (const QString& userId : audience) {
        if (!told.count(userId)) {
            result.messages.emplace_back(userId, JSONValue());
            continue;
        }
        const auto root = roots.find(userId);
        result.messages.emplace_back(userId, messageFor(userId, root == roots.end() ? nullptr : &root->second, held, ownBumps[userId]));
    }

    // The messages are written: the rows' forms move into the reply.
    for (Touch& t : touched_) {
        if (isType(*t.kind, "root"))
            continue;
        const bool isPrimary = primary_ && primary_->first == t.kind->type && primary_->second == t.id;
        JSONValue form = t.after ? std::move(t.wire) : std::move(t.gone);
        // The form has been moved out, so a later wireOf must write it afresh from the row.
        t.wired = false;
        // The primary goes into the reply whether or not the actor is among its viewers.
        if (isPrimary)
            result.object = std::move(form);
        else if (t.beforeViewers.count(actorId_) || t.afterViewers.count(actorId_))
            // Rows of others that go along (their reminders of a deleted
            // to-do) reach only their owners, by message.
            result.changes.push_back(std::move(form));
    }
    return result;
}

bool Change::letGoOf(std::size_t rows)
{
    // The index is emptied whole, not just for the rows that go: after the first call find and
    // touches know no row, which is why this belongs after commit.
    index_.clear();
    // Erasing from the end moves no other row. `rows` is cut to what is left: with 5 left and 200
    // asked for, 5 go and the answer is true.
    touched_.erase(touched_.end() - static_cast<std::ptrdiff_t>(std::min(rows, touched_.size())), touched_.end());
    return touched_.empty();
}

} // namespace tf::server
