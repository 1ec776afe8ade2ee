/*
 * Gathers what other people did in the user's lists, plus invitations waiting for the user,
 * straight from the store's tables. Construction loads the small tables; a question then scans
 * to-dos and comments, noting for each happening just a time, a source and an index, and sorts the
 * newest of these to the front. Full records are read for those that make the cut, so a large
 * store costs little memory. The scan adds to shared buffers without clearing them, so one object
 * answers one question: newest, unreadAmongNewest or glance.
 */
#include "core/activity/ActivityGathering.h"

#include "core/activity/ActivityItems.h"
#include "core/activity/ActivityRows.h"
#include "core/model/values/UUIDv7.h"
#include "core/present/Mention.h"
#include "core/present/ReminderRule.h"
#include "core/store/IDArray.h"
#include "core/store/NarrowReads.h"
#include "core/store/RecordNotFoundError.h"
#include "core/store/Store.h"
#include "platform/sql/LiveRow.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>
#include <tuple>

namespace tf::activity {

namespace {

// The text of UTF-8 bytes in a buffer kept from row to row: ASCII, which
// every stamp our writers write is, is widened in place without allocating.
void readInto(QByteArrayView utf8, QString& text)
{
    // The cast matters where char is signed: a byte such as 0xC3 would be negative and pass for
    // ASCII. Such bytes also break the one byte to one unit rule of the copy below, since a
    // two-byte letter is a single UTF-16 unit.
    if (!std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        text = QString::fromUtf8(utf8);
        return;
    }
    text.resize(utf8.size());
    std::transform(utf8.begin(), utf8.end(), reinterpret_cast<char16_t*>(text.data()),
        [](char c) { return static_cast<char16_t>(c); });
}

} // namespace

// readAll runs while unread_ is being initialised and fills other members, so those members, along
// with h_ and me_, must be declared before unread_ in the class.
ActivityGathering::ActivityGathering(sql::Handle& h, QString me)
    : h_(h), me_(std::move(me)), meUtf8_(me_.toUtf8()), unread_(readAll())
{
}

std::vector<ActivityItem> ActivityGathering::newest(std::int64_t limit)
{
    return items(kept(limit));
}

// Answers from the candidates alone, without reading a full to-do or comment record.
std::int64_t ActivityGathering::unreadAmongNewest(std::int64_t limit)
{
    return unreadAmong(kept(limit));
}

// The kept prefix is sorted whole, so its first items are the newest of any
// shorter limit too.
ActivityGlance ActivityGathering::glance(std::int64_t limit)
{
    // Gathers once for both answers, up to the larger of the two limits. The unread count covers
    // unreadCountWindow candidates even when fewer items are asked for.
    const std::span<const Candidate> candidates = kept(std::max(limit, unreadCountWindow));
    return {unreadAmong(candidates.first(prefix(candidates, unreadCountWindow))),
        items(candidates.first(prefix(candidates, limit)))};
}

// The limit must not be negative, as the cast would turn it into a huge size. A limit above the
// number of candidates gives them all.
std::size_t ActivityGathering::prefix(std::span<const Candidate> candidates, std::int64_t limit)
{
    return static_cast<std::size_t>(std::min<std::int64_t>(limit, static_cast<std::int64_t>(candidates.size())));
}

// The small tables, and the user's marks from them.
ActivityUnread ActivityGathering::readAll()
{
    for (const ListRecord& list : Store::lists(h_)) {
        visible_.insert(list.id);
        // The index is taken before the append, so it points at the same list in visibleIDs_.
        // Candidates carry this small number instead of a list id.
        visibleByUtf8_.insert(list.id.toUtf8(), static_cast<std::uint32_t>(visibleIDs_.size()));
        visibleIDs_.append(list.id);
    }
    // These rows serve titles and the unread marks and are kept apart from the visible lists
    // above; an invitation looks up its list here, without asking whether it is visible.
    std::vector<ListRecord> lists = Store::fetchAll<ListRecord>(h_);
    memberships_ = Store::fetchAll<MembershipRecord>(h_);
    folderMemberships_ = Store::fetchAll<FolderMembershipRecord>(h_);
    const std::optional<UserRecord> user = Store::find<UserRecord>(me_, h_);
    // Holds exactly one name, empty when the user's row is absent, so mentions can call front()
    // without a check.
    ownName_ = QStringList{user ? user->name : QString()};
    const std::optional<SettingRecord> readAt = Store::settingRow(me_, QStringLiteral("activity_read_at"), h_);
    ActivityUnread unread(me_,
        readAt ? readAt->value : Store::settingDefaults().value(QStringLiteral("activity_read_at")), memberships_,
        lists, folderMemberships_, Store::fetchAll<ReadMarkerRecord>(h_));
    // The records are moved away only now, after the unread marks were built from them.
    for (ListRecord& list : lists)
        lists_.insert(list.id, std::move(list));
    return unread;
}

// The newest `limit` candidates, newest first, equal times in gathering
// order: the stable order.
std::span<const ActivityGathering::Candidate> ActivityGathering::kept(std::int64_t limit)
{
    // The order of these five calls is part of the result: at equal times, to-dos come before
    // joins, then comments, list invitations and folder invitations.
    NarrowReads::eachInPlace<ActivityRows::Task>(h_, [this](const sql::LiveRow& row) { addTask(row); });
    addJoins();
    NarrowReads::eachInPlace<ActivityRows::Comment>(h_, [this](const sql::LiveRow& row) { addComment(row); });
    addListInvitations();
    addFolderInvitations();
    // Taken after the last candidate is added, since growing the vector would invalidate it. The
    // returned span has the same limit: it views candidates_ and lasts until something is added.
    const auto end = candidates_.begin() + static_cast<std::ptrdiff_t>(prefix(candidates_, limit));
    // A partial sort isn't stable by itself, so the running number breaks ties. Just the first
    // `limit` places are put in order; the rest stay unsorted behind them.
    std::partial_sort(candidates_.begin(), end, candidates_.end(), [](const Candidate& a, const Candidate& b) {
        return a.ms != b.ms ? a.ms > b.ms : a.order < b.order;
    });
    return {candidates_.begin(), end};
}

std::vector<ActivityItem> ActivityGathering::items(std::span<const Candidate> candidates)
{
    // Must come before the loop, because filledIn takes its comment counts from what this stores.
    countComments(candidates);
    std::vector<ActivityItem> items;
    items.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        ActivityItem item = filledIn(this->item(c));
        item.unread = isUnread(c);
        items.push_back(std::move(item));
    }
    return items;
}

