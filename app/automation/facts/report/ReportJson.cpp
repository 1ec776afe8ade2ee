/*
 * Writes the report as indented JSON straight into one byte array, without making a JSON object
 * for each row. The rows, text maps and lists are sorted by name and merged into the already
 * sorted keys, and the Writer appends each value to its buffer at the depth it is given. A row's
 * fixed text is made once per depth and reused, so only its values are formatted each time. A
 * separate function gives the rows as a JSON object instead.
 */
#include "app/automation/facts/report/ReportJson.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QStringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

namespace tf::app::ReportJson {

namespace {

const QString rowsKey = QStringLiteral("rows");

char hexDigit(unsigned value)
{
    // The mask keeps the lowest four bits, so a caller only has to shift, not cut off what is
    // above.
    return "0123456789abcdef"[value & 0xF];
}

// The text around a row's values at one depth: its opening, each key
// after the comma and line that end the value before, and its closing.
struct RowFrame {
    // In sorted order, as a QJsonObject would have them. Writer::row() puts in the values by
    // position, so a key added, removed or moved here needs the same change there.
    static constexpr std::array<const char*, 13> keys{"accessories", "agent", "agent_status", "assignee",
        "checkbox", "completed", "hidden", "index", "links", "struck", "tag_targets", "tags", "tags_in_theme"};

    // The depth is that of the row's braces. Rows in a top-level map have depth 2: their keys are
    // indented by 12 spaces and the closing brace by 8.
    explicit RowFrame(int depth)
        : inner(depth + 1)
    {
        const QByteArray indent(4 * inner, ' ');
        for (std::size_t i = 0; i < keys.size(); ++i) {
            pieces[i] = (i == 0 ? QByteArray("{\n") : QByteArray(",\n")) + indent + '"' + keys[i] + "\": ";
        }
        pieces.back() = '\n' + QByteArray(4 * depth, ' ') + '}';
    }

    const QByteArray& piece(std::size_t at) const { return pieces[at]; }

    int inner;
    // One more than the keys: piece i stands before value i, and the last one closes the row.
    std::array<QByteArray, keys.size() + 1> pieces;
};

// Appends JSON text as QJsonDocument's indented form has it.
class Writer {
public:
    QByteArray out;

    void string(QStringView text)
    {
        // Most of a row's texts are empty.
        if (text.isEmpty()) {
            out += "\"\"";
            return;
        }
        // Written in place: at most six bytes a unit, and the quotes.
        const qsizetype start = out.size();
        out.resize(start + 6 * text.size() + 2);
        char* at = out.data() + start;
        *at++ = '"';
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            if (unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\') {
                *at++ = char(unit);
            } else if (unit < 0x80) {
                at = control(at, unit);
            } else {
                // May move i on by one, when a surrogate pair is written as one character.
                at = wide(at, text, i);
            }
        }
        *at++ = '"';
        // The new size counts from the start of the whole buffer, not of this string.
        out.resize(at - out.data());
    }

    void indent(int depth) { out.append(qsizetype(4 * depth), ' '); }

    void key(QStringView name, int depth)
    {
        indent(depth);
        string(name);
        out += ": ";
    }

    void value(const QJsonValue& value, int depth)
    {
        switch (value.type()) {
        case QJsonValue::Null:
        // JSON has no undefined, so it is written as null.
        case QJsonValue::Undefined:
            out += "null";
            break;
        case QJsonValue::Bool:
            boolean(value.toBool());
            break;
        case QJsonValue::Double:
            // Handed over as the JSON value, not as a double, so that whole numbers keep their
            // digits.
            number(value);
            break;
        case QJsonValue::String:
            string(value.toString());
            break;
        case QJsonValue::Array:
            array(value.toArray(), depth);
            break;
        case QJsonValue::Object:
            object(value.toObject(), depth);
            break;
        }
    }

    void boolean(bool value) { out += value ? "true" : "false"; }

    void integer(qint64 value)
    {
        // The longest qint64 takes 20 characters with its sign. to_chars ends the text with no
        // null, so the length comes from the end pointer.
        char digits[24];
        const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
        out.append(digits, end.ptr - digits);
    }

