/*
 * Reads JSON text into JSONValue trees and writes, compares and hashes them. Parsing is driven by
 * the SAX reader: Builder keeps one frame for each open container, and a finished value goes into
 * the frame on top or, with none open, becomes the result. A handler that returns false stops the
 * reader, and parse turns the stored reason into an exception. Writing walks the tree recursively
 * into one growing buffer. Equality and hashing must be changed together, because both treat
 * canonically equivalent strings, and 0 and -0, as the same value.
 */
#include "core/model/values/JSONValue.h"

#include <nlohmann/json.hpp>

#include <QHash>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace tf {

namespace {

// Builds a JSONValue straight from nlohmann's SAX events, so that no
// intermediate DOM is made and the depth limit holds before memory is spent.
class Builder {
public:
    using json = nlohmann::json;

    Builder(int maxDepth, qint64 maxBytes) : maxDepth_(maxDepth), maxBytes_(maxBytes) {}

    bool null() { return add(JSONValue()); }
    bool boolean(bool b) { return add(JSONValue(b)); }
    // Numbers are kept only as double, so integers beyond 2^53 may be rounded: 9007199254740993 is
    // stored as 9007199254740992.
    bool number_integer(json::number_integer_t n) { return add(JSONValue(static_cast<double>(n))); }
    bool number_unsigned(json::number_unsigned_t n) { return add(JSONValue(static_cast<double>(n))); }
    bool number_float(json::number_float_t d, const json::string_t&)
    {
        if (!std::isfinite(d))
            return fail(QStringLiteral("number out of range"));
        return add(JSONValue(d));
    }
    // shared has counted the text but not compared the total with the limit, and add checks
    // nothing for a value outside any container, so holds(0) makes the check.
    bool string(json::string_t& s) { return add(JSONValue(shared(s, values_))) && holds(0); }
    bool binary(json::binary_t&) { return fail(QStringLiteral("binary values are not JSON")); }

    bool start_object(std::size_t) { return open(Frame::Kind::Object); }
    bool key(json::string_t& k)
    {
        // The key waits in the frame until its value is complete, even if that value is itself a
        // container with frames of its own above.
        stack_.back().key = shared(k, keys_);
        return holds(0);
    }
    // The members are moved out of the frame while the argument is built, before close pops that
    // frame.
    bool end_object() { return close(JSONValue(std::move(stack_.back().object))); }

    bool start_array(std::size_t) { return open(Frame::Kind::Array); }
    bool end_array() { return close(JSONValue(std::move(stack_.back().array))); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        return fail(QString::fromUtf8(e.what()));
    }

    JSONValue take() { return std::move(result_); }
    const QString& error() const { return error_; }
    bool tooLarge() const { return tooLarge_; }

private:
    struct Frame {
        enum class Kind { Array, Object } kind;
        JSONValue::Array array;
        JSONValue::Object object;
        QString key;
    };

    // The same few keys come back in every object of a reply, and so do
    // many short values (ids of lists and people, times, kind words): each
    // is converted once and then shared. Bounded, so hostile input cannot
    // grow the tables.
    static constexpr std::size_t maxInterned = 256;
    static constexpr std::size_t maxInternedBytes = 64;
    using Interned = std::unordered_map<std::string, QString>;

    // Returns the QString for a text, reusing the table's copy if there is one. A repeat found
    // there costs nothing towards the limit, since held counts only new conversions. Texts above
    // 64 bytes skip the table, and once it has 256 entries, new texts are converted each time
    // while old entries are still found.
    QString shared(const std::string& k, Interned& table)
    {
        if (k.size() > maxInternedBytes)
            return held(QString::fromStdString(k));
        const auto found = table.find(k);
        if (found != table.end())
            return found->second;
        QString text = held(QString::fromStdString(k));
        if (table.size() < maxInterned)
            table.emplace(k, text);
        return text;
    }

    // What the parsed form holds, roughly: a text's UTF-16 with its header,
    // a container's shared header, an array slot (twice, for the room a
    // growing array keeps spare) or a member's tree node.
    static constexpr qint64 textBytes = 32;
    static constexpr qint64 containerBytes = 64;
    static constexpr qint64 slotBytes = 2 * static_cast<qint64>(sizeof(JSONValue));
    static constexpr qint64 memberBytes = 96;

    // Adds a text's cost without testing it: "id" counts 32 + 2 * 2 = 36 bytes. The caller has to
    // follow up with holds.
    QString held(QString text)
    {
        held_ += textBytes + 2 * text.size();
        return text;
    }

