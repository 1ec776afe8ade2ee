/*
 * Builds a root record, moving the id into its member.
 */
#include "core/model/records/RootRecord.h"

namespace tf {

RootRecord::RootRecord(QString id_, std::int64_t revision_)
    : id(std::move(id_))
    , revision(revision_)
{
}

} // namespace tf