std::int64_t ActivityGathering::unreadAmong(std::span<const Candidate> candidates) const
{
    return std::count_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return isUnread(c); });
}

// What c.row means depends on the source: an index into places_ for to-dos and comments, into
// memberships_ for joins. An invitation is judged by its time, with no list or to-do given.
bool ActivityGathering::isUnread(const Candidate& c) const
{
    switch (c.source) {
    case Source::created:
    case Source::completed:
    case Source::assigned:
    case Source::comment: {
        const Place& place = places_[c.row];
        const QString taskID = keptText(place.task);
        return unread_.isUnread(c.ms, &visibleIDs_[place.list], &taskID, false);
    }
    case Source::joined:
        return unread_.isUnread(c.ms, &memberships_[c.row].listID, nullptr, false);
    case Source::listInvitation:
    case Source::folderInvitation:
        return unread_.isUnread(c.ms, nullptr, nullptr, true);
    }
    Q_UNREACHABLE();
}

// The one way into candidates_. A happening without a usable time is dropped here, and the current
// size becomes its tie-breaking order.
void ActivityGathering::note(std::optional<qint64> ms, std::size_t row, Source source)
{
    if (ms)
        candidates_.push_back({*ms, static_cast<std::uint32_t>(candidates_.size()), static_cast<std::uint32_t>(row), source});
}

