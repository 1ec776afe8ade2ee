#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace tf {

// The folder of the application-group container through which the
// extensions and the program's own capture paths hand captured pages, texts
// and mails to the main program, one JSON file per item. Every operation
// takes `base`, a folder that stands in for the container (tests and the
// program's private capture path pass one).
namespace SharedInbox {

struct Item {
    QString id;
    QString title;
    std::optional<QString> url;
    std::optional<QString> text;
    std::optional<QString> linkTitle;
    std::optional<QString> linkDescription;
    std::optional<QString> imageURL;
    std::optional<QString> siteName;
    std::optional<QString> snapshotPath;
    std::optional<QString> listID;
    QDateTime createdAt;
    std::optional<QString> userID;
    // The file the item was listed from; empty for an item built here. Not
    // part of the file's content, so not part of equality.
    QString filePath;

    struct Fields {
        QString title;
        std::optional<QString> url = std::nullopt;
        std::optional<QString> text = std::nullopt;
        std::optional<QString> listID = std::nullopt;
        std::optional<QDateTime> createdAt = std::nullopt;
        std::optional<QString> linkTitle = std::nullopt;
        std::optional<QString> linkDescription = std::nullopt;
        std::optional<QString> imageURL = std::nullopt;
        std::optional<QString> siteName = std::nullopt;
        std::optional<QString> snapshotPath = std::nullopt;
    };
    // A new id made now; `createdAt` defaults to now, cut to whole seconds
    // because the file keeps no more.
    static Item make(const Fields& fields);

    // The url when it is an address a link may hold.
    std::optional<QString> link() const;
    // What the import writes into the to-do's page.
    std::optional<QString> note() const;

    // Compact JSON; an absent field is left out.
    QByteArray encoded() const;
    // None when a required key is missing, a value has the wrong type or
    // `createdAt` is not whole-second UTC text ending in "Z".
    static std::optional<Item> decoded(const QByteArray& bytes);

    bool operator==(const Item& other) const;

    // Whether the id is UUID text, so it can name a file in the folder and
    // nothing outside it.
    bool hasFileSafeID() const;
};

// The group id: the table's "TFAppGroup" when it is text starting with
// "group.", else the built-in one.
QString appGroupFrom(const QVariantMap& bundleTable);
// The group of this process, worked out once from the compiled-in table.
const QString& appGroup();
// The container of a group: TF_GROUP_HOME, else the shared data folder; none
// for a group other than ours.
std::optional<QString> groupContainer(const QString& group);
// `base` or the container, with "SharedInbox" appended; not created.
std::optional<QString> directory(const std::optional<QString>& base);

// Throws FileAccessError when there is no folder, the id is not UUID text
// or the write fails.
void add(const Item& item, const std::optional<QString>& base);
// Oldest first; unreadable files and other extensions are skipped and left.
std::vector<Item> pending(const std::optional<QString>& base);
// Items of this user or of no user.
std::vector<Item> pendingFor(const QString& userID, const std::optional<QString>& base);
// Deletes the file the item was listed from (else the one its id names);
// failures are ignored.
void remove(const Item& item, const std::optional<QString>& base);

std::optional<QString> accountID(const std::optional<QString>& base);
void writeAccountID(const std::optional<QString>& id, const std::optional<QString>& base);

// The capture.snapshot flag of the container's defaults.
bool snapshotsOn(const std::optional<QString>& base);
void setSnapshotsOn(bool on, const std::optional<QString>& base);

QString addedNotification();
void notifyAdded(const std::optional<QString>& base);
// The handler runs on the main thread, later; the registration lives as
// long as the process.
void observeAdded(std::function<void()> handler, const std::optional<QString>& base);

} // namespace SharedInbox
} // namespace tf
