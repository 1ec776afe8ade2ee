/*
 * Builds the choices from the store's lists and keeps them as one JSON array that whoever offers
 * them reads back. Reading and the comparison before a write go through the same decoder, so a
 * file that can't be decoded counts as different and is replaced. Every path hangs off the inbox
 * folder of the given base, and without such a folder nothing is read or written.
 */
#include "core/handoff/ListChoice.h"

#include "core/handoff/HandoffFiles.h"
#include "core/handoff/SharedInbox.h"
#include "core/net/FileAccessError.h"
#include "core/store/Store.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFileInfo>

namespace tf::SharedInbox {
namespace {

using Json = nlohmann::ordered_json;

// Steps up from the inbox folder: base "/b" gives "/b/SharedInbox", hence "/b/lists.json".
std::optional<QString> listsFile(const std::optional<QString>& base)
{
    const auto folder = directory(base);
    if (!folder)
        return std::nullopt;
    return QDir(QFileInfo(*folder).absolutePath()).filePath(QStringLiteral("lists.json"));
}

std::optional<std::vector<ListChoice>> decoded(const QByteArray& bytes)
{
    // With exceptions turned off, broken text parses to a discarded value, which is no array and
    // so reads as none.
    const Json array = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!array.is_array())
        return std::nullopt;
    std::vector<ListChoice> out;
    for (const auto& entry : array) {
        // One bad entry rejects the whole file, so a shortened set of choices is never returned.
        if (!entry.is_object())
            return std::nullopt;
        const auto id = entry.find("id");
        const auto title = entry.find("title");
        if (id == entry.end() || title == entry.end() || !id->is_string() || !title->is_string())
            return std::nullopt;
        out.push_back({QString::fromStdString(id->get<std::string>()), QString::fromStdString(title->get<std::string>())});
    }
    return out;
}

std::optional<std::vector<ListChoice>> stored(const std::optional<QString>& base)
{
    const auto path = listsFile(base);
    if (!path)
        return std::nullopt;
    const auto bytes = HandoffFiles::read(*path);
    if (!bytes)
        return std::nullopt;
    return decoded(*bytes);
}

} // namespace

std::vector<ListChoice> choices(const Store& store)
{
    const auto all = store.lists();
    std::vector<ListChoice> out;
    for (const auto& list : all) {
        if (list.isInbox)
            out.push_back({list.id, QStringLiteral("Inbox")});
    }
    for (const auto& list : all) {
        if (!list.isInbox)
            out.push_back({list.id, list.title});
    }
    return out;
}

bool saveLists(const std::vector<ListChoice>& choices, const std::optional<QString>& base)
{
    const auto path = listsFile(base);
    if (!path)
        return false;
    // An absent optional never equals a vector, so even an empty set of choices is written as "[]"
    // when no readable file exists.
    if (stored(base) == choices)
        return false;
    Json array = Json::array();
    for (const auto& choice : choices)
        array.push_back({{"id", choice.id.toStdString()}, {"title", choice.title.toStdString()}});
    try {
        HandoffFiles::makeFolder(QFileInfo(*path).absolutePath());
        // The replace handler substitutes bytes that aren't valid UTF-8; otherwise dump would
        // throw an exception that the catch below doesn't take.
        HandoffFiles::writeAtomically(*path, QByteArray::fromStdString(array.dump(-1, ' ', false, Json::error_handler_t::replace)));
    } catch (const FileAccessError&) {
        // The old file stays; the next publish tries again.
        return false;
    }
    return true;
}

std::vector<ListChoice> lists(const std::optional<QString>& base)
{
    return stored(base).value_or(std::vector<ListChoice>{});
}

} // namespace tf::SharedInbox