// One row can give up to three candidates: created, completed and assigned, each with its own
// time. Rows of lists the user can't see give none, and neither do the user's own deeds.
void ActivityGathering::addTask(const sql::LiveRow& row)
{
    using Column = ActivityRows::Task::Column;
    const std::optional<std::uint32_t> list = visibleList(row.utf8(Column::listID));
    if (!list)
        return;
    const QByteArrayView id = row.utf8(Column::id);
    // The to-do's place is kept once it gives an item, once for all three.
    std::optional<std::size_t> place;
    const auto add = [&](std::optional<qint64> ms, Source source) {
        if (!ms)
            return;
        if (!place) {
            // For a to-do, the row's own id and the id of its to-do are the same text, so it is
            // stored once and named twice.
            const std::uint32_t text = keepText(id);
            place = places_.size();
            places_.push_back({text, text, *list});
        }
        note(ms, *place, source);
    };
    // The time of creation is read out of the id itself, as a UUIDv7 begins with its milliseconds;
    // no separate column is needed.
    if (isSomeoneElse(row, Column::createdByID))
        add(UUIDv7::millisecondsOf(id), Source::created);
    // The flag is checked as well as the stamp, so a to-do that isn't completed now gives no such
    // item even if a stamp is present.
    if (row.boolean(Column::completed) && isSomeoneElse(row, Column::completedByID))
        add(stampMillis(row, Column::completedAt), Source::completed);
    if (isMe(row, Column::assigneeID) && isSomeoneElse(row, Column::assignedByID))
        add(stampMillis(row, Column::assignedAt), Source::assigned);
}

void ActivityGathering::addComment(const sql::LiveRow& row)
{
    using Column = ActivityRows::Comment::Column;
    const std::optional<std::uint32_t> list = visibleList(row.utf8(Column::listID));
    if (!list || row.utf8(Column::authorID) == QByteArrayView(meUtf8_))
        return;
    const QByteArrayView id = row.utf8(Column::id);
    const std::optional<qint64> ms = UUIDv7::millisecondsOf(id);
    // Checked before any text is kept, so a comment without a time leaves nothing in the buffers.
    if (!ms)
        return;
    const std::uint32_t idText = keepText(id);
    // Both ids are needed later: the comment's own to read its text, the to-do's for unread marks
    // and comment counts.
    places_.push_back({idText, keepText(row.utf8(Column::taskID)), *list});
    note(ms, places_.size() - 1, Source::comment);
}

void ActivityGathering::addJoins()
{
    for (std::size_t row = 0; row < memberships_.size(); ++row) {
        const MembershipRecord& m = memberships_[row];
        // Owners are skipped, as are the user's own memberships and those not yet accepted.
        if (m.isAccepted() && m.userID != me_ && m.role != QLatin1String("owner") && visible_.contains(m.listID))
            note(UUIDv7::millisecondsOf(m.id.toUtf8()), row, Source::joined);
    }
}

void ActivityGathering::addListInvitations()
{
    for (std::size_t row = 0; row < memberships_.size(); ++row) {
        if (isPendingOfMe(memberships_[row].userID, memberships_[row].status))
            note(UUIDv7::millisecondsOf(memberships_[row].id.toUtf8()), row, Source::listInvitation);
    }
}

void ActivityGathering::addFolderInvitations()
{
    for (std::size_t row = 0; row < folderMemberships_.size(); ++row) {
        if (isPendingOfMe(folderMemberships_[row].userID, folderMemberships_[row].status))
            note(UUIDv7::millisecondsOf(folderMemberships_[row].id.toUtf8()), row, Source::folderInvitation);
    }
}

bool ActivityGathering::isPendingOfMe(const QString& userID, const QString& status) const
{
    return userID == me_ && status == QLatin1String("pending");
}

std::optional<std::uint32_t> ActivityGathering::visibleList(QByteArrayView listID) const
{
    // Wraps the row's bytes without copying them. That is enough for a lookup, but such a key must
    // not be stored, because it doesn't own its bytes.
    const auto found = visibleByUtf8_.constFind(QByteArray::fromRawData(listID.data(), listID.size()));
    return found == visibleByUtf8_.cend() ? std::nullopt : std::optional(*found);
}

