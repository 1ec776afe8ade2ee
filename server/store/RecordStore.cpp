/*
 * Builds SQL from the record kind descriptors and turns database rows into StoredRow values and
 * back. Single-row calls mostly take ready texts from textsOf; lookups and wide bumps compose
 * theirs per call, and check column names against the kind first, because names go into the text
 * while values are bound. The revision of a list membership or a root is more than its column, so
 * reads take it from revisionOf and the texts of buildTexts allow for it on writes. Bumps that
 * reach all memberships of a list, or the roots of its members, first try to raise one shared
 * count and update row by row only when that reports failure.
 */
#include "server/store/RecordStore.h"

#include "platform/sql/LiveRow.h"
#include "platform/sql/SqlError.h"
#include "server/store/MembershipRises.h"
#include "server/store/RootRises.h"

#include <QHash>
#include <QStringList>

namespace tf::server {

namespace {

// A JSON null becomes an SQL NULL whatever the field's type. A value that does not yield the
// field's type is not refused: an Integer field then stores 0 and a Bool field false, so type
// checks belong before this call.
sql::Value encode(const FieldSpec& spec, const JSONValue& value)
{
    if (value.isNull())
        return {};
    switch (spec.type) {
    case FieldSpec::Type::Text:
        return sql::Value(value.stringValue().value_or(QString()));
    case FieldSpec::Type::Integer:
        return sql::Value(static_cast<long long>(value.intValue().value_or(0)));
    case FieldSpec::Type::Bool:
        return sql::Value(value.boolValue().value_or(false));
    case FieldSpec::Type::Json:
        return sql::Value(QString::fromUtf8(value.serialize()));
    }
    return {};
}

// The inverse of encode: NULL is tested first, so an unset Integer or Bool comes back as an empty
// value and not as 0 or false.
JSONValue decodeField(const FieldSpec& spec, const sql::Row& row)
{
    if (row.isNull(spec.name))
        return {};
    switch (spec.type) {
    case FieldSpec::Type::Text:
        return row.text(spec.name);
    case FieldSpec::Type::Integer:
        return JSONValue(static_cast<long long>(row.integer(spec.name)));
    case FieldSpec::Type::Bool:
        return row.boolean(spec.name);
    case FieldSpec::Type::Json:
        return JSONValue::parse(row.text(spec.name).toUtf8());
    }
    return {};
}

// Bool shares INTEGER with Integer, and Json shares TEXT with Text. The column type alone
// therefore does not tell how to decode a value; the FieldSpec does.
QString sqlType(FieldSpec::Type type)
{
    switch (type) {
    case FieldSpec::Type::Integer:
    case FieldSpec::Type::Bool:
        return QStringLiteral("INTEGER");
    default:
        return QStringLiteral("TEXT");
    }
}

// The bare column names, for places that name columns to write or copy, where the computed
// revision of selectedNames cannot stand. The order here (id, revision, content_revision, then the
// fields) is the one insert binds its values in.
QString columnNames(const RecordKind& kind)
{
    QStringList names{QStringLiteral("id"), QStringLiteral("revision"), QStringLiteral("content_revision")};
    for (const FieldSpec& f : kind.fields)
        names.append(f.name);
    return names.join(QStringLiteral(", "));
}

// A list's memberships take in the rises of their list (MembershipRises).
bool risesWithList(const RecordKind& kind)
{
    // Compares addresses, not contents: a copy of the descriptor would be treated as an ordinary
    // kind and lose its rises. Pass kinds on by reference.
    return &kind == &RecordKinds::listMembership();
}

// A root takes in the rises of its owner's lists (RootRises).
bool risesWithLists(const RecordKind& kind)
{
    return &kind == &RecordKinds::root();
}

// The revision as read: for most kinds its column.
QString revisionOf(const RecordKind& kind)
{
    // For a root the expression names roots.revision and roots.user_id, so it works only in a
    // statement where that table goes by its own name, without an alias.
    if (risesWithList(kind))
        return MembershipRises::revision();
    return risesWithLists(kind) ? RootRises::revision() : QStringLiteral("revision");
}

// The columns as read, in the order of columnNames.
QString selectedNames(const RecordKind& kind)
{
    // The alias matters: decode looks the value up as "revision", also when it is a computed sum.
    QStringList names{QStringLiteral("id"), revisionOf(kind) + QStringLiteral(" AS revision"), QStringLiteral("content_revision")};
    for (const FieldSpec& f : kind.fields)
        names.append(f.name);
    return names.join(QStringLiteral(", "));
}

// The statements of a kind that every write and read of one row runs,
// built once per kind rather than on each call.
struct KindTexts {
    QString fetch;
    QString insert;
    QString update;
    QString bump;
};

// Lays down the order in which insert and update bind their values. For a root, the rises still
// pending are taken off on writing because revisionOf adds them on reading: with 3 pending, a root
// written at revision 10 keeps 7 in its column and reads as 10 again.
KindTexts buildTexts(const RecordKind& kind)
{
    QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    // A root written keeps in its column only what its lists' rises do not add.
    QStringList sets{risesWithLists(kind) ? QStringLiteral("revision = ? - ") + RootRises::pending() : QStringLiteral("revision = ?"),
        QStringLiteral("content_revision = ?")};
    for (const FieldSpec& f : kind.fields) {
        marks << QStringLiteral("?");
        sets << f.name + QStringLiteral(" = ?");
    }
    QString columns = columnNames(kind);
    // countOf brings a placeholder of its own for the list's id, which is why insert and update
    // bind list_id a second time after the fields. In the update the row's id still follows it,
    // for the WHERE.
    if (risesWithList(kind)) {
        // A membership written takes in its list's count: bound last.
        columns += QStringLiteral(", rises_seen");
        marks << MembershipRises::countOf();
        sets << QStringLiteral("rises_seen = ") + MembershipRises::countOf();
    }
    // Each arg call takes its texts together, so they are put in at one go and a percent sign
    // inside one of them is not taken for a placeholder. The bump adds to the stored column alone,
    // which raises the revision as read by one too.
    return KindTexts{QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(selectedNames(kind), kind.table),
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kind.table, columns, marks.join(QStringLiteral(", "))),
        QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(kind.table, sets.join(QStringLiteral(", "))),
        QStringLiteral("UPDATE %1 SET revision = revision + 1 WHERE id = ?").arg(kind.table)};
}

// The table is filled on the first call and looked up by the descriptor's address. A descriptor
// that is not an element of RecordKinds::all() still gets correct texts, built anew each time;
// that case is also why the result is returned by value.
KindTexts textsOf(const RecordKind& kind)
{
    static const QHash<const RecordKind*, KindTexts> known = [] {
        QHash<const RecordKind*, KindTexts> out;
        for (const RecordKind& k : RecordKinds::all())
            out.insert(&k, buildTexts(k));
        return out;
    }();
    const auto it = known.constFind(&kind);
    return it == known.constEnd() ? buildTexts(kind) : *it;
}

} // namespace

