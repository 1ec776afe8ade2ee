/*
 * Writes the rows of a restore plan into the caller's change, in as many parts as it takes.
 * apply() checks the room for new lists, then registers the steps the call runs later: the
 * writing, the reply and the move of the file bytes. One Writer is shared by all parts and carries
 * the row index and the next sidebar key from one to the next.
 */
#include "server/backup/BackupRestore.h"

#include "core/model/values/FractionalIndex.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/backup/RestorePlan.h"
#include "server/log/ServerLog.h"
#include "server/records/OrderKeys.h"
#include "server/records/PersonalLists.h"
#include "server/records/UnfinishedWork.h"
#include "server/store/WireTime.h"

namespace tf::server::BackupRestore {

namespace {

// Kinds without the field are left alone, so serverFields can offer the same names to every kind.
void setIfField(const RecordKind& kind, JSONValue::Object& fields, const QString& name, JSONValue value)
{
    if (kind.field(name))
        fields[name] = std::move(value);
}

// The fields the server sets when a record is made, for the caller.
void serverFields(const RecordKind& kind, JSONValue::Object& fields, const QString& userId, const QString& at)
{
    setIfField(kind, fields, QStringLiteral("created_by_id"), userId);
    setIfField(kind, fields, QStringLiteral("created_at"), at);
    setIfField(kind, fields, QStringLiteral("updated_at"), at);
    setIfField(kind, fields, QStringLiteral("uploader_id"), userId);
    // An author named in the plan stays; a missing one reads as null and becomes the caller.
    if (kind.type == QLatin1String("comment") && fields[QStringLiteral("author_id")].isNull())
        fields[QStringLiteral("author_id")] = userId;
    // A done to-do is credited to the caller but keeps its own completion time if it has one, else
    // it gets the restore's. An open one has both fields cleared, whatever the backup said.
    if (&kind == &RecordKinds::task()) {
        const bool done = fields[QStringLiteral("completed")] == JSONValue(true);
        fields[QStringLiteral("completed_by_id")] = done ? JSONValue(userId) : JSONValue();
        if (!done || !fields[QStringLiteral("completed_at")].stringValue())
            fields[QStringLiteral("completed_at")] = done ? JSONValue(at) : JSONValue();
    }
}

JSONValue reply(const RestorePlan::Counts& c)
{
    return JSONValue::object({{QStringLiteral("restored"),
        JSONValue::object({{QStringLiteral("lists"), JSONValue(c.lists)}, {QStringLiteral("tasks"), JSONValue(c.tasks)},
            {QStringLiteral("subtasks"), JSONValue(c.subtasks)}, {QStringLiteral("notes"), JSONValue(c.notes)},
            {QStringLiteral("comments"), JSONValue(c.comments)}, {QStringLiteral("files"), JSONValue(c.files)},
            {QStringLiteral("note"), QStringLiteral("Restored as copies of the backed-up lists")}})}});
}

// The plan's rows into the change, as many a part as there is room for.
class Writer {
public:
    Writer(ApiCall& call, std::shared_ptr<RestorePlan> plan)
        : plan_(std::move(plan)), userId_(call.caller.userId), at_(WireTime::format(call.now)),
          sidebar_(OrderKeys::nextSidebarKey(call.h, userId_)), work_(call.h, userId_, call.now)
    {
    }
    const QString& workId() const { return work_.id(); }

    // Returns false while rows remain, which asks for another part. The unfinished work is closed
    // only in the part that writes the last row, so an earlier stop still finds it open.
    bool writeSome(ApiCall& call)
    {
        Change& change = call.change();
        const std::vector<RestorePlan::Row>& rows = plan_->rows();
        while (next_ < rows.size() && call.roomInPart())
            write(change, rows[next_++]);
        work_.noteMade(call.h, change);
        if (next_ < rows.size())
            return false;
        UnfinishedWork::finish(call.h, work_.id());
        return true;
    }

private:
    void write(Change& change, const RestorePlan::Row& row)
    {
        // A copy, because the plan is still needed after the commit and its rows stay as they
        // were.
        JSONValue::Object fields = row.fields;
        serverFields(*row.kind, fields, userId_, at_);
        if (row.kind == &RecordKinds::list()) {
            // The list and its owner membership share one key, then the key moves on so the next
            // list sorts after this one. A backed-up inbox becomes an ordinary list.
            fields[QStringLiteral("position")] = sidebar_;
            fields[QStringLiteral("is_inbox")] = false;
            change.create(*row.kind, row.id, fields, userId_);
            PersonalLists::addOwner(change, userId_, row.id, sidebar_, change.now());
            sidebar_ = FractionalIndex::keyAfter(sidebar_);
            return;
        }
        change.create(*row.kind, row.id, fields, userId_);
    }

    std::shared_ptr<RestorePlan> plan_;
    QString userId_;
    QString at_;
    QString sidebar_;
    UnfinishedWork::Making work_;
    std::size_t next_ = 0;
};

} // namespace

JSONValue apply(ApiCall& call, std::shared_ptr<RestorePlan> plan, const ServerLog& log)
{
    const RestorePlan::Counts counts = plan->counts();
    if (counts.lists > 0)
        PersonalLists::requireRoomFor(call.h, call.caller.userId, counts.lists);
    auto writer = std::make_shared<Writer>(call, plan);
    // The second function gets the work id and time by value, so it doesn't need the Writer.
    call.continueWith([writer](ApiCall& part) { return writer->writeSome(part); },
        [work = writer->workId(), now = call.now](sql::Handle& h) { UnfinishedWork::settle(h, work, now); });
    call.replyWith([counts](ApiCall&) { return reply(counts); });
    // Holding the plan here keeps it alive until the commit; log is held by reference and must
    // live as long.
    call.afterCommit([plan, &log] {
        for (const QString& blob : plan->placeBytes())
            log.warning(QStringLiteral("restored bytes could not be moved to %1").arg(blob));
    });
    return JSONValue();
}

} // namespace tf::server::BackupRestore
