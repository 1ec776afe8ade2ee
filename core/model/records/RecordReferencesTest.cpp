#include "core/model/records/RecordReferences.h"

#include "core/model/records/RecordTypes.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// A key that the record does not have would never find what it names, and
// the push would send the record ahead of it again.
TEST(RecordReferences, EveryNamedKeyIsAFieldOfItsRecord)
{
    for (EntityType type : EntityType::allCases()) {
        const JSONValue::Object json = withRecordType(type, []<class R>(std::type_identity<R>) { return R{}.json(); });
        for (const RecordReference& reference : RecordReferences::of(type))
            EXPECT_TRUE(json.count(QString::fromLatin1(reference.key)))
                << type.rawValue().toStdString() << " has no " << reference.key;
    }
}

} // namespace
} // namespace tf
