/*
 * Decides whether pushed field values may be stored, and refuses the first one that may not by
 * throwing. check() walks the fields and tests the JSON type first, then hands the value to the
 * rule for its text, number or list; those rules rely on the type test already done. Null passes
 * check(), because whether a field may be null is settled by requirePresent() for creates and
 * refuseNullRequired() for updates. Nothing here reads the store or keeps state between calls.
 */
#include "server/records/RecordValues.h"

#include "core/model/rules/Roles.h"
#include "core/model/values/FractionalIndex.h"
#include "core/model/values/StrictBase64.h"
#include "core/model/values/Text.h"
#include "server/request/ApiFailure.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace tf::server::RecordValues {

namespace {

// "due_date" → "Due date"
QString label(const QString& field)
{
    QString text = field;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

[[noreturn]] void refuse(const QString& field, const QString& text)
{
    // Sends the bare reason and a full sentence: "due_date" with "is not a date" also gives "Due
    // date is not a date".
    throw ApiFailure::invalidField(field, text, label(field) + QLatin1Char(' ') + text);
}

bool isWhole(const JSONValue& v)
{
    auto d = v.numberValue();
    // 3.0 counts as whole and 3.5 doesn't. The bound stays below 2^53, about 9.007e15, where a
    // double still holds each whole number exactly, and well within 64 bits.
    return d && std::trunc(*d) == *d && std::fabs(*d) < 1e15;
}

void checkType(const FieldSpec& spec, const JSONValue& v)
{
    if (v.isNull())
        return;
    switch (spec.type) {
    case FieldSpec::Type::Text:
        if (!v.stringValue())
            refuse(spec.name, QStringLiteral("must be text"));
        break;
    case FieldSpec::Type::Integer:
        if (!isWhole(v))
            refuse(spec.name, QStringLiteral("must be a whole number"));
        break;
    case FieldSpec::Type::Bool:
        if (!v.boolValue())
            refuse(spec.name, QStringLiteral("must be true or false"));
        break;
    case FieldSpec::Type::Json:
        // checkChecklist() and checkTexts() dereference arrayValue() without a test of their own,
        // so a value that is no array has to stop here.
        if (!v.isArray())
            refuse(spec.name, QStringLiteral("must be a list"));
        break;
    }
}

void oneOf(const QString& field, const QString& value, std::initializer_list<const char*> allowed)
{
    for (const char* a : allowed) {
        // The match is exact, case included: "Day" is refused where "day" passes.
        if (value == QLatin1String(a))
            return;
    }
    refuse(field, QStringLiteral("is not allowed"));
}

void checkOrderKey(const QString& field, const QString& key)
{
    try {
        FractionalIndex::validate(key);
    } catch (const FractionalIndex::InvalidKey&) {
        refuse(field, QStringLiteral("is not a valid order key"));
    }
}

void checkDate(const QString& field, const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // The pattern fixes the shape, with four, two and two digits; the parse then refuses days the
    // calendar lacks, such as 30 February.
    if (!pattern.match(text).hasMatch() || !QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid())
        refuse(field, QStringLiteral("is not a date"));
}

void checkAddress(const QString& field, const QString& url)
{
    for (QChar c : url) {
        // Runs before the scheme test because browsers drop tabs and line breaks inside an
        // address, so a scheme split by one would not match the prefixes below.
        if (c.isSpace() || c.category() == QChar::Other_Control)
            refuse(field, QStringLiteral("is not a valid address"));
    }
    // Schemes ignore case, so the comparison is made in lower case.
    const QString lower = url.toLower();
    for (const char* scheme : {"javascript:", "data:", "vbscript:"}) {
        if (lower.startsWith(QLatin1String(scheme)))
            refuse(field, QStringLiteral("is not a valid address"));
    }
}

void checkBody(const QString& field, const QString& text)
{
    // Bounds the text before any decoding work. The limit comes to 666666 * 4 + 8 = 2666672
    // characters, while a body of exactly 2000000 bytes needs 2666668, so no allowed body is
    // refused here.
    if (text.size() > maxDocumentBytes / 3 * 4 + 8)
        refuse(field, QStringLiteral("is too large"));
    const std::optional<QByteArray> decoded = StrictBase64::decode(text);
    if (!decoded)
        refuse(field, QStringLiteral("is not valid base64"));
    // Still needed after the first bound: 2666672 characters can decode to 2000004 bytes.
    if (decoded->size() > maxDocumentBytes)
        refuse(field, QStringLiteral("is too large"));
}

void checkChecklist(const JSONValue& v)
{
    for (const JSONValue& item : *v.arrayValue()) {
        const JSONValue* text = item.find(QStringLiteral("text"));
        const JSONValue* checked = item.find(QStringLiteral("checked"));
        // Tests that the values are there with the right type, not what they say: an empty text
        // and a false "checked" both pass, and so does an empty checklist.
        if (!text || !text->stringValue() || !checked || !checked->boolValue())
            refuse(QStringLiteral("checklist"), QStringLiteral("must hold items with text and checked"));
    }
}

void checkTexts(const QString& field, const JSONValue& v)
{
    for (const JSONValue& item : *v.arrayValue()) {
        if (!item.stringValue())
            refuse(field, QStringLiteral("must be a list of texts"));
    }
}

void checkSetting(const QString& field, const QString& text)
{
    // Dotted keys name one of a family, such as "smart_list.today".
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z0-9_]+(\\.[a-z0-9_]+)*$"));
    // A key is at most 64 UTF-16 units of lower-case words joined by single dots, so "a..b" and
    // ".a" fail. A value may be any text within its length limit.
    const bool ok = field == QLatin1String("key") ? text.size() <= 64 && keyPattern.match(text).hasMatch()
                                                  : text.size() <= maxSettingValueCharacters;
    if (!ok)
        throw ApiFailure::invalidField(QStringLiteral("value"), QStringLiteral("is not allowed"));
}

// Subtask and link titles have no length limit of their own (the body cap
// still holds): clients let people write them at any length.
bool hasCappedTitle(const QString& type)
{
    return type != QLatin1String("subtask") && type != QLatin1String("link");
}

// Counting the characters of a long text takes long; a start of it that
// already holds more than `limit` settles it (cut there, it splits one
// character at most).
bool moreCharactersThan(const QString& text, qsizetype limit)
{
    // A character takes at least one UTF-16 unit, so a text with no more units than the limit
    // can't exceed it, and nothing needs counting.
    if (text.size() <= limit)
        return false;
    // For a limit of 255 the start is 1036 units. The cut can add one character by splitting it,
    // so the start must count at least 257 to prove that the whole text has 256 or more. A start
    // with fewer proves nothing, and the full count decides.
    const qsizetype start = 4 * limit + 16;
    if (text.size() > start && Text::characterCount(text.left(start)) > limit + 1)
        return true;
    return Text::characterCount(text) > limit;
}

void checkText(const RecordKind& kind, const QString& field, const QString& text)
{
    const QString& type = kind.type;
    // The first matching branch decides, and a field that matches none has no rule beyond its
    // type. Some names carry a rule only for one type: "kind" is checked here for tasks, "text"
    // for comments.
    if (field == QLatin1String("position") || field == QLatin1String("sidebar_position"))
        checkOrderKey(field, text);
    else if (field == QLatin1String("due_date"))
        checkDate(field, text);
    else if (field == QLatin1String("recurrence_type"))
        oneOf(field, text, {"day", "week", "month", "year"});
    else if (field == QLatin1String("kind") && type == QLatin1String("task"))
        oneOf(field, text, {"todo", "page", "link", "file", "note"});
    else if (field == QLatin1String("role")) {
        if (!Roles::all().contains(text))
            refuse(field, QStringLiteral("is not allowed"));
    }
    else if (field == QLatin1String("status"))
        oneOf(field, text, {"pending", "accepted"});
    else if (field == QLatin1String("state"))
        oneOf(field, text, {"pending", "ready"});
    else if (field == QLatin1String("mode"))
        oneOf(field, text, {"fixed", "relative"});
    else if (field == QLatin1String("url"))
        checkAddress(field, text);
    else if (field == QLatin1String("body"))
        checkBody(field, text);
    else if ((field == QLatin1String("title") || field == QLatin1String("name")) && hasCappedTitle(type)
        && moreCharactersThan(text, maxTitleCharacters))
        refuse(field, QStringLiteral("is too long (at most 255 characters)"));
    else if (field == QLatin1String("text") && type == QLatin1String("comment")) {
        // Both tests use the trimmed text, so blanks alone count as empty and surrounding blanks
        // don't use up the limit. The value itself is left untrimmed.
        const QString trimmed = Text::trimmed(text);
        if (trimmed.isEmpty())
            refuse(field, QStringLiteral("can't be empty"));
        if (moreCharactersThan(trimmed, maxCommentCharacters))
            refuse(field, QStringLiteral("is too long (at most 10,000 characters)"));
    } else if (type == QLatin1String("setting") && (field == QLatin1String("key") || field == QLatin1String("value")))
        checkSetting(field, text);
}

void checkNumber(const QString& field, std::int64_t n)
{
    if (field == QLatin1String("recurrence_interval") && n < 1)
        refuse(field, QStringLiteral("must be at least 1"));
    if ((field == QLatin1String("checklist_total") || field == QLatin1String("checklist_done")) && n < 0)
        refuse(field, QStringLiteral("can't be negative"));
    // Both ends are allowed: 0 and exactly maxFileBytes pass.
    if (field == QLatin1String("byte_size") && (n < 0 || n > maxFileBytes))
        refuse(field, QStringLiteral("is too large"));
}

} // namespace