QString RecordStore::columns(const RecordKind& kind)
{
    return selectedNames(kind);
}

// Only id and the two revisions are NOT NULL; a field may be NULL even when its spec says
// required. NOT NULL is spelled out for id because SQLite otherwise admits NULL in a TEXT primary
// key. Counting columns such as rises_seen are not part of the kind's fields, so they are not made
// here.
QString RecordStore::createTable(const RecordKind& kind)
{
    QStringList defs{QStringLiteral("id TEXT PRIMARY KEY NOT NULL"), QStringLiteral("revision INTEGER NOT NULL"),
        QStringLiteral("content_revision INTEGER NOT NULL")};
    for (const FieldSpec& f : kind.fields)
        defs.append(f.name + QLatin1Char(' ') + sqlType(f.type));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(kind.table, defs.join(QStringLiteral(", ")));
}

void RecordStore::keepMembershipsByList(sql::Handle& h)
{
    // Every write of a list's rows raises each of its memberships: kept
    // side by side under the list, a list of 100 members takes five or six
    // pages of the log a commit, not one page for every two members, as
    // when they lay among everyone's other memberships in the order made.
    const RecordKind& kind = RecordKinds::listMembership();
    // The id is no longer the primary key by itself, since rows are to lie by list first; the
    // unique index made below keeps ids unique and lookups by id quick.
    QStringList defs{QStringLiteral("id TEXT NOT NULL"), QStringLiteral("revision INTEGER NOT NULL"),
        QStringLiteral("content_revision INTEGER NOT NULL")};
    for (const FieldSpec& f : kind.fields)
        defs.append(f.name + QLatin1Char(' ') + sqlType(f.type) + (f.name == QLatin1String("list_id") ? QStringLiteral(" NOT NULL") : QString()));
    const QString columns = columnNames(kind);
    // The rows are copied before the old table is dropped, and the drop frees its name for the
    // rename. Dropping also takes the old indexes and triggers along, and only the columns of
    // columnNames are copied, so this has to run before counting columns are added to the table.
    h.executeScript(QStringLiteral("CREATE TABLE kept_by_list (%1, PRIMARY KEY (list_id, id)) WITHOUT ROWID;"
                                   "INSERT INTO kept_by_list (%2) SELECT %2 FROM %3;"
                                   "DROP TABLE %3;"
                                   "ALTER TABLE kept_by_list RENAME TO %3;"
                                   "CREATE UNIQUE INDEX %3_id ON %3 (id);"
                                   "CREATE INDEX %3_user ON %3 (user_id);")
                        .arg(defs.join(QStringLiteral(", ")), columns, kind.table));
}

