/*
 * Keeps two short lists of texts as JSON arrays in the application home. Loading takes bytes still
 * waiting in the background writer before those on disk, and saving hands the whole new array to
 * that writer. Remembering a list is a load, a reorder by CommandBarSections and, when that
 * changed anything, a save.
 */
#include "app/shell/CommandBarMemory.h"

#include "app/shell/AppHome.h"
#include "core/model/values/JSONValue.h"
#include "core/themes/CommandBarSections.h"
#include "platform/files/BackgroundWriter.h"

namespace tf::app::CommandBarMemory {
namespace {

QStringList readTexts(const QString& name)
{
    const QString path = AppHome::path(name);
    // Bytes queued for this path are newer than the file, so reading the disk first could bring
    // back the list from before the last save.
    std::optional<QByteArray> bytes = BackgroundWriter::shared().pendingFile(path);
    if (!bytes) {
        bytes = AppHome::read(path);
    }
    const std::optional<JSONValue> json = bytes ? JSONValue::tryParse(*bytes) : std::nullopt;
    const JSONValue::Array* items = json ? json->arrayValue() : nullptr;
    if (!items) {
        return {};
    }
    QStringList texts;
    for (const JSONValue& item : *items) {
        const std::optional<QString> text = item.stringValue();
        if (!text) {
            // One entry that is no text voids the whole list, so ["a",1] reads as empty rather
            // than as "a".
            return {};
        }
        texts.push_back(*text);
    }
    return texts;
}

void writeTexts(const QString& name, const QStringList& texts)
{
    JSONValue::Array items(texts.begin(), texts.end());
    BackgroundWriter::shared().writeFile(AppHome::path(name), JSONValue(std::move(items)).serialize(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString keyForm(const QString& entry)
{
    // "inbox" and "go:inbox" both gain "command:", while "list:L1" stays as it is.
    for (const char* prefix : {"command:", "list:", "item:"}) {
        if (entry.startsWith(QLatin1String(prefix))) {
            return entry;
        }
    }
    return QStringLiteral("command:") + entry;
}

} // namespace

QStringList loadRecent()
{
    QStringList keys = readTexts(AppHome::recentFile());
    for (QString& key : keys) {
        key = keyForm(key);
    }
    return keys;
}

void saveRecent(const QStringList& keys)
{
    writeTexts(AppHome::recentFile(), keys);
}

QStringList loadRecentLists()
{
    return readTexts(AppHome::recentListsFile());
}

void saveRecentLists(const QStringList& listIDs)
{
    writeTexts(AppHome::recentListsFile(), listIDs);
}

void rememberRecentList(const QString& listID)
{
    const QStringList entries = loadRecentLists();
    const QStringList remembered = CommandBarSections::remember(listID, entries, keep);
    if (remembered != entries) {
        saveRecentLists(remembered);
    }
}

} // namespace tf::app::CommandBarMemory