// A null column is nobody, so it gives false here and in isMe as well; the two aren't opposites.
bool ActivityGathering::isSomeoneElse(const sql::LiveRow& row, int column) const
{
    return !row.isNull(column) && row.utf8(column) != QByteArrayView(meUtf8_);
}

bool ActivityGathering::isMe(const sql::LiveRow& row, int column) const
{
    return !row.isNull(column) && row.utf8(column) == QByteArrayView(meUtf8_);
}

std::optional<qint64> ActivityGathering::stampMillis(const sql::LiveRow& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    // stamp_ is shared by all calls, so its text is good only until the next one. An unreadable
    // stamp gives no value, and the caller then makes no candidate.
    readInto(row.utf8(column), stamp_);
    const std::optional<QDateTime> at = ReminderRule::parseInstant(stamp_);
    return at ? std::optional(at->toMSecsSinceEpoch()) : std::nullopt;
}

// Texts lie end to end in one string, and textEnds_ records where each stops. Keeping "ab" and
// then "cde" gives "abcde" with ends 2 and 5; text 1 then starts at 2 and is 3 bytes long.
std::uint32_t ActivityGathering::keepText(QByteArrayView utf8)
{
    texts_.append(utf8.data(), static_cast<std::size_t>(utf8.size()));
    textEnds_.push_back(texts_.size());
    return static_cast<std::uint32_t>(textEnds_.size() - 1);
}

QString ActivityGathering::keptText(std::uint32_t text) const
{
    const std::size_t start = text == 0 ? 0 : textEnds_[text - 1];
    return QString::fromUtf8(texts_.data() + start, static_cast<qsizetype>(textEnds_[text] - start));
}

ActivityItem ActivityGathering::item(const Candidate& c) const
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(c.ms, QTimeZone::utc());
    using Kind = ActivityItem::Kind;
    switch (c.source) {
    case Source::created:
    case Source::completed:
    case Source::assigned: {
        const TaskRecord& t = whole(keptText(places_[c.row].id));
        // One row stands behind three kinds of item, so the source picks which actor and client
        // belong to it.
        const auto [kind, actor, via] = c.source == Source::created
            ? std::tuple(Kind::created, t.createdByID, t.createdVia)
            : c.source == Source::completed ? std::tuple(Kind::completed, t.completedByID, t.completedVia)
                                            : std::tuple(Kind::assigned, t.assignedByID, t.assignedVia);
        return ActivityItem(kind, actor, at, t.id, t.listID, t.title, via);
    }
    case Source::joined: {
        const MembershipRecord& m = memberships_[c.row];
        return ActivityItem(Kind::joined, m.userID, at, std::nullopt, m.listID, QString(), std::nullopt);
    }
    case Source::comment: {
        const QString id = keptText(places_[c.row].id);
        // The comment's text is read for the first time here, so looking for mentions costs
        // nothing for comments that don't make the cut.
        const std::optional<CommentRecord> comment = Store::find<CommentRecord>(id, h_);
        if (!comment)
            throw RecordNotFoundError(QStringLiteral("The row %1 vanished inside one read.").arg(id));
        const Kind kind = mentions(comment->text) ? Kind::mentioned : Kind::commented;
        return ActivityItem(kind, comment->authorID, at, comment->taskID, comment->listID, comment->text,
            comment->createdVia);
    }
    case Source::listInvitation: {
        const MembershipRecord& m = memberships_[c.row];
        const auto list = lists_.constFind(m.listID);
        ActivityItem invitation(Kind::invited, m.invitedByID, at, std::nullopt, m.listID,
            list != lists_.cend() ? list->title : QCoreApplication::translate("Activity", "a list"), std::nullopt);
        // Ties the invitation to its membership row.
        invitation.membershipID = m.id;
        return invitation;
    }
    case Source::folderInvitation: {
        const FolderMembershipRecord& m = folderMemberships_[c.row];
        const std::optional<SharedFolderRecord> folder = Store::find<SharedFolderRecord>(m.sharedFolderID, h_);
        // A folder has no list id to give, so the title travels as the item's text, and filledIn
        // copies it from there into listTitle.
        ActivityItem invitation(Kind::invited, m.invitedByID, at, std::nullopt, std::nullopt,
            folder ? folder->title : QCoreApplication::translate("Activity", "a folder"), std::nullopt);
        invitation.membershipID = m.id;
        return invitation;
    }
    }
    Q_UNREACHABLE();
}

