/*
 * Turns the widget's snapshot into JSON and back, keeps it in "widget.json", and works out counts
 * and views for other days. Decoding takes a whole file or nothing: the helpers throw Refused,
 * which decoded() turns into an empty optional. Days are compared as text, so they need a form
 * whose text order is date order, such as 2026-05-04. on() leaves its snapshot alone and returns a
 * changed copy, while remove() edits in place and keeps items, lists, tally and count in step.
 */
#include "core/handoff/WidgetSnapshot.h"

#include "core/handoff/HandoffFiles.h"
#include "core/handoff/SharedInbox.h"
#include "core/net/FileAccessError.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tf {
namespace {

using Json = nlohmann::json;

// The JSON library expects UTF-8 in its strings, which is what toStdString gives.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Decoding refuses the whole file on the first missing or mistyped
// required key, as a reader of the old form would.
class Refused {};

// The result refers into `object`, which must outlive its use.
const Json& required(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw Refused();
    return *it;
}

QString text(const Json& value)
{
    if (!value.is_string())
        throw Refused();
    return QString::fromStdString(value.get<std::string>());
}

// A number written as 3.0 is refused as well, because the library holds it as a floating-point
// value. Negative integers pass.
std::int64_t integer(const Json& value)
{
    // Integers past 2^63 would come back wrapped.
    if (!value.is_number_integer()
        || (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())))
        throw Refused();
    return value.get<std::int64_t>();
}

bool boolean(const Json& value)
{
    if (!value.is_boolean())
        throw Refused();
    return value.get<bool>();
}

// A missing key and a null both give none, but a value of another type still refuses the whole
// file.
std::optional<QString> optionalText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return text(*it);
}

const Json& objectOf(const Json& value)
{
    if (!value.is_object())
        throw Refused();
    return value;
}

const Json& arrayOf(const Json& value)
{
    if (!value.is_array())
        throw Refused();
    return value;
}

Json encodeItem(const WidgetSnapshot::Item& item)
{
    Json out = {{"id", utf8(item.id)}, {"title", utf8(item.title)}, {"list", utf8(item.list)},
        {"overdue", item.overdue}, {"starred", item.starred}};
    // Without a due day the key is left out, not written as null.
    if (item.due)
        out["due"] = utf8(*item.due);
    return out;
}

WidgetSnapshot::Item decodeItem(const Json& value)
{
    const Json& o = objectOf(value);
    // The values fill Item by position, so their order must match its fields. Swapping two of the
    // same type, such as overdue and starred, would still compile.
    return {text(required(o, "id")), text(required(o, "title")), text(required(o, "list")),
        boolean(required(o, "overdue")), boolean(required(o, "starred")), optionalText(o, "due")};
}

Json encodeItems(const std::vector<WidgetSnapshot::Item>& items)
{
    Json out = Json::array();
    for (const auto& item : items)
        out.push_back(encodeItem(item));
    return out;
}

std::vector<WidgetSnapshot::Item> decodeItems(const Json& value)
{
    std::vector<WidgetSnapshot::Item> out;
    for (const auto& entry : arrayOf(value))
        out.push_back(decodeItem(entry));
    return out;
}

Json encodeList(const WidgetSnapshot::ListItems& list)
{
    Json out = {{"id", utf8(list.id)}, {"title", utf8(list.title)}, {"items", encodeItems(list.items)},
        {"count", list.count}};
    if (list.emoji)
        out["emoji"] = utf8(*list.emoji);
    return out;
}

WidgetSnapshot::ListItems decodeList(const Json& value)
{
    const Json& o = objectOf(value);
    return {text(required(o, "id")), text(required(o, "title")), optionalText(o, "emoji"),
        decodeItems(required(o, "items")), integer(required(o, "count"))};
}

