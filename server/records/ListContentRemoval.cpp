#include "server/records/ListContentRemoval.h"

#include "platform/sql/Handle.h"
#include "server/model/Change.h"
#include "server/records/RecordCascade.h"

namespace tf::server {

namespace {

// What points at a list's to-dos from elsewhere: the column that names the to-do.
struct Pointer {
    const char* type;
    const char* column;
};
constexpr Pointer pointers[] = {{"item_link", "other_task_id"}, {"reminder", "task_id"}, {"read_marker", "task_id"}};

// The ids alone, read by the list's index: a stage of thousands of rows
// is read in a moment, each row only when it is removed.
QStringList idsWhere(Change& change, const RecordKind& kind, const QString& condition, const QString& listId)
{
    QStringList out;
    for (const sql::Row& row : change.handle().query(QStringLiteral("SELECT id FROM %1 WHERE %2").arg(kind.table, condition), {listId}))
        out << row.text(QStringLiteral("id"));
    return out;
}

} // namespace

bool ListContentRemoval::removeSome(Change& change, const std::function<bool()>& room)
{
    while (room()) {
        if (next_ < ids_.size()) {
            change.remove(*kind_, ids_.at(next_++));
            continue;
        }
        if (!loadStage(change))
            return true;
    }
    return false;
}

bool ListContentRemoval::loadStage(Change& change)
{
    const auto& children = RecordCascade::taskChildKinds();
    const std::size_t pointed = children.size() + std::size(pointers);
    const std::size_t stage = stage_++;
    const QString byList = QStringLiteral("list_id = ?");
    next_ = 0;
    if (stage < children.size()) {
        kind_ = children[stage];
        ids_ = idsWhere(change, *kind_, byList, listId_);
    } else if (stage < pointed) {
        const Pointer& p = pointers[stage - children.size()];
        kind_ = RecordKinds::byType(QString::fromLatin1(p.type));
        ids_ = idsWhere(change, *kind_, QStringLiteral("%1 IN (SELECT id FROM tasks WHERE list_id = ?)").arg(QLatin1String(p.column)),
            listId_);
    } else if (stage == pointed) {
        kind_ = &RecordKinds::task();
        ids_ = idsWhere(change, *kind_, byList, listId_);
    } else {
        return false;
    }
    return true;
}

} // namespace tf::server