    void array(const QJsonArray& array, int depth)
    {
        // An empty array still gets its line break, as QJsonDocument writes it: the closing
        // bracket stands on the next line.
        out += "[\n";
        for (qsizetype i = 0; i < array.size(); ++i) {
            indent(depth + 1);
            value(array.at(i), depth + 1);
            out += i + 1 < array.size() ? ",\n" : "\n";
        }
        indent(depth);
        out += ']';
    }

    // The same layout as array(), without making a JSON value of each text; the two have to stay
    // alike.
    void strings(const QStringList& list, int depth)
    {
        out += "[\n";
        for (qsizetype i = 0; i < list.size(); ++i) {
            indent(depth + 1);
            string(list.at(i));
            out += i + 1 < list.size() ? ",\n" : "\n";
        }
        indent(depth);
        out += ']';
    }

    void object(const QJsonObject& object, int depth)
    {
        out += "{\n";
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            key(it.key(), depth + 1);
            value(it.value(), depth + 1);
            out += std::next(it) != object.constEnd() ? ",\n" : "\n";
        }
        indent(depth);
        out += '}';
    }

    void texts(const FactMaps::TextMap& map, int depth)
    {
        out += "{\n";
        // Written in the map's own order; nothing is sorted here.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            key(it->first, depth + 1);
            string(it->second);
            out += std::next(it) != map.cend() ? ",\n" : "\n";
        }
        indent(depth);
        out += '}';
    }

    void rows(const RowFactsByTitle& rows, int depth)
    {
        // Shared by all rows of the map. It is one level deeper than the map, where the titles
        // stand.
        const RowFrame frame(depth + 1);
        out += "{\n";
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            key(it->first, depth + 1);
            row(it->second, frame);
            out += std::next(it) != rows.cend() ? ",\n" : "\n";
        }
        indent(depth);
        out += '}';
    }

private:
    // The UTF-8 of the unit at `i` and past it (a pair takes both units).
    static char* wide(char* at, QStringView text, qsizetype& i)
    {
        const char16_t unit = text[i].unicode();
        // Two bytes hold 11 bits: 0xE9 becomes C3 A9.
        if (unit < 0x800) {
            *at++ = char(0xC0 | (unit >> 6));
            *at++ = char(0x80 | (unit & 0x3F));
        } else if (!QChar::isSurrogate(unit)) {
            *at++ = char(0xE0 | (unit >> 12));
            *at++ = char(0x80 | ((unit >> 6) & 0x3F));
            *at++ = char(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Two units make one character of four bytes: D83D and DE00 are U+1F600, written F0 9F
            // 98 80.
            const char32_t point = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            *at++ = char(0xF0 | (point >> 18));
            *at++ = char(0x80 | ((point >> 12) & 0x3F));
            *at++ = char(0x80 | ((point >> 6) & 0x3F));
            *at++ = char(0x80 | (point & 0x3F));
            // Takes the pair's second half; the loop's own step then moves past it.
            ++i;
        } else {
            // A lone half of a pair has no UTF-8; it is escaped.
            at = escaped(at, unit);
        }
        return at;
    }

    // A quote, a backslash or a control character.
    static char* control(char* at, char16_t unit)
    {
        const char* named = nullptr;
        switch (unit) {
        case u'"': named = "\\\""; break;
        case u'\\': named = "\\\\"; break;
        case u'\b': named = "\\b"; break;
        case u'\f': named = "\\f"; break;
        case u'\n': named = "\\n"; break;
        case u'\r': named = "\\r"; break;
        case u'\t': named = "\\t"; break;
        default: return escaped(at, unit);
        }
        *at++ = named[0];
        *at++ = named[1];
        return at;
    }

    static char* escaped(char* at, char16_t unit)
    {
        *at++ = '\\';
        *at++ = 'u';
        // Four hex digits, highest first, with leading zeros kept.
        for (const int shift : {12, 8, 4, 0}) {
            *at++ = hexDigit(unit >> shift);
        }
        return at;
    }

    void number(const QJsonValue& value)
    {
        // Whole numbers kept as such are written as integers, others in
        // their shortest form; what is not finite has no JSON.
        const QCborValue stored = QCborValue::fromJsonValue(value);
        if (stored.isInteger()) {
            // Going through a double would change large whole numbers: 9007199254740993 would come
            // out ending in 2.
            integer(stored.toInteger());
            return;
        }
        const double number = value.toDouble();
        out += std::isfinite(number) ? QByteArray::number(number, 'g', QLocale::FloatingPointShortest)
                                     : QByteArray("null");
    }

    // The row's keys, in sorted order: the text between its values is
    // the same for every row of one depth.
    void row(const TaskRowFacts& row, const RowFrame& frame)
    {
        // The pieces and the values alternate, and each value has to follow the piece that ends in
        // its key.
        out += frame.piece(0);
        strings(row.accessories, frame.inner);
        out += frame.piece(1);
        string(row.agent);
        out += frame.piece(2);
        string(row.agentStatus);
        out += frame.piece(3);
        string(row.assignee);
        out += frame.piece(4);
        boolean(row.checkbox);
        out += frame.piece(5);
        boolean(row.completed);
        out += frame.piece(6);
        boolean(row.hidden);
        out += frame.piece(7);
        integer(row.index);
        out += frame.piece(8);
        integer(row.links);
        out += frame.piece(9);
        boolean(row.struck);
        out += frame.piece(10);
        integer(row.tagTargets);
        out += frame.piece(11);
        integer(row.tags);
        out += frame.piece(12);
        boolean(row.tagsInTheme);
        out += frame.piece(13);
    }
};

} // namespace

