/*
 * Keeps captured items as one file each in an inbox folder, with the account marker, the snapshot
 * flag and the notifications tied to the folder above it. Both places are derived from the same
 * base, so writer and reader meet only when they pass the same one. A writer calls add and then
 * notifyAdded, since add posts nothing itself; a reader lists with pendingFor and calls remove
 * once an item is dealt with. With no container, add throws while the other operations do nothing
 * or return an empty result.
 */
#include "core/handoff/SharedInbox.h"

#include "core/handoff/HandoffFiles.h"
#include "core/model/values/Text.h"
#include "core/net/FileAccessError.h"
#include "platform/bundle/BundleInfo.h"
#include "platform/notify/FileNotification.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace tf::SharedInbox {
namespace {

const QString kFolder = QStringLiteral("SharedInbox");
const QString kMarker = QStringLiteral("account-id");
const QString kDefaults = QStringLiteral("defaults.ini");
const QString kSnapshotFlag = QStringLiteral("capture.snapshot");

// The marker and the flags live beside the inbox, not in it, so listing the items never meets
// them.
std::optional<QString> parentOfInbox(const std::optional<QString>& base)
{
    const auto folder = directory(base);
    if (!folder)
        return std::nullopt;
    return QFileInfo(*folder).absolutePath();
}

QString itemFileName(const Item& item)
{
    return item.id + QStringLiteral(".json");
}

} // namespace

QString appGroupFrom(const QVariantMap& bundleTable)
{
    const QVariant value = bundleTable.value(QString::fromLatin1(BundleInfo::appGroupKey));
    // The type is checked first because a QVariant would turn a number into text: 5 would become
    // "5".
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // The prefix is matched with case, so "Group.team.x" falls back to the built-in group.
        if (text.startsWith(QStringLiteral("group.")))
            return text;
    }
    return QStringLiteral("group.app.tallyforge");
}

const QString& appGroup()
{
    static const QString group = appGroupFrom(BundleInfo::table());
    return group;
}

std::optional<QString> groupContainer(const QString& group)
{
    if (group != appGroup())
        return std::nullopt;
    // Read at each call, unlike the group id, so a change to the variable takes effect within a
    // running process. A relative path is resolved against the working directory.
    const QString configured = qEnvironmentVariable("TF_GROUP_HOME");
    if (!configured.isEmpty())
        return QFileInfo(configured).absoluteFilePath();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    return data + QStringLiteral("/Tallyforge/group");
}

std::optional<QString> directory(const std::optional<QString>& base)
{
    const auto root = base ? base : groupContainer(appGroup());
    if (!root)
        return std::nullopt;
    return QDir(*root).filePath(kFolder);
}

void add(const Item& item, const std::optional<QString>& base)
{
    const auto folder = directory(base);
    if (!folder)
        throw FileAccessError(kFolder, QStringLiteral("There is no shared folder for captured items."));
    // The id becomes the file name, so it is checked before a folder or file is created.
    if (!item.hasFileSafeID())
        throw FileAccessError(item.id, QStringLiteral("A captured item's id must be UUID text."));
    // The account is stamped on a copy: the caller's item keeps its empty userID, and a userID
    // already set wins over the marker.
    Item copy = item;
    if (!copy.userID)
        copy.userID = accountID(base);
    HandoffFiles::makeFolder(*folder);
    HandoffFiles::writeAtomically(QDir(*folder).filePath(itemFileName(copy)), copy.encoded());
}

std::vector<Item> pending(const std::optional<QString>& base)
{
    const auto folder = directory(base);
    if (!folder)
        return {};
    std::vector<Item> items;
    const QDir dir(*folder);
    // Hidden and system files are included, so an item isn't passed over because of its file's
    // attributes.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // The suffix is compared with case: "h.JSON" is not taken for an item.
        if (QFileInfo(name).suffix() != QStringLiteral("json"))
            continue;
        const QString path = dir.filePath(name);
        const auto bytes = HandoffFiles::read(path);
        if (!bytes)
            continue;
        auto item = Item::decoded(*bytes);
        if (!item)
            continue;
        // Remembers the actual file, whose name may differ from the id inside, so that remove
        // finds it again.
        item->filePath = path;
        items.push_back(std::move(*item));
    }
    // Times are whole seconds, so ties are common; the stable sort leaves such items in the order
    // of the folder listing.
    std::stable_sort(items.begin(), items.end(),
        [](const Item& a, const Item& b) { return a.createdAt < b.createdAt; });
    return items;
}

