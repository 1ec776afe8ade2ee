// libFuzzer target: record decoding for every record type. The first byte
// picks the type and the path:
//   even: the rest is JSON; a record decoded from it writes the same JSON
//         again, and its row in the store reads back as the same record;
//   odd:  the rest makes a row of any SQLite values; a record decoded from
//         it gives the same row again.
// Every refusal must be one of the documented errors.
#include "core/model/records/BlockRecord.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/fuzz/FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

namespace {

using namespace tf;
using fuzz::require;

template <class... T>
struct Types {
    static constexpr std::size_t count = sizeof...(T);
};
template <class... T>
Types<T..., BlockRecord> withBlocks(TypeList<T...>);
using AllTypes = decltype(withBlocks(SyncRecordTypes{}));

// Visits the record type numbered `index` (modulo the count).
template <class Visit, class... T>
void withType(std::size_t index, Visit&& visit, Types<T...>)
{
    std::size_t i = 0;
    index %= sizeof...(T);
    ((i++ == index ? visit(std::type_identity<T>{}) : void()), ...);
}

Store& store()
{
    static Store s(std::nullopt);
    return s;
}

struct RollBack {};

template <class R>
void fromJSON(const QByteArray& text)
{
    const std::optional<JSONValue> json = JSONValue::tryParse(text);
    if (!json)
        return;
    R record;
    try {
        record = RecordCoding::decode<R>(*json);
    } catch (const RecordDecodeError&) {
        return;
    } catch (const JSONError&) {
        return;
    }
    const JSONValue written = RecordCoding::toJSON(record);
    require(RecordCoding::decode<R>(written) == record, "a record's JSON reads back as another record");
    require(RecordCoding::toJSON(RecordCoding::decode<R>(written)) == written, "a record's JSON is not stable");

    try {
        store().write([&](sql::Handle& h) {
            RowCoding::insert(h, record);
            const auto row = h.queryOne(
                QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(RowCoding::tableName<R>()), {record.id});
            require(row.has_value(), "an inserted record has no row");
            const R back = RowCoding::decode<R>(*row);
            require(back == record, "a record's row reads back as another record");
            require(RecordCoding::toJSON(back) == written, "a record's row reads back as other JSON");
            throw RollBack{};
        });
    } catch (const RollBack&) {
    }
}

sql::Value anyValue(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return sql::Value();
    case 1: return sql::Value(static_cast<long long>(in.ConsumeIntegral<std::int64_t>()));
    case 2: return sql::Value(in.ConsumeIntegralInRange(0, 2) == 0);
    case 3: return sql::Value(in.ConsumeFloatingPoint<double>());
    case 4: return sql::Value(QString::fromStdString(in.ConsumeRandomLengthString(64)));
    default: return sql::Value(QByteArray::fromStdString(in.ConsumeRandomLengthString(64)));
    }
}

template <class R>
void fromRow(FuzzedDataProvider& in)
{
    const QStringList& columns = RowCoding::columns<R>();
    std::vector<sql::Value> values;
    for (qsizetype i = 0; i < columns.size(); ++i)
        values.push_back(anyValue(in));
    const auto shared = std::make_shared<const sql::Columns>(columns);
    R record;
    try {
        record = RowCoding::decode<R>(sql::Row(shared, std::move(values)));
    } catch (const sql::SqlError&) {
        return;
    }
    const R back = RowCoding::decode<R>(sql::Row(shared, RowCoding::values(record)));
    require(back == record, "a record's values read back as another record");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    withType(choice >> 1, [&](auto type) {
        using R = typename decltype(type)::type;
        if ((choice & 1) == 0) {
            fromJSON<R>(fuzz::bytes(data + 1, size - 1));
        } else {
            FuzzedDataProvider in(data + 1, size - 1);
            fromRow<R>(in);
        }
    }, AllTypes{});
    return 0;
}