void RecordStore::createTables(sql::Handle& h)
{
    for (const RecordKind& kind : RecordKinds::all())
        h.execute(createTable(kind));
    // The tables must exist before their indexes. The two unique indexes are rules as well as
    // lookups: a second user with the same email, or a second root for the same user, makes the
    // write fail.
    h.executeScript(QStringLiteral(
        "CREATE UNIQUE INDEX users_email ON users (email);"
        "CREATE INDEX list_memberships_list ON list_memberships (list_id);"
        "CREATE INDEX list_memberships_user ON list_memberships (user_id);"
        "CREATE INDEX folder_memberships_folder ON folder_memberships (shared_folder_id);"
        "CREATE INDEX folder_memberships_user ON folder_memberships (user_id);"
        "CREATE INDEX lists_folder ON lists (shared_folder_id);"
        "CREATE INDEX tasks_list ON tasks (list_id);"
        "CREATE INDEX notes_list ON notes (list_id);"
        "CREATE INDEX comments_list ON comments (list_id);"
        "CREATE INDEX files_list ON files (list_id);"
        "CREATE INDEX subtasks_list ON subtasks (list_id);"
        "CREATE INDEX item_links_list ON item_links (list_id);"
        "CREATE INDEX links_list ON links (list_id);"
        "CREATE INDEX pages_list ON pages (list_id);"
        "CREATE UNIQUE INDEX roots_user ON roots (user_id);"));
}

// Finds columns by name, so the row must come from a statement that selects columns(kind). The
// result points at the descriptor, which has to outlive it.
StoredRow RecordStore::decode(const RecordKind& kind, const sql::Row& row) const
{
    StoredRow out;
    out.kind = &kind;
    out.id = row.text(QStringLiteral("id"));
    out.revision = row.integer(QStringLiteral("revision"));
    out.contentRevision = row.integer(QStringLiteral("content_revision"));
    for (const FieldSpec& f : kind.fields)
        out.fields.emplace(f.name, decodeField(f, row));
    return out;
}

