/*
 * Fills a page record and checks its size; the ids and revision go to the base, and only the saved
 * body, not plainText, is measured against the limit.
 */
#include "core/model/records/PageRecord.h"

#include "core/model/rules/Limits.h"

namespace tf {

PageRecord::PageRecord(QString id_, std::int64_t revision_, QString taskID_, QString listID_, QByteArray body_,
    QString plainText_, std::optional<QString> createdByID_)
    : TaskChildRecord(std::move(id_), revision_, std::move(taskID_), std::move(listID_))
    , body(std::move(body_))
    , plainText(std::move(plainText_))
    , createdByID(std::move(createdByID_))
{
}

void PageRecord::ensureWithinLimit(const Limits& limits) const
{
    limits.ensurePageDocument(body);
}

} // namespace tf
