#include "core/store/Store.h"

#include "core/store/RecordNotFoundError.h"

namespace tf {

template <StoredRecord R>
std::optional<R> Store::find(const QString& id, sql::Handle& h)
{
    return fetch<R>(id, h);
}

template <StoredRecord R>
void Store::updateRow(const R& record, sql::Handle& h)
{
    // The table's columns as they are now, so a column added by a later
    // schema step is written too; the names come from the field table.
    const QString table = RowCoding::tableName<R>();
    const QStringList present = h.columns(table);
    const QStringList& columns = RowCoding::columns<R>();
    const std::vector<sql::Value> values = RowCoding::values(record);

    QStringList assignments;
    sql::Arguments arguments;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i] == QLatin1String("id") || !present.contains(columns[i]))
            continue;
        assignments.append(columns[i] + QStringLiteral(" = ?"));
        arguments.add(values[static_cast<std::size_t>(i)]);
    }
    arguments.add(sql::Value(record.id));
    h.execute(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, assignments.join(QStringLiteral(", "))),
              arguments);
    if (h.changes() == 0)
        throw RecordNotFoundError(QStringLiteral("no row of %1 has the id %2").arg(table, record.id));
}

template std::optional<UserRecord> Store::find<UserRecord>(const QString&, sql::Handle&);
template std::optional<ListRecord> Store::find<ListRecord>(const QString&, sql::Handle&);
template std::optional<MembershipRecord> Store::find<MembershipRecord>(const QString&, sql::Handle&);
template std::optional<TaskRecord> Store::find<TaskRecord>(const QString&, sql::Handle&);
template std::optional<PrivateFolderRecord> Store::find<PrivateFolderRecord>(const QString&, sql::Handle&);
template std::optional<SharedFolderRecord> Store::find<SharedFolderRecord>(const QString&, sql::Handle&);
template std::optional<FolderMembershipRecord> Store::find<FolderMembershipRecord>(const QString&, sql::Handle&);
template std::optional<ListPreferenceRecord> Store::find<ListPreferenceRecord>(const QString&, sql::Handle&);
template std::optional<SettingRecord> Store::find<SettingRecord>(const QString&, sql::Handle&);
template std::optional<NoteRecord> Store::find<NoteRecord>(const QString&, sql::Handle&);
template std::optional<CommentRecord> Store::find<CommentRecord>(const QString&, sql::Handle&);
template std::optional<FileRecord> Store::find<FileRecord>(const QString&, sql::Handle&);
template std::optional<ReminderRecord> Store::find<ReminderRecord>(const QString&, sql::Handle&);
template std::optional<ReadMarkerRecord> Store::find<ReadMarkerRecord>(const QString&, sql::Handle&);
template std::optional<SubtaskRecord> Store::find<SubtaskRecord>(const QString&, sql::Handle&);
template std::optional<ItemLinkRecord> Store::find<ItemLinkRecord>(const QString&, sql::Handle&);
template std::optional<LinkRecord> Store::find<LinkRecord>(const QString&, sql::Handle&);
template std::optional<PageRecord> Store::find<PageRecord>(const QString&, sql::Handle&);

template void Store::updateRow(const UserRecord&, sql::Handle&);
template void Store::updateRow(const ListRecord&, sql::Handle&);
template void Store::updateRow(const MembershipRecord&, sql::Handle&);
template void Store::updateRow(const TaskRecord&, sql::Handle&);
template void Store::updateRow(const PrivateFolderRecord&, sql::Handle&);
template void Store::updateRow(const SharedFolderRecord&, sql::Handle&);
template void Store::updateRow(const FolderMembershipRecord&, sql::Handle&);
template void Store::updateRow(const ListPreferenceRecord&, sql::Handle&);
template void Store::updateRow(const SettingRecord&, sql::Handle&);
template void Store::updateRow(const NoteRecord&, sql::Handle&);
template void Store::updateRow(const CommentRecord&, sql::Handle&);
template void Store::updateRow(const FileRecord&, sql::Handle&);
template void Store::updateRow(const ReminderRecord&, sql::Handle&);
template void Store::updateRow(const ReadMarkerRecord&, sql::Handle&);
template void Store::updateRow(const SubtaskRecord&, sql::Handle&);
template void Store::updateRow(const ItemLinkRecord&, sql::Handle&);
template void Store::updateRow(const LinkRecord&, sql::Handle&);
template void Store::updateRow(const PageRecord&, sql::Handle&);

} // namespace tf
