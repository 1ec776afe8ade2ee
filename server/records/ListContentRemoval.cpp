#include "server/records/ListContentRemoval.h"

#include "server/model/Change.h"
#include "server/records/RecordCascade.h"

namespace tf::server {

namespace {

const QString kListId = QStringLiteral("list_id");

QStringList idsOf(const std::vector<StoredRow>& rows)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const StoredRow& row : rows)
        out << row.id;
    return out;
}

// What points at a list's to-dos from elsewhere: the column that names the to-do.
struct Pointer {
    const char* type;
    const char* column;
};
constexpr Pointer pointers[] = {{"item_link", "other_task_id"}, {"reminder", "task_id"}, {"read_marker", "task_id"}};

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
    next_ = 0;
    if (stage < children.size()) {
        kind_ = children[stage];
        ids_ = idsOf(change.store().where(*kind_, kListId, listId_));
    } else if (stage < pointed) {
        const Pointer& p = pointers[stage - children.size()];
        kind_ = RecordKinds::byType(QString::fromLatin1(p.type));
        const QStringList tasks = idsOf(change.store().where(RecordKinds::task(), kListId, listId_));
        ids_ = idsOf(change.store().whereAny(*kind_, QString::fromLatin1(p.column), tasks));
    } else if (stage == pointed) {
        kind_ = &RecordKinds::task();
        ids_ = idsOf(change.store().where(*kind_, kListId, listId_));
    } else {
        return false;
    }
    return true;
}

} // namespace tf::server