QByteArray indented(const QJsonObject& keys, const RowFactsByTitle& rows)
{
    return indented(keys, rows, {});
}

QByteArray indented(const QJsonObject& keys, const RowFactsByTitle& rows, const FactMaps::TextMaps& maps,
    const FactMaps::TextLists& lists)
{
    Writer writer;
    // About 400 bytes a row, and the rest.
    writer.out.reserve(qsizetype(rows.size()) * 400 + 64 * 1024);
    writer.out += "{\n";
    bool first = true;
    // The comma goes ahead of every key but the first, so no writer has to know whether more will
    // follow.
    const auto next = [&](const QString& name) {
        writer.out += first ? "" : ",\n";
        first = false;
        writer.key(name, 1);
    };
    // The rows, the maps and the lists go in among the keys, in the keys'
    // order.
    struct Apart {
        // Borrowed from the arguments, which outlive this call's use of them. Exactly one of the
        // three pointers below the name is set, and it picks the writer.
        const QString* name;
        const RowFactsByTitle* rows;
        const FactMaps::TextMap* texts;
        const QStringList* list;
    };
    std::vector<Apart> apart{{&rowsKey, &rows, nullptr, nullptr}};
    // Bound by reference on purpose: the addresses stored must be those of the map's own entries,
    // not of a copy that ends with the loop step.
    for (const auto& [name, map] : maps) {
        apart.push_back({&name, nullptr, &map, nullptr});
    }
    for (const auto& [name, list] : lists) {
        apart.push_back({&name, nullptr, nullptr, &list});
    }
    // The merge below needs this order to be the one the JSON object's keys have.
    std::stable_sort(apart.begin(), apart.end(), [](const Apart& a, const Apart& b) { return *a.name < *b.name; });
    auto pending = apart.cbegin();
    const auto writeApart = [&] {
        next(*pending->name);
        if (pending->rows) {
            writer.rows(*pending->rows, 1);
        } else if (pending->texts) {
            writer.texts(*pending->texts, 1);
        } else {
            writer.strings(*pending->list, 1);
        }
        ++pending;
    };
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        const QString name = it.key();
        // Writes what sorts before the next key: with the keys "page" and "tasks", "rows" goes
        // between them. Names are taken to differ from the keys; an equal one would be written
        // too, after the key.
        while (pending != apart.cend() && *pending->name < name) {
            writeApart();
        }
        next(name);
        writer.value(it.value(), 1);
    }
    // What sorts after the last key, or everything when there are no keys.
    while (pending != apart.cend()) {
        writeApart();
    }
    writer.out += "\n}\n";
    return writer.out;
}

// Built through toJson(), whose keys have to match those in RowFrame for both forms of the report
// to agree.
QJsonObject rows(const RowFactsByTitle& rows)
{
    QJsonObject out;
    for (const auto& [title, row] : rows) {
        out.insert(title, row.toJson());
    }
    return out;
}

} // namespace tf::app::ReportJson
