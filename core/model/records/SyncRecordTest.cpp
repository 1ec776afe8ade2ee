/*
 * Checks the record types against hand-written JSON samples. Each row of a table holds a full
 * object, its required and editable keys, and a pointer to the check instantiated for its record
 * type. One test walks the rows; checkSyncRecord runs checkCoding first and then tests what only
 * synced records have, while the block row runs checkCoding alone. A second test and a
 * static_assert check the type list itself, the latter while compiling.
 */
#include "core/model/records/BlockRecord.h"
#include "core/model/records/RecordTypes.h"

#include <gtest/gtest.h>

#include <set>

namespace tf {

// GoogleTest finds this through argument-dependent lookup, so it must stay in tf beside the
// records; in the unnamed namespace below it would not be found. A failed comparison of two
// records then prints their JSON.
template <HasFields R>
void PrintTo(const R& record, std::ostream* os)
{
    *os << RecordCoding::toJSON(record).description().toStdString();
}

namespace {

template <class... R>
constexpr bool allAreSyncRecords(TypeList<R...>)
{
    // The fold is true only if each type meets the concept; an empty list would also give true.
    return (SyncRecordType<R> && ...);
}
// A listed type that lacks, say, a decode() or a writable revision stops the build here, before a
// test runs.
static_assert(allAreSyncRecords(SyncRecordTypes{}));

// One record type: a server object with every key, the keys a reader must
// find, and the editable keys in their fixed order.
struct Case {
    // Shown through SCOPED_TRACE, so a failure inside the shared templates names its row.
    const char* name;
    // JSON text that must hold each declared field with a non-null value; checkCoding expects the
    // loss of an optional key to change the record.
    const char* full;
    // Keys whose absence or null makes decode() throw. A sample key not listed here is tested as
    // optional. The order is free, since checkCoding puts them into a set.
    std::vector<const char*> required;
    // Compared as a list with editableFields(), so here the order counts.
    std::vector<const char*> editable;
    // May be empty only in a row that runs checkCoding alone, because checkSyncRecord dereferences
    // it unchecked.
    std::optional<EntityType> entityType;
    // The template instance for the row's record type; it lets rows of different types share one
    // array.
    void (*run)(const Case&);
};

// Turns the plain literals of a row into the QStringList that editableFields() is compared with.
QStringList texts(const std::vector<const char*>& keys)
{
    QStringList out;
    for (const char* k : keys)
        out.push_back(QString::fromLatin1(k));
    return out;
}

// Takes the object by value, so the caller's sample stays whole for the next key.
JSONValue::Object without(JSONValue::Object o, const QString& key)
{
    o.erase(key);
    return o;
}

JSONValue::Object with(JSONValue::Object o, const QString& key, JSONValue v)
{
    // Replaces the value of a key that is already there; emplace would keep the old value and
    // leave the sample unchanged.
    o.insert_or_assign(key, std::move(v));
    return o;
}

// Decodes and re-encodes the full sample, then takes its keys one at a time and tries each as
// missing, as null and as an object of the wrong kind. Needs no entity type, so it also serves
// records outside the synced list.
template <class R>
void checkCoding(const Case& c)
{
    const JSONValue full = JSONValue::parse(c.full);
    const JSONValue::Object& object = *full.objectValue();

    QStringList declared;
    // Walks the field table of R without a record, collecting keys in table order.
    RecordCoding::forEachField<R>([&](const auto&, const QString& key) { declared.push_back(key); });
    QStringList sampleKeys;
    for (const auto& member : object)
        sampleKeys.push_back(member.first);
    // Only this list is sorted: sampleKeys are expected in key order already, from iterating the
    // object. A field added to a table but not to its sample fails here.
    declared.sort();
    EXPECT_EQ(declared, sampleKeys) << "the sample covers every field, and no other";

    const R record = R::decode(full);
    // Holds because the sample has no absent or null member that toJSON() would leave out.
    EXPECT_EQ(record.toJSON(), full) << "JSON -> record -> JSON";
    EXPECT_EQ(R::decode(record.toJSON()), record);

    const QStringList requiredKeys = texts(c.required);
    // Required keys go into a set for the lookups below; the remaining sample keys take the
    // optional branch.
    const std::set<QString> required(requiredKeys.begin(), requiredKeys.end());
    for (const auto& [key, value] : object) {
        SCOPED_TRACE(key.toStdString());
        if (required.count(key)) {
            // A try block instead of EXPECT_THROW, because the reason and path of the error are
            // checked too. For the shared folder, dropping "title" must give missingKey with the
            // path "title".
            try {
                R::decode(JSONValue(without(object, key)));
                // Reached only if decode() returned normally. It records a failure without leaving
                // the function, so the other keys are still tried.
                ADD_FAILURE() << "a missing required key is refused";
            } catch (const RecordDecodeError& e) {
                EXPECT_EQ(e.reason(), RecordDecodeError::Reason::missingKey);
                EXPECT_EQ(e.path(), key);
            }
            try {
                R::decode(JSONValue(with(object, key, JSONValue())));
                ADD_FAILURE() << "null for a required key is refused";
            } catch (const RecordDecodeError& e) {
                // Null is told apart from a missing key by its reason, though both are refused.
                EXPECT_EQ(e.reason(), RecordDecodeError::Reason::nullValue);
            }
        } else {
            // For the shared folder's created_by_id, both decodes give nullopt where the full
            // record holds "u1", so they equal each other but not the record.
            const R missing = R::decode(JSONValue(without(object, key)));
            const R null = R::decode(JSONValue(with(object, key, JSONValue())));
            EXPECT_EQ(missing, null) << "missing and null read alike";
            EXPECT_NE(missing, record) << "an optional field reads as absent";
            EXPECT_EQ(missing.toJSON(), JSONValue(without(object, key))) << "absent is left out";
        }
        // Every field's value has one kind; an object never fits any of them.
        EXPECT_THROW(R::decode(JSONValue(with(object, key, JSONValue::object({})))), RecordDecodeError);
    }
}

// Runs the coding checks and then tests the type's constants and json(), the form that fills in
// absent editable keys. The row's entityType must be set.
template <class R>
void checkSyncRecord(const Case& c)
{
    checkCoding<R>(c);
    EXPECT_EQ(R::entityType, *c.entityType);
    EXPECT_EQ(R::isLeaf(), c.entityType->isLeaf());
    // A list comparison, so a reordered field table fails as well as a missing or extra Editable
    // mark.
    EXPECT_EQ(R::editableFields(), texts(c.editable));

    // json() of a record that has only what it requires: every editable key present.
    JSONValue::Object minimal;
    const JSONValue full = JSONValue::parse(c.full);
    // Copies only the required members out of the sample. The user row leaves id, revision, name
    // and email, so avatar_key, kind and the other optional keys are absent.
    for (const char* key : c.required)
        minimal.emplace(QString::fromLatin1(key), *full[QString::fromLatin1(key)]);
    const R record = R::decode(JSONValue(minimal));
    // For that user, json() has to add avatar_key as null, since the key is editable.
    const JSONValue::Object synced = record.json();
    for (const QString& key : R::editableFields()) {
        EXPECT_TRUE(synced.count(key)) << key.toStdString();
    }
    for (const auto& [key, value] : synced) {
        SCOPED_TRACE(key.toStdString());
        if (minimal.count(key)) {
            EXPECT_EQ(value, minimal.at(key));
        } else if (key == u"kind") {
            EXPECT_EQ(value, JSONValue("todo"));
        } else {
            EXPECT_TRUE(value.isNull());
        }
    }
    // Nulls that json() added decode to absent and vanish again in toJSON(), so the plain form of
    // the record is the base of what to expect.
    JSONValue::Object expected = *record.toJSON().objectValue();
    if (R::editableFields().contains(u"kind"))
        expected.try_emplace(QStringLiteral("kind"), "todo");
    EXPECT_EQ(R::decode(JSONValue(synced)).toJSON(), JSONValue(expected)) << "json() reads back";
    // With each key present there is nothing to fill, so json() must equal the sample, keys that
    // are not editable included.
    EXPECT_EQ(R::decode(JSONValue::parse(c.full)).json(), *full.objectValue())
        << "a full record fills nothing in";
}

// A new row needs a sample with each field of its table set to a non-null value, the required
// keys, the editable keys in table order, and the entity type matching the record named in its
// check. In the shared folder row, created_by_id is not among the required keys, so it is tested
// as optional; title is both required and editable.
const Case cases[] = {
    {"root", R"({"id":"r1","revision":4})", {"id", "revision"}, {}, EntityType::root, &checkSyncRecord<RootRecord>},
    {"user",
        R"({"id":"u1","revision":2,"root_id":"r1","name":"Ann","email":"ann@example.com","avatar_key":"av/1",
            "kind":"agent","owner_id":"u0","agent_color":"teal"})",
        {"id", "revision", "name", "email"}, {"name", "avatar_key"}, EntityType::user, &checkSyncRecord<UserRecord>},
    {"list",
        R"({"id":"l1","revision":3,"created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-02T00:00:00.5Z",
            "title":"Home 🏠","position":"a0","is_inbox":false,"shared_folder_id":"sf1","created_by_id":"u1"})",
        {"id", "revision", "title", "position", "is_inbox"}, {"title", "position"}, EntityType::list,
        &checkSyncRecord<ListRecord>},
    {"list membership",
        R"({"id":"m1","revision":1,"user_id":"u1","list_id":"l1","role":"editor","can_invite":true,
            "status":"pending","invited_by_id":"u2","sidebar_position":"a1","private_folder_id":"pf1"})",
        {"id", "revision", "user_id", "list_id", "role", "can_invite", "status", "sidebar_position"},
        {"role", "can_invite", "status", "sidebar_position", "private_folder_id"}, EntityType::listMembership,
        &checkSyncRecord<MembershipRecord>},
    {"task",
        R"({"id":"t1","revision":9,"created_at":"c","updated_at":"u","list_id":"l1","title":"Buy milk",
            "position":"a0V","starred":true,"due_date":"2024-03-05","recurrence_type":"week","recurrence_interval":2,
            "completed":false,"completed_at":"ca","completed_by_id":"u3","created_via":"Agent","assigned_via":"App",
            "completed_via":"Cli","agent_claimed":false,"assignee_id":"u4","assigned_by_id":"u5","assigned_at":"aa",
            "created_by_id":"u1","kind":"link","url":"https://example.com"})",
        {"id", "revision", "list_id", "title", "position", "starred", "completed"},
        {"list_id", "title", "position", "starred", "due_date", "recurrence_type", "recurrence_interval", "completed",
            "assignee_id", "kind", "url"},
        EntityType::task, &checkSyncRecord<TaskRecord>},
    {"private folder", R"({"id":"pf1","revision":0,"user_id":"u1","title":"Work","sidebar_position":"a2"})",
        {"id", "revision", "user_id", "title", "sidebar_position"}, {"title", "sidebar_position"},
        EntityType::privateFolder, &checkSyncRecord<PrivateFolderRecord>},
    {"shared folder", R"({"id":"sf1","revision":5,"title":"Family","created_by_id":"u1"})",
        {"id", "revision", "title"}, {"title"}, EntityType::sharedFolder, &checkSyncRecord<SharedFolderRecord>},
    {"folder membership",
        R"({"id":"fm1","revision":2,"user_id":"u1","shared_folder_id":"sf1","role":"viewer","can_invite":false,
            "status":"accepted","invited_by_id":"u2","sidebar_position":"Zz"})",
        {"id", "revision", "user_id", "shared_folder_id", "role", "can_invite", "status", "sidebar_position"},
        {"role", "can_invite", "status", "sidebar_position"}, EntityType::folderMembership,
        &checkSyncRecord<FolderMembershipRecord>},
    {"list preference",
        R"({"id":"lp1","revision":1,"user_id":"u1","list_id":"l1","sort":"manual","manual_order":["t2","t1"]})",
        {"id", "revision", "user_id", "list_id", "sort", "manual_order"}, {"sort", "manual_order"},
        EntityType::listPreference, &checkSyncRecord<ListPreferenceRecord>},
    {"setting", R"({"id":"s1","revision":0,"user_id":"u1","key":"new_todo_position","value":"top"})",
        {"id", "revision", "user_id", "key", "value"}, {"value"}, EntityType::setting,
        &checkSyncRecord<SettingRecord>},
    {"note",
        R"({"id":"n1","revision":3,"created_at":"c","updated_at":"u","task_id":"t1","list_id":"l1",
            "body":"AAEC/w==","plain_text":"- [x] a\n- [ ] b","checklist":[{"checked":true,"text":"a"},
            {"checked":false,"text":"b"}],"checklist_total":2,"checklist_done":1,"created_by_id":"u1"})",
        {"id", "revision", "body", "checklist", "task_id", "list_id", "plain_text", "checklist_total",
            "checklist_done"},
        {"body", "plain_text", "checklist", "checklist_total", "checklist_done"}, EntityType::note,
        &checkSyncRecord<NoteRecord>},
    {"comment",
        R"({"id":"c1","revision":1,"created_at":"c","updated_at":"u","task_id":"t1","list_id":"l1",
            "created_via":"Agent","author_id":"u1","text":"Looks good","edited_at":"e"})",
        {"id", "revision", "text", "task_id", "list_id", "author_id"}, {"text"}, EntityType::comment,
        &checkSyncRecord<CommentRecord>},
    {"file",
        R"({"id":"f1","revision":2,"created_at":"c","updated_at":"u","task_id":"t1","list_id":"l1",
            "uploader_id":"u1","name":"scan.pdf","content_type":"application/pdf","byte_size":123456,
            "state":"ready"})",
        {"id", "revision", "task_id", "list_id", "uploader_id", "name", "content_type", "byte_size", "state"},
        {"name", "state"}, EntityType::file, &checkSyncRecord<FileRecord>},
    {"reminder",
        R"({"id":"rm1","revision":1,"user_id":"u1","task_id":"t1","remind_at":"2024-03-04T08:00:00Z",
            "mode":"relative","day_offset":-1,"local_time":"09:00","time_zone":"Europe/Berlin"})",
        {"id", "revision", "user_id", "task_id", "remind_at"},
        {"remind_at", "mode", "day_offset", "local_time", "time_zone"}, EntityType::reminder,
        &checkSyncRecord<ReminderRecord>},
    {"read marker", R"({"id":"rd1","revision":1,"user_id":"u1","task_id":"t1","read_through_id":"0190a"})",
        {"id", "revision", "user_id", "task_id", "read_through_id"}, {"read_through_id"}, EntityType::readMarker,
        &checkSyncRecord<ReadMarkerRecord>},
    {"subtask",
        R"({"id":"st1","revision":0,"created_at":"c","updated_at":"u","task_id":"t1","list_id":"l1",
            "title":"Step","completed":true,"position":"a0","created_by_id":"u1"})",
        {"id", "revision", "title", "completed", "position", "task_id", "list_id"},
        {"title", "completed", "position"}, EntityType::subtask, &checkSyncRecord<SubtaskRecord>},
    {"item link",
        R"({"id":"il1","revision":1,"created_at":"c","updated_at":"u","task_id":"t1","other_task_id":"t2",
            "list_id":"l1","other_list_id":"l2","created_by_id":"u1"})",
        {"id", "revision", "task_id", "other_task_id", "list_id"}, {}, EntityType::itemLink,
        &checkSyncRecord<ItemLinkRecord>},
    {"link",
        R"({"id":"k1","revision":1,"created_at":"c","updated_at":"u","task_id":"t1","list_id":"l1",
            "url":"https://example.com/a","title":"A","description":"About A","image_url":"https://example.com/a.png",
            "site_name":"Example","snapshot_file_id":"f1","position":"a0","created_by_id":"u1"})",
        {"id", "revision", "task_id", "list_id", "url", "position"},
        {"url", "title", "description", "image_url", "site_name", "snapshot_file_id", "position"}, EntityType::link,
        &checkSyncRecord<LinkRecord>},
    {"page",
        R"({"id":"p1","revision":2,"created_at":"c","updated_at":"u","task_id":"t1","list_id":"l1",
            "body":"aGVsbG8=","plain_text":"hello","created_by_id":"u1"})",
        {"id", "revision", "task_id", "list_id", "body", "plain_text"}, {"body", "plain_text"}, EntityType::page,
        &checkSyncRecord<PageRecord>},
    {"block",
        R"({"id":"b1","revision":1,"user_id":"u1","blocked_user_id":"u9","blocked_name":"Bo",
            "blocked_email":"bo@example.com"})",
        {"id", "revision", "user_id", "blocked_user_id"}, {}, std::nullopt, &checkCoding<BlockRecord>},
};

// Runs the check of each row. An exception that escapes a check ends the whole test, so later rows
// are then not run.
TEST(SyncRecord, EveryRecordTypeCodesAsItsFieldTableSays)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is handed to its own function, which has no other way to reach the data.
        c.run(c);
    }
}

// Asks withRecordType for the record of each entity type and checks that this record declares the
// same type. Two swapped entries would show up as two mismatches.
TEST(SyncRecord, TypeListFollowsEntityTypeOrder)
{
    for (EntityType type : EntityType::allCases()) {
        // The tag carries the record as a type, so its constant is read without building a record.
        // Converting to EntityType gives the lambda the same return type for each record.
        EntityType declared = withRecordType(type, [](auto tag) {
            return EntityType(decltype(tag)::type::entityType);
        });
        EXPECT_EQ(declared, type) << type.rawValue().toStdString();
    }
}

} // namespace
} // namespace tf