    // The total may reach the limit but not pass it. tooLarge_ is kept apart from the message so
    // that parse can choose the exception type.
    bool holds(qint64 more)
    {
        held_ += more;
        if (held_ <= maxBytes_)
            return true;
        tooLarge_ = true;
        return fail(QStringLiteral("the parsed form would pass %1 bytes").arg(maxBytes_));
    }

    // The first reason is kept and later ones are dropped. Returning false lets handlers pass the
    // stop straight to the reader.
    bool fail(QString message)
    {
        if (error_.isEmpty())
            error_ = std::move(message);
        return false;
    }

    // Checked before the push, so at most maxDepth containers are open: with 2, [[1]] is read and
    // [[[1]]] refused; with 0 only a bare value passes.
    bool open(Frame::Kind kind)
    {
        if (static_cast<int>(stack_.size()) >= maxDepth_)
            return fail(QStringLiteral("nesting deeper than %1").arg(maxDepth_));
        stack_.push_back(Frame{kind, {}, {}, {}});
        return holds(containerBytes);
    }

    bool close(JSONValue value)
    {
        // The finished frame has to go first, or add would put the value into that frame rather
        // than into its parent.
        stack_.pop_back();
        return add(std::move(value));
    }

    bool add(JSONValue value)
    {
        if (stack_.empty()) {
            result_ = std::move(value);
            return true;
        }
        Frame& top = stack_.back();
        if (top.kind == Frame::Kind::Array) {
            top.array.push_back(std::move(value));
            return holds(slotBytes);
        }
        return addMember(top, std::move(value)) && holds(memberBytes);
    }

    // Writers usually sort their keys, so a key after the last one goes in at
    // the end without a search; any other key is looked up, which also finds
    // duplicates.
    bool addMember(Frame& top, JSONValue value)
    {
        JSONValue::Object& object = top.object;
        if (object.empty() || object.rbegin()->first < top.key) {
            object.emplace_hint(object.end(), std::move(top.key), std::move(value));
            return true;
        }
        // The key is copied here, not moved, because the message still needs it when the insertion
        // finds a duplicate.
        if (!object.try_emplace(top.key, std::move(value)).second)
            return fail(QStringLiteral("duplicate key \"%1\"").arg(top.key));
        return true;
    }

    int maxDepth_;
    qint64 maxBytes_;
    qint64 held_ = 0;
    bool tooLarge_ = false;
    std::vector<Frame> stack_;
    // Separate tables keep a flood of distinct values from taking the places of keys.
    Interned keys_;
    Interned values_;
    JSONValue result_;
    QString error_;
};

// The writer's output: grown by doubling and written through a pointer, since
// appending to a QByteArray byte by byte checks for sharing every time.
class Output {
public:
    // Makes room for n bytes and returns where to write, without counting them; that is left to
    // commit or the caller. The pointer is good until the next reserve, which may move the buffer.
    // From 8 full bytes, a need of 100 more grows it to 108, not 16.
    char* reserve(std::size_t n)
    {
        if (size_ + n > bytes_.size())
            bytes_.resize(std::max(bytes_.size() * 2, size_ + n));
        return bytes_.data() + size_;
    }
    void commit(char* end) { size_ = static_cast<std::size_t>(end - bytes_.data()); }
    void append(char c) { *reserve(1) = c, ++size_; }
    void append(const char* text, std::size_t n)
    {
        std::memcpy(reserve(n), text, n);
        size_ += n;
    }
    void append(const char* text) { append(text, std::strlen(text)); }
    QByteArray take() const { return QByteArray(bytes_.data(), static_cast<qsizetype>(size_)); }

private:
    std::vector<char> bytes_;
    std::size_t size_ = 0;
};

// Writes one to four bytes and returns the place after them; the caller has reserved the room.
// U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
char* putUtf8(char* out, char32_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

char* putEscape(char* out, char16_t c)
{
    const char* named = nullptr;
    switch (c) {
    case u'"': named = "\\\""; break;
    case u'\\': named = "\\\\"; break;
    case u'\b': named = "\\b"; break;
    case u'\f': named = "\\f"; break;
    case u'\n': named = "\\n"; break;
    case u'\r': named = "\\r"; break;
    case u'\t': named = "\\t"; break;
    default: {
        static const char hex[] = "0123456789abcdef";
        const char buf[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
        std::memcpy(out, buf, sizeof buf);
        return out + sizeof buf;
    }
    }
    *out++ = named[0];
    *out++ = named[1];
    return out;
}

// A lone surrogate has no UTF-8 form; it becomes U+FFFD so that the output
// stays valid and reads back.
void writeString(Output& output, const QString& s)
{
    // Six bytes cover the longest escape of one unit; a pair takes four.
    char* out = output.reserve(static_cast<std::size_t>(s.size()) * 6 + 2);
    *out++ = '"';
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    // The end comes from the size, not from a terminator, so a zero character inside the text is
    // written as an escape.
    const char16_t* end = p + s.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\') {
            *out++ = static_cast<char>(c);
        } else if (c < 0x20 || c == u'"' || c == u'\\') {
            out = putEscape(out, c);
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            // p has passed the first half, and p++ consumes the second. This branch must stay
            // before the lone surrogate one, which would also match the first half of a valid
            // pair.
            out = putUtf8(out, QChar::surrogateToUcs4(c, *p++));
        } else if (QChar::isSurrogate(c)) {
            out = putUtf8(out, 0xFFFD);
        } else {
            out = putUtf8(out, c);
        }
    }
    *out++ = '"';
    output.commit(out);
}

void writeNumber(Output& out, double x)
{
    if (!std::isfinite(x))
        throw JSONError(QStringLiteral("cannot write the number %1 as JSON").arg(x));
    char buf[40];
    // Whole numbers below 1e15 are exact in a double and fit int64, so 3.0 is written as 3 and
    // -0.0 as 0. From 1e15 on, the shortest floating-point form is used, 1e+15 for instance.
    if (std::round(x) == x && std::fabs(x) < 1e15) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(x));
        out.append(buf, static_cast<std::size_t>(r.ptr - buf));
        return;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
    // Shortest form may come out as bare digits (2^64); keep it visibly a
    // floating-point number, as the integer rule promises.
    if (std::find_if(buf, r.ptr, [](char c) { return c == '.' || c == 'e'; }) == r.ptr)
        out.append(".0");
}