std::optional<StoredRow> RecordStore::fetch(const RecordKind& kind, const QString& id)
{
    auto row = h_.queryOne(textsOf(kind).fetch, {id});
    if (!row)
        return std::nullopt;
    return decode(kind, *row);
}

std::vector<StoredRow> RecordStore::where(const RecordKind& kind, const QString& column, const QString& value)
{
    // The column goes into the statement's text, so an unknown name is stopped here. "id" is let
    // through separately because it is not among the kind's fields.
    if (!kind.field(column) && column != QLatin1String("id"))
        throw sql::SqlError(21, QStringLiteral("no column %1 in %2").arg(column, kind.table));
    std::vector<StoredRow> out;
    for (const sql::Row& row : h_.query(
             QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY id").arg(columns(kind), kind.table, column), {value}))
        out.push_back(decode(kind, row));
    return out;
}

namespace {

// Many ids as one bound JSON array, so the statement's text (and its
// cached form) stays the same however many there are.
QString jsonList(const QStringList& values)
{
    // Ids a and b become ["a","b"], which json_each turns back into one row per id.
    JSONValue::Array items;
    items.reserve(static_cast<std::size_t>(values.size()));
    for (const QString& v : values)
        items.emplace_back(v);
    return QString::fromUtf8(JSONValue(std::move(items)).serialize());
}

} // namespace

std::vector<StoredRow> RecordStore::whereAny(const RecordKind& kind, const QString& column, const QStringList& values)
{
    if (!kind.field(column) && column != QLatin1String("id"))
        throw sql::SqlError(21, QStringLiteral("no column %1 in %2").arg(column, kind.table));
    std::vector<StoredRow> out;
    // Comes after the column check, so a wrong column throws even when there are no values. Rows
    // come back in order of id, each once, however the values are ordered or repeated.
    if (values.isEmpty())
        return out;
    for (const sql::Row& row : h_.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT value FROM json_each(?)) ORDER BY id")
                                            .arg(columns(kind), kind.table, column),
             {jsonList(values)}))
        out.push_back(decode(kind, row));
    return out;
}

// Composes the text and adds its values in step. With column list_id, values [L1], owners [u1, u2]
// and nothing to skip, the conditions are "list_id = ? AND user_id IN (SELECT value FROM
// json_each(?))" and the values are L1 and ["u1","u2"]. When there are no values or no owners,
// args stays untouched and there is no statement to run.
std::optional<QString> RecordStore::ownedWhere(const RecordKind& kind, const QString& column, const QStringList& values,
    const QStringList& owners, const QStringList& skip, sql::Arguments& args)
{
    const QString owner = QStringLiteral("user_id");
    if (!kind.field(column) || !kind.field(owner))
        throw sql::SqlError(21, QStringLiteral("no column %1 or user_id in %2").arg(column, kind.table));
    if (values.isEmpty() || owners.isEmpty())
        return std::nullopt;
    // Each list a temporary table to SQLite: only the conditions that can
    // leave a row out are written.
    QStringList where;
    // Writes one condition and adds its value in the same step, which keeps placeholders and
    // values in the same order. A single entry is compared directly, without json_each.
    auto among = [&](const QString& name, const QStringList& list, bool in) {
        if (list.size() == 1) {
            where << name + (in ? QStringLiteral(" = ?") : QStringLiteral(" <> ?"));
            args.add(sql::Value(list.front()));
        } else {
            where << name + (in ? QStringLiteral(" IN") : QStringLiteral(" NOT IN")) + QStringLiteral(" (SELECT value FROM json_each(?))");
            args.add(sql::Value(jsonList(list)));
        }
    };
    among(column, values, true);
    // When the rows are chosen by owner and both lists are equal, the second condition would only
    // repeat the first. The comparison heeds order: the same users listed differently get both
    // conditions, with the same rows as the result.
    if (column != owner || owners != values)
        among(owner, owners, true);
    if (!skip.isEmpty())
        among(QStringLiteral("id"), skip, false);
    return QStringLiteral("UPDATE %1 SET revision = revision + 1 WHERE %2").arg(kind.table, where.join(QStringLiteral(" AND ")));
}

