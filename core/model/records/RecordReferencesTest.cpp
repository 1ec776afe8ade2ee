#include "core/model/records/RecordReferences.h"

#include "core/model/records/RecordTypes.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace tf {
namespace {

// The keys of the record's text fields, from its field table.
template <class R>
QStringList textKeys()
{
    QStringList keys;
    R::fields().apply([&](const auto&... field) {
        ((std::is_same_v<typename std::decay_t<decltype(field)>::Stored, QString>
              ? keys.append(QString::fromLatin1(field.key))
              : void()),
         ...);
    });
    return keys;
}

// A key that is not a text field of the record would never find what it
// names, and the push would send the record ahead of it again.
TEST(RecordReferences, EveryNamedKeyIsATextFieldOfItsRecord)
{
    for (EntityType type : EntityType::allCases()) {
        const QStringList keys = withRecordType(type, []<class R>(std::type_identity<R>) { return textKeys<R>(); });
        for (const RecordReference& reference : RecordReferences::of(type))
            EXPECT_TRUE(keys.contains(QString::fromLatin1(reference.key)))
                << type.rawValue().toStdString() << " has no text field " << reference.key;
    }
}

} // namespace
} // namespace tf
