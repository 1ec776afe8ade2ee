/*
 * Holds the table of record kinds that the store works from: names, parent and fields of each.
 * makeKinds builds it once, on the first call of all, and it stays unchanged after that. The
 * lookups by type and by collection, and the named accessors, hand out pointers and references
 * into that one table, so they stay valid while the program runs and can be compared by address.
 */
#include "server/store/RecordKind.h"

namespace tf::server {

namespace {

using T = FieldSpec::Type;

// name, type, required, editable
FieldSpec req(const char* name, T type, bool editable = false)
{
    // Fields can't be edited unless the kind's entry says so, so a field left without the flag is
    // fixed.
    return FieldSpec{QString::fromLatin1(name), type, true, editable, true};
}

FieldSpec opt(const char* name, T type, bool editable = false)
{
    return FieldSpec{QString::fromLatin1(name), type, false, editable, true};
}

// Neither required nor editable, and the only helper that sets the last flag to false.
FieldSpec hidden(const char* name, T type)
{
    return FieldSpec{QString::fromLatin1(name), type, false, false, false};
}

// Both are optional and not editable. Kinds that use them get them at the end of their fields.
std::vector<FieldSpec> times()
{
    return {opt("created_at", T::Text), opt("updated_at", T::Text)};
}

// The first list is taken by value and added to, so the order is its own fields and then the
// others.
std::vector<FieldSpec> join(std::vector<FieldSpec> a, const std::vector<FieldSpec>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each entry gives the type, the table, the collection, the parent and then the fields. The type
// has to be unique, as byType returns the first match, and so does the collection for
// byCollection.
std::vector<RecordKind> makeKinds()
{
    using P = RecordKind::Parent;
    std::vector<RecordKind> kinds;
    kinds.push_back({"root", "roots", "", P::UserLevel,
        {hidden("user_id", T::Text), hidden("personal", T::Integer)}});
    // The name and the avatar key can be edited; the email is required but fixed.
    kinds.push_back({"user", "users", "users", P::None,
        {req("name", T::Text, true), req("email", T::Text), opt("root_id", T::Text), opt("avatar_key", T::Text, true),
            opt("kind", T::Text), opt("owner_id", T::Text), opt("agent_color", T::Text)}});
    // Has no parent itself, though it is what the kinds under P::List belong to. Five fields of
    // its own and the two times make seven.
    kinds.push_back({"list", "lists", "lists", P::None,
        join({req("title", T::Text, true), req("position", T::Text, true), req("is_inbox", T::Bool),
                 opt("shared_folder_id", T::Text), opt("created_by_id", T::Text)},
            times())});
    // Its parent is the list, yet isListChild leaves it out. Who and which list are fixed; role,
    // status and position can change.
    kinds.push_back({"list_membership", "list_memberships", "list_memberships", P::List,
        {req("user_id", T::Text), req("list_id", T::Text), req("role", T::Text, true), req("can_invite", T::Bool, true),
            req("status", T::Text, true), req("sidebar_position", T::Text, true), opt("invited_by_id", T::Text),
            opt("private_folder_id", T::Text, true)}});
    // The one kind whose list_id can be edited, so a task can move to another list. Who completed
    // or assigned it, and when, can't be edited, while completed and assignee_id can.
    kinds.push_back({"task", "tasks", "tasks", P::List,
        join({req("list_id", T::Text, true), req("title", T::Text, true), req("position", T::Text, true),
                 req("starred", T::Bool, true), req("completed", T::Bool, true), opt("due_date", T::Text, true),
                 opt("recurrence_type", T::Text, true), opt("recurrence_interval", T::Integer, true),
                 opt("completed_at", T::Text), opt("completed_by_id", T::Text), opt("created_via", T::Text),
                 opt("assigned_via", T::Text), opt("completed_via", T::Text), opt("agent_claimed", T::Bool),
                 opt("assignee_id", T::Text, true), opt("assigned_by_id", T::Text), opt("assigned_at", T::Text),
                 opt("created_by_id", T::Text), opt("kind", T::Text, true), opt("url", T::Text, true)},
            times())});
    kinds.push_back({"private_folder", "private_folders", "private_folders", P::UserLevel,
        {req("user_id", T::Text), req("title", T::Text, true), req("sidebar_position", T::Text, true)}});
    kinds.push_back({"shared_folder", "shared_folders", "shared_folders", P::None,
        {req("title", T::Text, true), opt("created_by_id", T::Text)}});
    // The only kind below a shared folder. It has the fields of a list membership, with the folder
    // in place of the list and no private folder.
    kinds.push_back({"folder_membership", "folder_memberships", "folder_memberships", P::SharedFolder,
        {req("user_id", T::Text), req("shared_folder_id", T::Text), req("role", T::Text, true),
            req("can_invite", T::Bool, true), req("status", T::Text, true), req("sidebar_position", T::Text, true),
            opt("invited_by_id", T::Text)}});
    // Belongs to the user and not to the list, although it names one, so isListChild is false for
    // it.
    kinds.push_back({"list_preference", "list_preferences", "list_preferences", P::UserLevel,
        {req("user_id", T::Text), req("list_id", T::Text), req("sort", T::Text, true),
            req("manual_order", T::Json, true)}});
    kinds.push_back({"setting", "settings", "settings", P::UserLevel,
        {req("user_id", T::Text), req("key", T::Text), req("value", T::Text, true)}});
    // Names its task and its list, both fixed. The text is there twice, as body and as plain_text,
    // and the checklist is JSON with its two counts beside it.
    kinds.push_back({"note", "notes", "notes", P::List,
        join({req("task_id", T::Text), req("list_id", T::Text), req("body", T::Text, true),
                 req("plain_text", T::Text, true), req("checklist", T::Json, true),
                 req("checklist_total", T::Integer, true), req("checklist_done", T::Integer, true),
                 opt("created_by_id", T::Text)},
            times())});
    kinds.push_back({"comment", "comments", "comments", P::List,
        join({req("task_id", T::Text), req("list_id", T::Text), req("author_id", T::Text), req("text", T::Text, true),
                 opt("created_via", T::Text), opt("edited_at", T::Text)},
            times())});
    // The state can be edited along with the name, while the content type and the size are fixed.
    kinds.push_back({"file", "files", "files", P::List,
        join({req("task_id", T::Text), req("list_id", T::Text), req("uploader_id", T::Text),
                 req("name", T::Text, true), req("content_type", T::Text), req("byte_size", T::Integer),
                 req("state", T::Text, true)},
            times())});
    // Under the user although it is about a task. Only remind_at is required of the editable
    // fields; the other four are optional.
    kinds.push_back({"reminder", "reminders", "reminders", P::UserLevel,
        {req("user_id", T::Text), req("task_id", T::Text), req("remind_at", T::Text, true),
            opt("mode", T::Text, true), opt("day_offset", T::Integer, true), opt("local_time", T::Text, true),
            opt("time_zone", T::Text, true)}});
    kinds.push_back({"read_marker", "read_markers", "read_markers", P::UserLevel,
        {req("user_id", T::Text), req("task_id", T::Text), req("read_through_id", T::Text, true)}});
    kinds.push_back({"subtask", "subtasks", "subtasks", P::List,
        join({req("task_id", T::Text), req("list_id", T::Text), req("title", T::Text, true),
                 req("completed", T::Bool, true), req("position", T::Text, true), opt("created_by_id", T::Text)},
            times())});
    // Joins two tasks. The list of the first is required, that of the other is optional, and no
    // field can be edited.
    kinds.push_back({"item_link", "item_links", "item_links", P::List,
        join({req("task_id", T::Text), req("other_task_id", T::Text), req("list_id", T::Text),
                 opt("other_list_id", T::Text), opt("created_by_id", T::Text)},
            times())});
    // Only the address and the position are required of the editable fields, so a link can be
    // stored before its title, description or image is known.
    kinds.push_back({"link", "links", "links", P::List,
        join({req("task_id", T::Text), req("list_id", T::Text), req("url", T::Text, true),
                 req("position", T::Text, true), opt("title", T::Text, true), opt("description", T::Text, true),
                 opt("image_url", T::Text, true), opt("site_name", T::Text, true),
                 opt("snapshot_file_id", T::Text, true), opt("created_by_id", T::Text)},
            times())});
    kinds.push_back({"page", "pages", "pages", P::List,
        join({req("task_id", T::Text), req("list_id", T::Text), req("body", T::Text, true),
                 req("plain_text", T::Text, true), opt("created_by_id", T::Text)},
            times())});
    // The blocked user's name and email are optional fields of the record itself, beside the
    // required id.
    kinds.push_back({"block", "blocks", "blocks", P::UserLevel,
        {req("user_id", T::Text), req("blocked_user_id", T::Text), opt("blocked_name", T::Text),
            opt("blocked_email", T::Text)}});
    return kinds;
}

// The type has to be one that makeKinds lists, because the result of byType is used without a null
// check. A type renamed there has to be renamed in the accessors below too.
const RecordKind& named(const char* type)
{
    return *RecordKinds::byType(QString::fromLatin1(type));
}

} // namespace

// True for the things in a list, such as a task or a note. Memberships share that parent but are
// not content, and a reminder is under the user.
bool RecordKind::isListChild() const
{
    return parent == Parent::List && type != QLatin1String("list_membership");
}

// Null for a name the kind doesn't have. The pointer leads into this kind's own fields, so it
// lasts as long as the kind does.
const FieldSpec* RecordKind::field(const QString& name) const
{
    for (const FieldSpec& f : fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

namespace RecordKinds {

const std::vector<RecordKind>& all()
{
    // A function-local static is built once even when several threads come first together, and the
    // vector is const, so pointers into it never go stale.
    static const std::vector<RecordKind> kinds = makeKinds();
    return kinds;
}

const RecordKind* byType(const QString& type)
{
    for (const RecordKind& kind : all()) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

// Null when nothing matches. A kind without a collection name can't be found this way, not even by
// asking for an empty one; byType still finds it.
const RecordKind* byCollection(const QString& collection)
{
    for (const RecordKind& kind : all()) {
        if (!kind.collection.isEmpty() && kind.collection == collection)
            return &kind;
    }
    return nullptr;
}

// Each call searches the table by type again and returns the same entry.
const RecordKind& root() { return named("root"); }
const RecordKind& user() { return named("user"); }
const RecordKind& list() { return named("list"); }
const RecordKind& listMembership() { return named("list_membership"); }
const RecordKind& sharedFolder() { return named("shared_folder"); }
const RecordKind& folderMembership() { return named("folder_membership"); }
const RecordKind& task() { return named("task"); }

} // namespace RecordKinds

} // namespace tf::server