bool ActivityGathering::mentions(const QString& text) const
{
    // A mention needs an "@": most comments have none and skip the reading
    // character by character.
    return !ownName_.front().isEmpty() && text.contains(QLatin1Char('@'))
        && !Mention::inComment(text, ownName_).empty();
}

// The comments of the candidates' to-dos, in one read of those alone;
// comments of lists the user cannot see do not count.
void ActivityGathering::countComments(std::span<const Candidate> candidates)
{
    // Several items may name one to-do: asked keeps it from being added twice, and one counted
    // earlier isn't read again.
    IDArray taskIDs;
    QSet<QString> asked;
    for (const Candidate& c : candidates) {
        if (c.source == Source::joined || c.source == Source::listInvitation || c.source == Source::folderInvitation)
            continue;
        const QString taskID = keptText(places_[c.row].task);
        if (!asked.contains(taskID) && !commentCounts_.contains(taskID)) {
            asked.insert(taskID);
            taskIDs.add(taskID);
        }
    }
    const std::vector<QStringList> lists = NarrowReads::commentListsOfTasks(taskIDs, h_);
    for (qsizetype i = 0; i < taskIDs.size(); ++i) {
        // One entry for each comment, naming its list, in the order the ids were added. Comments
        // in lists A, A and B count as 2 when only A is visible.
        const QStringList& of = lists[static_cast<std::size_t>(i)];
        commentCounts_.insert(taskIDs.ids()[i],
            std::count_if(of.begin(), of.end(), [&](const QString& listID) { return visible_.contains(listID); }));
    }
}

// The to-do of that id, read once however many items name it.
const std::optional<TaskRecord>& ActivityGathering::task(const QString& id) const
{
    auto found = tasksRead_.find(id);
    // A to-do that isn't found is remembered as well, so it isn't looked up a second time.
    if (found == tasksRead_.end())
        found = tasksRead_.emplace(id, Store::find<TaskRecord>(id, h_)).first;
    return found->second;
}

// The record of a row read a moment ago in this same read, which no write
// can have removed since.
const TaskRecord& ActivityGathering::whole(const QString& taskID) const
{
    const std::optional<TaskRecord>& record = task(taskID);
    if (!record)
        throw RecordNotFoundError(QStringLiteral("The row %1 vanished inside one read.").arg(taskID));
    return *record;
}

// Adds what the item's own row doesn't tell: the to-do's title and state, its comment count and
// the name of the list.
ActivityItem ActivityGathering::filledIn(ActivityItem item) const
{
    if (item.taskID) {
        const std::optional<TaskRecord>& task = this->task(*item.taskID);
        // The to-do is checked by its own list, not the item's: a comment can be visible while its
        // to-do is missing or sits in a hidden list, and then title and state stay unset.
        if (task && visible_.contains(task->listID)) {
            item.taskTitle = task->title;
            item.taskDone = task->completed;
        }
        // A to-do without a stored count gives 0.
        item.taskComments = commentCounts_.value(*item.taskID);
    }
    if (item.kind == ActivityItem::Kind::invited) {
        item.listTitle = item.text;
    } else if (item.listID) {
        if (const auto list = lists_.constFind(*item.listID); list != lists_.cend())
            item.listTitle = list->displayName();
    }
    return item;
}

} // namespace tf::activity
