/*
 * Makes captured items, derives their link and note, and converts them to and from the JSON kept
 * on disk. Times are cut to whole seconds when an item is made, because the file format holds no
 * fractions; that lets an item read back compare equal to the one written. Decoding is strict
 * about required keys and value types but ignores unknown keys, so a file with extra keys can
 * still be read.
 */
#include "core/handoff/SharedInbox.h"

#include "core/model/records/LinkRecord.h"
#include "core/model/values/Text.h"
#include "core/model/values/UUIDv7.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace tf::SharedInbox {
namespace {

using Json = nlohmann::ordered_json;

// Converts to UTC before formatting and drops fractions: 09:30:00.700 UTC is written as
// "09:30:00Z".
QString wholeSecondsText(const QDateTime& when)
{
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

// Whole seconds in UTC with "Z" and nothing else: the form writers agree on.
std::optional<QDateTime> wholeSecondsDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // The first 19 characters are the text without its "Z". The pattern checks digits only, so a
    // date such as 2026-02-30 gets through it and is turned away by this parse.
    QDateTime when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!when.isValid())
        return std::nullopt;
    when.setTimeSpec(Qt::UTC);
    return when;
}

// The value must already be known to be text, as get throws on any other type; both readers check
// that first.
QString fromJson(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// A missing or null key is none; any other non-text value makes the file unreadable.
bool readOptional(const Json& object, const char* key, std::optional<QString>& out)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return true;
    if (!found->is_string())
        return false;
    out = fromJson(*found);
    return true;
}

bool readRequired(const Json& object, const char* key, QString& out)
{
    const auto found = object.find(key);
    // Null is no string, so a required key holding null counts as missing. Empty text is accepted.
    if (found == object.end() || !found->is_string())
        return false;
    out = fromJson(*found);
    return true;
}

void writeOptional(Json& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object[key] = value->toStdString();
}

} // namespace

Item Item::make(const Fields& fields)
{
    // One reading of the clock serves both the id and the default date, so the two name the same
    // moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Item item;
    item.id = UUIDv7::generate(now);
    item.title = fields.title;
    item.url = fields.url;
    item.text = fields.text;
    item.linkTitle = fields.linkTitle;
    item.linkDescription = fields.linkDescription;
    item.imageURL = fields.imageURL;
    item.siteName = fields.siteName;
    item.snapshotPath = fields.snapshotPath;
    item.listID = fields.listID;
    const QDateTime created = fields.createdAt.value_or(now).toUTC();
    // Rebuilding from whole seconds drops the milliseconds: 09:30:00.700 becomes 09:30:00.
    item.createdAt = QDateTime::fromSecsSinceEpoch(created.toSecsSinceEpoch(), Qt::UTC);
    return item;
}

std::optional<QString> Item::link() const
{
    // Url text that is no address isn't lost: note picks it up instead.
    if (url && LinkRecord::isAddress(*url))
        return url;
    return std::nullopt;
}

std::optional<QString> Item::note() const
{
    // The text comes first, then the url if link would refuse it, so a url ends up in the link or
    // in the note but not in both.
    std::vector<std::optional<QString>> candidates{text};
    if (url && !LinkRecord::isAddress(*url))
        candidates.push_back(url);
    QStringList kept;
    for (const auto& candidate : candidates) {
        if (!candidate)
            continue;
        const QString trimmed = Text::trimmed(*candidate);
        // A part that merely repeats the title is left out. With the title "Title", the text
        // "word" and the url "two words" give "word", an empty line, then "two words"; the text "
        // Title " gives no note.
        if (!trimmed.isEmpty() && trimmed != title)
            kept.append(trimmed);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(QStringLiteral("\n\n"));
}

QByteArray Item::encoded() const
{
    // The ordered JSON type keeps keys as inserted, so equal items always give the same bytes,
    // with id and title first.
    Json object = Json::object();
    object["id"] = id.toStdString();
    object["title"] = title.toStdString();
    writeOptional(object, "url", url);
    writeOptional(object, "text", text);
    writeOptional(object, "linkTitle", linkTitle);
    writeOptional(object, "linkDescription", linkDescription);
    writeOptional(object, "imageURL", imageURL);
    writeOptional(object, "siteName", siteName);
    writeOptional(object, "snapshotPath", snapshotPath);
    writeOptional(object, "listID", listID);
    object["createdAt"] = wholeSecondsText(createdAt).toStdString();
    writeOptional(object, "userID", userID);
    // Invalid UTF-8 is replaced instead of making dump throw, so odd captured text can't stop an
    // item from being encoded.
    return QByteArray::fromStdString(object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<Item> Item::decoded(const QByteArray& bytes)
{
    // Broken text gives a discarded value instead of an exception, and the object check then
    // rejects it.
    const Json object = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    Item item;
    QString created;
    if (!readRequired(object, "id", item.id) || !readRequired(object, "title", item.title)
        || !readRequired(object, "createdAt", created))
        return std::nullopt;
    const auto when = wholeSecondsDate(created);
    if (!when)
        return std::nullopt;
    item.createdAt = *when;
    // The chain stops at the first value of a wrong type. The half-filled item is then given up
    // whole, so no caller sees part of it.
    const bool read = readOptional(object, "url", item.url) && readOptional(object, "text", item.text)
        && readOptional(object, "linkTitle", item.linkTitle)
        && readOptional(object, "linkDescription", item.linkDescription)
        && readOptional(object, "imageURL", item.imageURL) && readOptional(object, "siteName", item.siteName)
        && readOptional(object, "snapshotPath", item.snapshotPath) && readOptional(object, "listID", item.listID)
        && readOptional(object, "userID", item.userID);
    if (!read)
        return std::nullopt;
    return item;
}

bool Item::hasFileSafeID() const
{
    // Takes hexadecimal digits of either case in groups of 8-4-4-4-12. The version and variant
    // digits aren't examined, so the id need not be of the kind make generates.
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return uuid.match(id).hasMatch();
}

bool Item::operator==(const Item& other) const
{
    // Dates compare as moments, so the same instant expressed in another time zone is equal. A
    // field added to the item has to be added here as well as in encoded and decoded.
    return id == other.id && title == other.title && url == other.url && text == other.text
        && linkTitle == other.linkTitle && linkDescription == other.linkDescription && imageURL == other.imageURL
        && siteName == other.siteName && snapshotPath == other.snapshotPath && listID == other.listID
        && createdAt == other.createdAt && userID == other.userID;
}

} // namespace tf::SharedInbox