std::vector<RecordStore::Owned> RecordStore::bumpOwned(const RecordKind& kind, const QString& column,
    const QStringList& values, const QStringList& owners, const QStringList& skip)
{
    std::vector<Owned> out;
    sql::Arguments args;
    const auto bump = ownedWhere(kind, column, values, owners, skip, args);
    if (!bump)
        return out;
    // The callback reads by position, so RETURNING must keep the order id, user_id, revision.
    // SQLite hands these rows back in no set order.
    h_.eachInPlace(*bump + QStringLiteral(" RETURNING id, user_id, ") + revisionOf(kind), args,
        [&out](const sql::LiveRow& row) { out.push_back(Owned{row.text(0), row.text(1), row.integer(2)}); });
    return out;
}

void RecordStore::bumpOwnedQuietly(const RecordKind& kind, const QString& column, const QStringList& values,
    const QStringList& owners, const QStringList& skip)
{
    sql::Arguments args;
    // Without RETURNING the revision is not computed for each row, which for roots would mean a
    // sum over the owner's memberships.
    if (const auto bump = ownedWhere(kind, column, values, owners, skip, args))
        h_.execute(*bump, args);
}

std::vector<RecordStore::Owned> RecordStore::bumpOwnedByMembers(const RecordKind& kind, const RecordKind& members,
    const QString& column, const QString& value, const QStringList& told)
{
    const QString owner = QStringLiteral("user_id");
    if (!kind.field(owner) || !members.field(owner) || !members.field(column))
        throw sql::SqlError(21, QStringLiteral("no column %1 or user_id in %2 or %3").arg(column, kind.table, members.table));
    const QString owners = QStringLiteral("user_id IN (SELECT user_id FROM %1 WHERE %2 = ?)").arg(members.table, column);
    std::vector<Owned> out;
    auto note = [&out](const sql::LiveRow& row) { out.push_back(Owned{row.text(0), row.text(1), row.integer(2)}); };
    // raiseAll stands last because it writes: it may run only once the other conditions hold. It
    // raises one count on the list, and each member's root follows when read: with 10 in the
    // root's column and 4 already seen of that list, a count going from 4 to 5 makes the root read
    // 11. If the list has no row, it returns false and the roots are updated themselves.
    if (risesWithLists(kind) && risesWithList(members) && column == QLatin1String("list_id") && RootRises::raiseAll(h_, value)) {
        // Each root read sums its owner's lists' rises: only those told are read.
        if (!told.isEmpty())
            h_.eachInPlace(QStringLiteral("SELECT id, user_id, %1 FROM %2 WHERE user_id IN (SELECT value FROM json_each(?)) AND %3")
                               .arg(revisionOf(kind), kind.table, owners),
                {jsonList(told), value}, note);
        return out;
    }
    // The ordinary way, for other kinds and columns or a list that is gone: each owner's row is
    // written. The caller must expect rows of owners outside told when told is not empty.
    const QString bump = QStringLiteral("UPDATE %1 SET revision = revision + 1 WHERE %2").arg(kind.table, owners);
    if (told.isEmpty()) {
        h_.execute(bump, {value});
        return out;
    }
    h_.eachInPlace(bump + QStringLiteral(" RETURNING id, user_id, ") + revisionOf(kind), {value}, note);
    return out;
}

// Keeps the order of ids and runs one query for each; a repeated id gives its row twice. Ids
// without a row are left out, so positions in the result need not match those in ids.
std::vector<StoredRow> RecordStore::fetchMany(const RecordKind& kind, const QStringList& ids)
{
    std::vector<StoredRow> out;
    for (const QString& id : ids) {
        if (auto row = fetch(kind, id))
            out.push_back(std::move(*row));
    }
    return out;
}