std::vector<Item> pendingFor(const QString& userID, const std::optional<QString>& base)
{
    std::vector<Item> mine;
    for (auto& item : pending(base)) {
        // An item without a user, captured while no marker was present, goes to whichever account
        // asks first.
        if (!item.userID || *item.userID == userID)
            mine.push_back(std::move(item));
    }
    return mine;
}

void remove(const Item& item, const std::optional<QString>& base)
{
    const auto folder = directory(base);
    if (!folder)
        return;
    // The result of the deletion is ignored in both branches, so removing the same item twice does
    // no harm.
    if (!item.filePath.isEmpty())
        QFile::remove(item.filePath);
    else if (item.hasFileSafeID())
        QFile::remove(QDir(*folder).filePath(itemFileName(item)));
}

std::optional<QString> accountID(const std::optional<QString>& base)
{
    const auto parent = parentOfInbox(base);
    if (!parent)
        return std::nullopt;
    const auto bytes = HandoffFiles::read(QDir(*parent).filePath(kMarker));
    if (!bytes)
        return std::nullopt;
    // A marker written by hand often ends in a line end.
    const QString id = Text::trimmed(QString::fromUtf8(*bytes));
    // A marker of nothing but white space counts as no account, so add leaves userID out instead
    // of storing empty text.
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

void writeAccountID(const std::optional<QString>& id, const std::optional<QString>& base)
{
    const auto parent = parentOfInbox(base);
    if (!parent)
        return;
    const QString path = QDir(*parent).filePath(kMarker);
    // No account means no marker file at all, which accountID reads as none.
    if (!id) {
        QFile::remove(path);
        return;
    }
    try {
        HandoffFiles::makeFolder(*parent);
        HandoffFiles::writeAtomically(path, id->toUtf8());
    } catch (const FileAccessError&) {
        // Items written meanwhile carry no user and are offered to whoever imports.
    }
}

bool snapshotsOn(const std::optional<QString>& base)
{
    const auto parent = parentOfInbox(base);
    if (!parent)
        return false;
    const QSettings defaults(QDir(*parent).filePath(kDefaults), QSettings::IniFormat);
    // A missing file or key gives the default, false.
    return defaults.value(kSnapshotFlag, false).toBool();
}

void setSnapshotsOn(bool on, const std::optional<QString>& base)
{
    const auto parent = parentOfInbox(base);
    if (!parent)
        return;
    try {
        HandoffFiles::makeFolder(*parent);
    } catch (const FileAccessError&) {
        // Without the folder the flag can't be kept, so the former setting stays in force and the
        // caller isn't told.
        return;
    }
    const QString path = QDir(*parent).filePath(kDefaults);
    QSettings defaults(path, QSettings::IniFormat);
    defaults.setValue(kSnapshotFlag, on);
    // Writes the file now instead of at destruction, so it exists when the next line limits it to
    // its owner.
    defaults.sync();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QString addedNotification()
{
    return appGroup() + QStringLiteral(".shared-inbox");
}

void notifyAdded(const std::optional<QString>& base)
{
    if (const auto parent = parentOfInbox(base))
        FileNotification::post(*parent, addedNotification());
}

void observeAdded(std::function<void()> handler, const std::optional<QString>& base)
{
    // Watches the same folder and name that notifyAdded posts to, so both sides need the same
    // base. With no container the handler is dropped and never runs.
    if (const auto parent = parentOfInbox(base))
        FileNotification::observe(*parent, addedNotification(), std::move(handler));
}

} // namespace tf::SharedInbox