WidgetSnapshot decodeSnapshot(const Json& root)
{
    const Json& o = objectOf(root);
    WidgetSnapshot out;
    out.date = text(required(o, "date"));
    out.items = decodeItems(required(o, "items"));
    out.count = integer(required(o, "count"));
    out.theme = optionalText(o, "theme");
    out.appearance = optionalText(o, "appearance");
    out.font = optionalText(o, "font");
    // A missing or null "lists" stays none, while an empty array becomes an empty vector.
    // encoded() keeps the two apart in the same way, so a snapshot survives the round trip equal
    // to itself.
    if (const auto it = o.find("lists"); it != o.end() && !it->is_null()) {
        std::vector<WidgetSnapshot::ListItems> lists;
        for (const auto& entry : arrayOf(*it))
            lists.push_back(decodeList(entry));
        out.lists = std::move(lists);
    }
    if (const auto it = o.find("due"); it != o.end() && !it->is_null()) {
        std::map<QString, std::int64_t> due;
        for (const auto& [day, n] : objectOf(*it).items())
            due[QString::fromStdString(day)] = integer(n);
        out.due = std::move(due);
    }
    return out;
}

// Stops at zero, so a count that was already too low can't turn negative.
void lower(std::int64_t& count)
{
    count = std::max<std::int64_t>(0, count - 1);
}

} // namespace

// One shared instance, built on the first call and handed out as const.
const WidgetSnapshot& WidgetSnapshot::empty()
{
    static const WidgetSnapshot snapshot;
    return snapshot;
}

// Without `base` and without a group container there is no path; load() then gives none and save()
// gives false.
std::optional<QString> WidgetSnapshot::file(const std::optional<QString>& base)
{
    const auto root = base ? base : SharedInbox::groupContainer(SharedInbox::appGroup());
    if (!root)
        return std::nullopt;
    return QDir(*root).filePath(QStringLiteral("widget.json"));
}

std::optional<WidgetSnapshot> WidgetSnapshot::load(const std::optional<QString>& base)
{
    const auto path = file(base);
    if (!path)
        return std::nullopt;
    const auto bytes = HandoffFiles::read(*path);
    if (!bytes)
        return std::nullopt;
    return decoded(*bytes);
}

// True means the file was written. False covers no path, unchanged content and a failed write
// alike.
bool WidgetSnapshot::save(const std::optional<QString>& base) const
{
    const auto path = file(base);
    if (!path)
        return false;
    // A missing or damaged file loads as none, which never equals a snapshot, so it is written
    // anew.
    if (load(base) == *this)
        return false;
    try {
        HandoffFiles::makeFolder(QFileInfo(*path).absolutePath());
        HandoffFiles::writeAtomically(*path, encoded());
    } catch (const FileAccessError&) {
        // The old file stays; the next publish writes it again.
        return false;
    }
    return true;
}

