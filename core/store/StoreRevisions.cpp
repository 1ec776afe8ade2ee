/*
 * Reads and sets stored revisions, and saves decoded server objects with or without taking over
 * their revision. Both save templates decode the JSON and end in one shared helper, which decides
 * whether the row is written and at which revision. Apart from rootRevision, which opens its own
 * read, the functions work in the caller's handle, so they can be combined with other steps of one
 * read or write.
 */
#include "core/store/Store.h"

namespace tf {

namespace {

// Folds a missing value and one that is not text into std::nullopt. The text is copied, so the
// answer does not depend on the value it came from.
std::optional<QString> textOf(const std::optional<sql::Value>& value)
{
    const QString* text = value ? value->text() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

// The one save of a decoded server record. Holding the revision, the row
// takes the server's fields but its revision never moves forward, so the
// next walk still finds it behind the server.
template <class R>
void saveHoldingRevision(R record, const QString& id, bool holdRevision, sql::Handle& h)
{
    if (holdRevision) {
        const std::optional<std::int64_t> local = Store::revision(R::entityType, id, h);
        // Holding with a local revision of 4, a record at 3 or 4 brings nothing new and is
        // dropped, while one at 6 is saved with its fields but stays at 4. A negative local
        // revision never blocks the save.
        if (local && *local >= 0 && *local >= record.revision)
            return;
        // Without a local revision the row is stored at -1, which is behind any server revision
        // from 0 up.
        record.revision = local.value_or(-1);
    }
    Store::saveRow(record, h);
}

} // namespace

// Sets the number as given, lower or higher, with no comparison to the stored one. An id without a
// row changes nothing and raises no error. The values are bound in the order of the placeholders,
// revision first; a table name can't be bound in SQL, so it is joined into the text.
void Store::setRevision(EntityType type, const QString& id, std::int64_t revision, sql::Handle& h)
{
    // The table name comes from the closed set of entity types, never from input.
    h.execute(QStringLiteral("UPDATE ") + type.table() + QStringLiteral(" SET revision = ? WHERE id = ?"),
              {revision, id});
}

std::optional<QString> Store::rootID(sql::Handle& h)
{
    return textOf(h.scalar(QStringLiteral("SELECT id FROM roots LIMIT 1")));
}

// Gives std::nullopt both when there is no root row and when its revision is not an integer, so a
// caller can't tell the two apart.
std::optional<std::int64_t> Store::rootRevision()
{
    return read([](sql::Handle& h) -> std::optional<std::int64_t> {
        const std::optional<sql::Value> value = h.scalar(QStringLiteral("SELECT revision FROM roots LIMIT 1"));
        const std::int64_t* revision = value ? value->integer() : nullptr;
        if (!revision)
            return std::nullopt;
        return *revision;
    });
}

// Usable only for types whose table has a list_id column, such as tasks and notes. A missing row
// and a null list_id both give std::nullopt.
std::optional<QString> Store::listIDOf(EntityType type, const QString& id, sql::Handle& h)
{
    // The table name comes from the closed set of entity types, never from input.
    return textOf(
        h.scalar(QStringLiteral("SELECT list_id FROM ") + type.table() + QStringLiteral(" WHERE id = ?"), {id}));
}

// The id serves to look up the local revision when stale is true, and must therefore be the id of
// the object passed; the row itself is written from the decoded record.
template <class R>
    requires OneOfRecords<R, TaskRecord, ListRecord, MembershipRecord, PrivateFolderRecord, ListPreferenceRecord,
                          SharedFolderRecord, FolderMembershipRecord, UserRecord>
void Store::saveServerObject(const JSONValue& object, const QString& id, bool stale, sql::Handle& h)
{
    saveHoldingRevision(R::decode(object), id, stale, h);
}

// Differs from saveServerObject in taking the id from the decoded record, so the caller need not
// know it.
template <class R>
    requires OneOfRecords<R, SettingRecord, NoteRecord, CommentRecord, FileRecord, ReminderRecord, ReadMarkerRecord,
                          SubtaskRecord, ItemLinkRecord, LinkRecord, PageRecord>
void Store::saveChild(const JSONValue& object, bool holdRevision, sql::Handle& h)
{
    R record = R::decode(object);
    // Copied before the record is moved into the call, as reading record.id in the same argument
    // list could meet a record already moved from.
    const QString id = record.id;
    saveHoldingRevision(std::move(record), id, holdRevision, h);
}

// Each type allowed by the two requires clauses has its instantiation here; a type added to a
// clause needs a line too, or its callers fail to link.
template void Store::saveServerObject<TaskRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void Store::saveServerObject<ListRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void Store::saveServerObject<MembershipRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void Store::saveServerObject<PrivateFolderRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void Store::saveServerObject<ListPreferenceRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void Store::saveServerObject<SharedFolderRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void Store::saveServerObject<FolderMembershipRecord>(const JSONValue&, const QString&, bool,
                                                                   sql::Handle&);
template void Store::saveServerObject<UserRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void Store::saveChild<SettingRecord>(const JSONValue&, bool, sql::Handle&);
template void Store::saveChild<NoteRecord>(const JSONValue&, bool, sql::Handle&);
template void Store::saveChild<CommentRecord>(const JSONValue&, bool, sql::Handle&);
template void Store::saveChild<FileRecord>(const JSONValue&, bool, sql::Handle&);
template void Store::saveChild<ReminderRecord>(const JSONValue&, bool, sql::Handle&);
template void Store::saveChild<ReadMarkerRecord>(const JSONValue&, bool, sql::Handle&);
template void Store::saveChild<SubtaskRecord>(const JSONValue&, bool, sql::Handle&);
template void Store::saveChild<ItemLinkRecord>(const JSONValue&, bool, sql::Handle&);
template void Store::saveChild<LinkRecord>(const JSONValue&, bool, sql::Handle&);
template void Store::saveChild<PageRecord>(const JSONValue&, bool, sql::Handle&);

} // namespace tf
