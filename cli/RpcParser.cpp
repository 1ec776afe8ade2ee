/*
 * Reads one line of JSON through nlohmann's SAX interface into a DOM, with a filter in between
 * that refuses deep nesting and spots ids. parse hands Builder the result's value to fill; Builder
 * tracks the open containers in keys_ and stores an oversized integer id as tagged bytes.
 * isRawInteger recognises that tag later, and text writes the digits back out.
 */
#include "cli/RpcParser.h"

#include <string>
#include <vector>

namespace tf::cli {

using json = nlohmann::json;

namespace {

// True for an optional minus followed by one or more digits; a lone "-", "1.5" and "1e30" are
// false.
bool isIntegerLiteral(const std::string& s)
{
    const std::size_t digits = !s.empty() && s.front() == '-' ? 1 : 0;
    return s.size() > digits && s.find_first_not_of("0123456789", digits) == std::string::npos;
}

// nlohmann's own DOM builder behind a filter that counts the depth and
// keeps the member name of each open object, so that an id (of a message,
// or the requestId of its params) can keep its digits.
class Builder {
public:
    explicit Builder(json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool b) { return dom_.boolean(b); }
    bool number_integer(json::number_integer_t n) { return dom_.number_integer(n); }
    bool number_unsigned(json::number_unsigned_t n) { return dom_.number_unsigned(n); }
    bool number_float(json::number_float_t d, const json::string_t& s)
    {
        // nlohmann reports an integer that fits neither 64-bit type here, as a double with its
        // source text: 18446744073709551616 is one past the unsigned range. Such a number anywhere
        // but at an id stays a double.
        if (!isIntegerLiteral(s) || !atId())
            return dom_.number_float(d, s);
        json::binary_t digits(std::vector<std::uint8_t>(s.begin(), s.end()), RpcParser::rawIntegerSubtype);
        return dom_.binary(digits);
    }
    bool string(json::string_t& s) { return dom_.string(s); }
    bool binary(json::binary_t& b) { return dom_.binary(b); }

    bool start_object(std::size_t n) { return open() && dom_.start_object(n); }
    bool key(json::string_t& k)
    {
        keys_.back() = k;
        return dom_.key(k);
    }
    bool end_object() { return close() && dom_.end_object(); }
    bool start_array(std::size_t n)
    {
        // Tested before open() adds its entry, since an empty keys_ means this array is the
        // outermost value.
        if (keys_.empty())
            batch_ = true;
        return open() && dom_.start_array(n);
    }
    bool end_array() { return close() && dom_.end_array(); }

    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e)
    {
        return dom_.parse_error(at, token, e);
    }

    bool tooDeep() const { return tooDeep_; }

private:
    bool open()
    {
        // With 512 containers open the next one is refused; returning false ends the parse, and
        // tooDeep_ tells this from a syntax error.
        if (static_cast<int>(keys_.size()) >= RpcParser::maxDepth) {
            tooDeep_ = true;
            return false;
        }
        // Arrays get an entry too, which stays empty, so that keys_.size() is the depth.
        keys_.emplace_back();
        return true;
    }
    bool close()
    {
        keys_.pop_back();
        return true;
    }

    // The message's own "id", or "requestId" in its "params".
    bool atId() const
    {
        // In a single message the path {"params", "requestId"} has size 2; in a batch the array's
        // empty entry comes first, giving {"", "params", "requestId"} and size 3.
        const std::size_t message = batch_ ? 2 : 1;
        if (keys_.size() == message)
            return keys_.back() == "id";
        return keys_.size() == message + 1 && keys_[message - 1] == "params" && keys_.back() == "requestId";
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<std::string> keys_;
    bool batch_ = false;
    bool tooDeep_ = false;
};

} // namespace

RpcParser::Result RpcParser::parse(const QByteArray& line)
{
    Result result;
    Builder builder(result.value);
    const bool ok = json::sax_parse(line.begin(), line.end(), &builder, json::input_format_t::json, true);
    if (ok && !result.value.is_discarded()) {
        result.outcome = Outcome::Parsed;
        return result;
    }
    result.outcome = builder.tooDeep() ? Outcome::TooDeep : Outcome::NotJson;
    // Drops what was built before the failure, so that no partial DOM is returned.
    result.value = nullptr;
    return result;
}

bool RpcParser::isRawInteger(const json& value)
{
    return value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == rawIntegerSubtype;
}

QByteArray RpcParser::text(const json& value)
{
    // Only the value itself is looked at: an object holding a raw integer is dumped with the bytes
    // spelled out, so pass the id alone.
    if (isRawInteger(value)) {
        const json::binary_t& digits = value.get_binary();
        return QByteArray(reinterpret_cast<const char*>(digits.data()), static_cast<qsizetype>(digits.size()));
    }
    return QByteArray::fromStdString(value.dump());
}

} // namespace tf::cli