void RecordStore::insert(const StoredRow& row)
{
    sql::Arguments args;
    args.add(sql::Value(row.id));
    args.add(sql::Value(static_cast<long long>(row.revision)));
    args.add(sql::Value(static_cast<long long>(row.contentRevision)));
    for (const FieldSpec& f : row.kind->fields)
        args.add(encode(f, row.value(f.name)));
    // The second list_id fills the placeholder inside countOf, so the new membership starts from
    // its list's present count.
    if (risesWithList(*row.kind))
        args.add(sql::Value(row.text(QStringLiteral("list_id"))));
    h_.execute(textsOf(*row.kind).insert, args);
}

// Writes all the kind's columns, not just changed ones, so a row fetched earlier puts its old
// values back over newer ones. The revision given is the one to be read afterwards, not the bare
// column. An id without a row changes nothing and is not reported.
void RecordStore::update(const StoredRow& row)
{
    sql::Arguments args;
    args.add(sql::Value(static_cast<long long>(row.revision)));
    args.add(sql::Value(static_cast<long long>(row.contentRevision)));
    for (const FieldSpec& f : row.kind->fields)
        args.add(encode(f, row.value(f.name)));
    if (risesWithList(*row.kind))
        args.add(sql::Value(row.text(QStringLiteral("list_id"))));
    args.add(sql::Value(row.id));
    h_.execute(textsOf(*row.kind).update, args);
}

void RecordStore::remove(const RecordKind& kind, const QString& id)
{
    // Has to come before the DELETE, while the list's row is still there. The counts of RootRises
    // need no call here: their triggers run with the deletion.
    if (&kind == &RecordKinds::list())
        MembershipRises::settle(h_, id);
    h_.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(kind.table), {id});
}

void RecordStore::bump(const RecordKind& kind, const QString& id)
{
    h_.execute(textsOf(kind).bump, {id});
}

void RecordStore::bumpWhere(const RecordKind& kind, const QString& column, const QString& value)
{
    // Unlike where, this does not accept "id"; bump serves for a single row.
    if (!kind.field(column))
        throw sql::SqlError(21, QStringLiteral("no column %1 in %2").arg(column, kind.table));
    // One raise on the list replaces a write to each membership. When raiseAll returns false, the
    // rows are updated below instead; doing both would raise them twice.
    if (risesWithList(kind) && column == QLatin1String("list_id") && MembershipRises::raiseAll(h_, value))
        return;
    h_.execute(QStringLiteral("UPDATE %1 SET revision = revision + 1 WHERE %2 = ?").arg(kind.table, column), {value});
}

std::vector<RecordStore::Owned> RecordStore::bumpAllOf(const RecordKind& kind, const QString& column, const QString& value)
{
    if (!kind.field(column) || !kind.field(QStringLiteral("user_id")))
        throw sql::SqlError(21, QStringLiteral("no column %1 or user_id in %2").arg(column, kind.table));
    std::vector<Owned> out;
    auto note = [&out](const sql::LiveRow& row) { out.push_back(Owned{row.text(0), row.text(1), row.integer(2)}); };
    // The raise comes before the SELECT, so the revisions handed back already include it. As in
    // bumpWhere, the call that writes is the last condition, and the UPDATE below runs only if it
    // returns false.
    if (risesWithList(kind) && column == QLatin1String("list_id") && MembershipRises::raiseAll(h_, value)) {
        h_.eachInPlace(QStringLiteral("SELECT id, user_id, %1 FROM %2 WHERE list_id = ?").arg(revisionOf(kind), kind.table), {value},
            note);
        return out;
    }
    h_.eachInPlace(QStringLiteral("UPDATE %1 SET revision = revision + 1 WHERE %2 = ? RETURNING id, user_id, %3")
                       .arg(kind.table, column, revisionOf(kind)),
        {value}, note);
    return out;
}

} // namespace tf::server
