// libFuzzer target: JSON text in, and for every text that parses, writing and
// reading back gives the same value and the same text again.
#include "core/model/values/JSONValue.h"
#include "testing/fuzz/FuzzSupport.h"

using tf::JSONError;
using tf::JSONValue;
using tf::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = tf::fuzz::bytes(data, size);
    const std::optional<JSONValue> tried = JSONValue::tryParse(text);
    JSONValue value;
    try {
        value = JSONValue::parse(text);
    } catch (const JSONError&) {
        require(!tried, "tryParse accepts what parse refuses");
        return 0;
    }
    require(tried && *tried == value, "tryParse and parse disagree");

    const QByteArray written = value.serialize();
    const JSONValue back = JSONValue::parse(written);
    require(back == value, "a written value reads back different");
    require(back.hash() == value.hash(), "equal values hash differently");
    require(back.serialize() == written, "writing is not stable");
    require(value.description() == QString::fromUtf8(written), "description differs from the written text");
    return 0;
}