QByteArray WidgetSnapshot::encoded() const
{
    Json out = {{"date", utf8(date)}, {"items", encodeItems(items)}, {"count", count}};
    if (theme)
        out["theme"] = utf8(*theme);
    if (appearance)
        out["appearance"] = utf8(*appearance);
    if (font)
        out["font"] = utf8(*font);
    if (lists) {
        Json array = Json::array();
        for (const auto& list : *lists)
            array.push_back(encodeList(list));
        out["lists"] = std::move(array);
    }
    if (due) {
        Json days = Json::object();
        for (const auto& [day, n] : *due)
            days[utf8(day)] = n;
        out["due"] = std::move(days);
    }
    // The -1 asks for compact output without line breaks. The replace handler puts a replacement
    // character in place of invalid UTF-8, where the default would throw.
    return QByteArray::fromStdString(out.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<WidgetSnapshot> WidgetSnapshot::decoded(const QByteArray& bytes)
{
    // The last argument turns parse exceptions off; bad JSON then comes back as a discarded value.
    const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded())
        return std::nullopt;
    try {
        return decodeSnapshot(root);
    } catch (const Refused&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        // A value the JSON library cannot hand over as the type asked.
        return std::nullopt;
    }
}

// A missing or unknown appearance falls back to the system's mode, and a missing font to "theme".
Appearance WidgetSnapshot::look() const
{
    const QString mode = appearance.value_or(QString());
    const Appearance::Mode chosen = mode == QLatin1String("light") ? Appearance::Mode::light
        : mode == QLatin1String("dark")                            ? Appearance::Mode::dark
                                                                   : Appearance::Mode::system;
    return Appearance(Theme::named(theme), chosen, font.value_or(QStringLiteral("theme")), false);
}

// With no id, or with one that is no longer among the lists, the first list is given, so a widget
// set to a deleted list still shows something.
std::optional<WidgetSnapshot::ListItems> WidgetSnapshot::list(const std::optional<QString>& id) const
{
    if (!lists || lists->empty())
        return std::nullopt;
    if (id) {
        const auto it = std::find_if(lists->begin(), lists->end(), [&](const ListItems& l) { return l.id == *id; });
        if (it != lists->end())
            return *it;
    }
    return lists->front();
}

// Adds up the tally through `day` itself. With 1 on 2026-05-03, 2 on 2026-05-04 and 4 on
// 2026-05-05, asking for 2026-05-04 gives 3. None means there is no tally, and the callers then
// count items instead.
std::optional<std::int64_t> WidgetSnapshot::dueCount(const QString& day) const
{
    if (!due)
        return std::nullopt;
    std::int64_t sum = 0;
    for (const auto& [key, n] : *due) {
        if (key <= day)
            sum += n;
    }
    return sum;
}

WidgetSnapshot WidgetSnapshot::on(const QString& day) const
{
    WidgetSnapshot out = *this;
    out.date = day;
    out.items.clear();
    for (Item item : items) {
        // An item without a due day belongs to this snapshot's own `date`, not to the new
        // out.date. In a snapshot of 2026-05-04 viewed on 2026-05-05 it therefore becomes overdue,
        // while an item due 2026-05-06 is dropped.
        const QString itemDay = item.due.value_or(date);
        if (itemDay > day)
            continue;
        item.overdue = itemDay < day;
        out.items.push_back(std::move(item));
    }
    if (out.lists) {
        // The lists keep their later items, and here an item without a due day is never overdue.
        for (auto& list : *out.lists) {
            for (auto& item : list.items)
                item.overdue = item.due && *item.due < day;
        }
    }
    // The tally wins over the number of items kept, so the count can be larger than the items
    // shown.
    out.count = dueCount(day).value_or(static_cast<std::int64_t>(out.items.size()));
    return out;
}

// The tally's key for an item: overdue ones are counted under the snapshot's day. With a date of
// 2026-05-04, an item due 2026-05-01 is found under 2026-05-04.
QString WidgetSnapshot::countedDay(const Item& item) const
{
    if (!item.due || *item.due < date)
        return date;
    return *item.due;
}

void WidgetSnapshot::remove(const QString& taskID)
{
    const auto hasID = [&](const Item& item) { return item.id == taskID; };
    // A copy, because the item's due day is needed after the erasing below has destroyed the
    // original.
    std::optional<Item> found;
    if (const auto it = std::find_if(items.begin(), items.end(), hasID); it != items.end())
        found = *it;
    // An item may be in a list without being among the main items, so the lists are searched when
    // those don't have it.
    for (std::size_t i = 0; !found && lists && i < lists->size(); ++i) {
        const auto& listItems = (*lists)[i].items;
        if (const auto it = std::find_if(listItems.begin(), listItems.end(), hasID); it != listItems.end())
            found = *it;
    }
    if (!found)
        return;
    std::erase_if(items, hasID);
    if (lists) {
        for (auto& list : *lists) {
            // Just the lists that held the item lose one from their count.
            if (std::erase_if(list.items, hasID) > 0)
                lower(list.count);
        }
    }
    // The tally drops by one however many lists showed the item. An item without a due day doesn't
    // touch it, nor does one whose day has no entry.
    if (found->due && due) {
        if (const auto it = due->find(countedDay(*found)); it != due->end())
            lower(it->second);
    }
    // Has to come after the tally is lowered: with 2 on the snapshot's day and nothing earlier it
    // now gives 1. Without a tally, the remaining items due by that day are counted, those without
    // a due day included.
    count = dueCount(date).value_or(static_cast<std::int64_t>(
        std::count_if(items.begin(), items.end(), [&](const Item& item) { return item.due.value_or(date) <= date; })));
}

} // namespace tf