void check(const RecordKind& kind, JSONValue::Object& fields)
{
    for (auto& [name, value] : fields) {
        const FieldSpec* spec = kind.field(name);
        // Keys the kind doesn't know are passed over, neither refused nor removed.
        if (!spec || value.isNull())
            continue;
        // Has to come first: the intValue() and arrayValue() dereferences that follow count on the
        // type being right.
        checkType(*spec, value);
        if (auto text = value.stringValue())
            checkText(kind, name, *text);
        else if (spec->type == FieldSpec::Type::Integer)
            checkNumber(name, *value.intValue());
        else if (name == QLatin1String("checklist"))
            checkChecklist(value);
        else if (name == QLatin1String("manual_order"))
            checkTexts(name, value);
    }
    // Done after the loop, so "note" is first accepted as an allowed kind and then replaced in the
    // caller's own map.
    auto kindIt = fields.find(QStringLiteral("kind"));
    if (kind.type == QLatin1String("task") && kindIt != fields.end() && kindIt->second == JSONValue("note"))
        kindIt->second = QStringLiteral("page");
}

void requirePresent(const RecordKind& kind, const JSONValue::Object& fields)
{
    // Walks the kind's fields rather than the sent ones, since a missing key can only be noticed
    // from that side.
    for (const FieldSpec& spec : kind.fields) {
        if (!spec.required)
            continue;
        auto it = fields.find(spec.name);
        if (it == fields.end() || it->second.isNull())
            refuse(spec.name, QStringLiteral("is required"));
    }
}

void refuseNullRequired(const RecordKind& kind, const JSONValue::Object& fields)
{
    // Looks only at keys that were sent: an update may leave out a required field, which then
    // keeps its stored value.
    for (const auto& [name, value] : fields) {
        const FieldSpec* spec = kind.field(name);
        if (spec && spec->required && value.isNull())
            refuse(name, QStringLiteral("is required"));
    }
}

} // namespace tf::server::RecordValues
