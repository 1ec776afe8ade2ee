/*
 * Answers who belongs to which list or shared folder, reading list_memberships, folder_memberships
 * and the shared_folder_id column of lists. Each method works on the handle it is given, so
 * several of them called within one read use the same connection. Lookups of one person in one
 * parent go through firstRow or exists, while the listings decode whole rows through RowCoding.
 * Status is not looked at anywhere here, so a pending membership counts like another.
 */
#include "core/store/Store.h"

#include <type_traits>

namespace tf {

namespace {

// For statements of the SELECT EXISTS kind, which yield 1 or 0; no answer or one that is not an
// integer also counts as false.
bool exists(const QString& sql, const QString& first, const QString& second, sql::Handle& h)
{
    const auto answer = h.scalar(sql, {first, second});
    const std::int64_t* value = answer ? answer->integer() : nullptr;
    return value && *value != 0;
}

template <class R>
std::optional<R> firstRow(const QString& sql, const sql::Arguments& arguments, sql::Handle& h)
{
    const auto row = h.queryOne(sql, arguments);
    if (!row)
        return std::nullopt;
    return RowCoding::decode<R>(*row);
}

// A column name cannot be bound to a question mark, so it is chosen by record type and put into
// the statement's text.
template <MembershipRow M>
QString parentColumn()
{
    return std::is_same_v<M, MembershipRecord> ? QStringLiteral("list_id") : QStringLiteral("shared_folder_id");
}

} // namespace

// One person's membership of one list or folder is found among the few
// members of the list or folder: SQLite would otherwise go through the
// person's, one for every list they have.
std::optional<MembershipRecord> Store::ownListMembership(const QString& listID, const QString& userID,
                                                         sql::Handle& h)
{
    // INDEXED BY makes the statement fail when no index of that name can serve it, so renaming or
    // dropping the index breaks this lookup.
    return firstRow<MembershipRecord>(
        QStringLiteral("SELECT * FROM list_memberships INDEXED BY list_memberships_on_list_id "
                       "WHERE list_id = ? AND user_id = ?"), {listID, userID}, h);
}

std::optional<FolderMembershipRecord> Store::ownFolderMembership(const QString& sharedFolderID,
                                                                 const QString& userID, sql::Handle& h)
{
    return firstRow<FolderMembershipRecord>(
        QStringLiteral("SELECT * FROM folder_memberships INDEXED BY folder_memberships_on_shared_folder_id "
                       "WHERE shared_folder_id = ? AND user_id = ?"),
        {sharedFolderID, userID}, h);
}

bool Store::isFolderMember(const QString& sharedFolderID, const QString& userID, sql::Handle& h)
{
    return exists(QStringLiteral("SELECT EXISTS (SELECT 1 FROM folder_memberships INDEXED BY "
                                 "folder_memberships_on_shared_folder_id WHERE shared_folder_id = ? AND user_id = ?)"),
                  sharedFolderID, userID, h);
}

bool Store::isListMember(const QString& listID, const QString& userID, sql::Handle& h)
{
    return exists(QStringLiteral("SELECT EXISTS (SELECT 1 FROM list_memberships INDEXED BY list_memberships_on_list_id "
                                 "WHERE list_id = ? AND user_id = ?)"),
                  listID, userID, h);
}

std::optional<QString> Store::sharedFolderID(const QString& listID, sql::Handle& h)
{
    // A list that does not exist and a list whose column is NULL both end as nullopt; the caller
    // cannot tell them apart.
    const auto folder = h.scalar(QStringLiteral("SELECT shared_folder_id FROM lists WHERE id = ?"), {listID});
    const QString* text = folder ? folder->text() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

template <MembershipRow M>
std::vector<M> Store::membershipsOfUser(const QString& userID, sql::Handle& h)
{
    return RowCoding::queryAll<M>(
        h, QStringLiteral("SELECT * FROM %1 WHERE user_id = ?").arg(RowCoding::tableName<M>()), {userID});
}

template <MembershipRow M>
std::vector<M> Store::membershipsIn(const QString& parentID, sql::Handle& h)
{
    return RowCoding::queryAll<M>(
        h, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(RowCoding::tableName<M>(), parentColumn<M>()),
        {parentID});
}

// UNION drops repeats within and between the two tables, so a person in two lists and a folder
// comes back once. No order is asked for.
QStringList Store::memberUserIDs(sql::Handle& h)
{
    QStringList found;
    for (const sql::Row& row :
         h.query(QStringLiteral("SELECT user_id FROM list_memberships UNION SELECT user_id FROM folder_memberships")))
        found.append(row.text(QStringLiteral("user_id")));
    return found;
}

// The template bodies are in this file, so other files can link only to the record types
// instantiated here.
template std::vector<MembershipRecord> Store::membershipsOfUser(const QString&, sql::Handle&);
template std::vector<FolderMembershipRecord> Store::membershipsOfUser(const QString&, sql::Handle&);
template std::vector<MembershipRecord> Store::membershipsIn(const QString&, sql::Handle&);
template std::vector<FolderMembershipRecord> Store::membershipsIn(const QString&, sql::Handle&);

} // namespace tf