// Recurses once per nesting level, so stack use follows the depth of the value. Reading the
// accessors without a test relies on kind() having picked the case.
void write(Output& out, const JSONValue& v)
{
    switch (v.kind()) {
    case JSONValue::Kind::Null: out.append("null"); return;
    case JSONValue::Kind::Bool: out.append(*v.boolValue() ? "true" : "false"); return;
    case JSONValue::Kind::Number: writeNumber(out, *v.numberValue()); return;
    case JSONValue::Kind::String: writeString(out, *v.stringValue()); return;
    case JSONValue::Kind::Array: {
        out.append('[');
        bool first = true;
        for (const JSONValue& item : *v.arrayValue()) {
            if (!first)
                out.append(',');
            first = false;
            write(out, item);
        }
        out.append(']');
        return;
    }
    case JSONValue::Kind::Object: {
        out.append('{');
        bool first = true;
        for (const auto& [key, member] : *v.objectValue()) {
            if (!first)
                out.append(',');
            first = false;
            writeString(out, key);
            out.append(':');
            write(out, member);
        }
        out.append('}');
        return;
    }
    }
}

// An e followed by a combining acute accent equals the single character U+00E9. Exact equality is
// tried first, which spares normalizing both.
bool canonicallyEqual(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

std::size_t mix(std::size_t seed, std::size_t h)
{
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

JSONValue JSONValue::object(std::initializer_list<std::pair<const QString, JSONValue>> members)
{
    Object o(members);
    assert(o.size() == members.size() && "duplicate key in a JSON object literal");
    return JSONValue(std::move(o));
}

JSONValue::Kind JSONValue::kind() const
{
    // The numbers follow the order of the alternatives in v_; reordering those means changing this
    // switch.
    switch (v_.index()) {
    case 1: return Kind::Bool;
    case 2: return Kind::Number;
    case 3: return Kind::String;
    case 4: return Kind::Array;
    case 5: return Kind::Object;
    default: return Kind::Null;
    }
}

// A missing key and a value that is not an object both give nullopt, while a member holding null
// gives a Null value. The member is copied; find gives access without that.
std::optional<JSONValue> JSONValue::operator[](const QString& key) const
{
    if (const JSONValue* member = find(key))
        return *member;
    return std::nullopt;
}

// The pointer leads into the object's shared storage and must not outlive it.
const JSONValue* JSONValue::find(const QString& key) const
{
    const Object* o = objectValue();
    if (!o)
        return nullptr;
    auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
}

std::optional<QString> JSONValue::stringValue() const
{
    if (const auto* s = std::get_if<QString>(&v_))
        return *s;
    return std::nullopt;
}

std::optional<bool> JSONValue::boolValue() const
{
    if (const auto* b = std::get_if<bool>(&v_))
        return *b;
    return std::nullopt;
}

std::optional<std::int64_t> JSONValue::intValue() const
{
    const auto* d = std::get_if<double>(&v_);
    // 2^63 is exact as a double; the range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    // Casting outside the range is undefined, so it is tested first; the upper end is excluded
    // because 2^63 itself does not fit. A fraction is cut towards zero: -2.7 gives -2.
    if (!d || !std::isfinite(*d) || *d < -limit || *d >= limit)
        return std::nullopt;
    return static_cast<std::int64_t>(*d);
}

std::optional<double> JSONValue::numberValue() const
{
    if (const auto* d = std::get_if<double>(&v_))
        return *d;
    return std::nullopt;
}

const JSONValue::Array* JSONValue::arrayValue() const
{
    if (const auto* a = std::get_if<std::shared_ptr<const Array>>(&v_))
        return a->get();
    return nullptr;
}

const JSONValue::Object* JSONValue::objectValue() const
{
    if (const auto* o = std::get_if<std::shared_ptr<const Object>>(&v_))
        return o->get();
    return nullptr;
}

JSONValue JSONValue::parse(const QByteArray& utf8, int maxDepth)
{
    return parse(utf8, maxDepth, std::numeric_limits<qint64>::max());
}

JSONValue JSONValue::parse(const QByteArray& utf8, int maxDepth, qint64 maxBytes)
{
    Builder builder(maxDepth, maxBytes);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(utf8.constData());
    bool ok = nlohmann::json::sax_parse(begin, begin + utf8.size(), &builder,
        nlohmann::json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/false);
    if (!ok) {
        QString why = builder.error().isEmpty() ? QStringLiteral("malformed JSON") : builder.error();
        if (builder.tooLarge())
            throw JSONTooLarge(QStringLiteral("JSON could not be read: %1").arg(why));
        throw JSONError(QStringLiteral("JSON could not be read: %1").arg(why));
    }
    return builder.take();
}

std::optional<JSONValue> JSONValue::tryParse(const QByteArray& utf8, int maxDepth) noexcept
{
    // An exception leaving a noexcept function would end the program, so running out of memory is
    // caught too and gives nullopt.
    try {
        return parse(utf8, maxDepth);
    } catch (const JSONError&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QByteArray JSONValue::serialize() const
{
    Output out;
    write(out, *this);
    return out.take();
}

QString JSONValue::description() const
{
    // serialize throws if a NaN or infinity sits anywhere inside; the whole text is then "?".
    try {
        return QString::fromUtf8(serialize());
    } catch (const JSONError&) {
        return QStringLiteral("?");
    }
}

bool operator==(const JSONValue& a, const JSONValue& b)
{
    // Different kinds are unequal, so the number 1 is not true; equal kinds make the accesses
    // below valid.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::Null: return true;
    case JSONValue::Kind::Bool: return *a.boolValue() == *b.boolValue();
    case JSONValue::Kind::Number: return *a.numberValue() == *b.numberValue();
    case JSONValue::Kind::String: return canonicallyEqual(*a.stringValue(), *b.stringValue());
    // No shortcut for shared storage: a not-a-number inside equals nothing,
    // not even the same value.
    case JSONValue::Kind::Array: return *a.arrayValue() == *b.arrayValue();
    case JSONValue::Kind::Object: return *a.objectValue() == *b.objectValue();
    }
    return false;
}

std::size_t JSONValue::hash() const
{
    std::size_t seed = static_cast<std::size_t>(v_.index());
    switch (kind()) {
    case Kind::Null: return seed;
    case Kind::Bool: return mix(seed, *boolValue() ? 1 : 2);
    case Kind::Number: {
        double d = *numberValue();
        // 0.0 and -0.0 compare equal and so must share a hash.
        return mix(seed, d == 0 ? 0 : std::hash<double>{}(d));
    }
    case Kind::String:
        // Normalized as in canonicallyEqual, since equal strings need equal hashes.
        return mix(seed, qHash(stringValue()->normalized(QString::NormalizationForm_C)));
    case Kind::Array:
        for (const JSONValue& item : *arrayValue())
            seed = mix(seed, item.hash());
        return seed;
    case Kind::Object: {
        // Summed so that the hash does not depend on the order of visiting.
        std::size_t sum = 0;
        for (const auto& [key, member] : *objectValue())
            sum += mix(qHash(key), member.hash());
        return mix(seed, sum);
    }
    }
    return seed;
}

} // namespace tf
