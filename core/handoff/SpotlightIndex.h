#pragma once

#include "platform/spotlight/DesktopSearchIndex.h"
#include "platform/spotlight/SearchIndex.h"
#include "platform/spotlight/UserActivity.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace tf {

class Store;

// Keeps the desktop's search index in step with the signed-in user's open
// items. It remembers one short signature per item it handed over, so an
// update sends only new or changed items and deletes only vanished ones.
// Any thread may call it; callers are serialised on one lock.
class SpotlightIndex {
public:
    // The activity type under which a chosen result reaches the program.
    static inline const QString activityType = QStringLiteral("com.apple.corespotlightitem");

    struct Entry {
        QString id;
        QString listID;
        QString title;
        // "Inbox" for the inbox, else the list's title.
        QString list;
        std::optional<QString> due;
        // Title, list name and due day joined by "|": equal signatures
        // look the same in the index.
        QString signature() const;
    };

    explicit SpotlightIndex(SearchIndex& index) : index_(index) {}

    // The program's one instance, over the program's own desktop index.
    static SpotlightIndex& shared();
    // That index, which the shell's search provider answers from.
    static DesktopSearchIndex& desktopIndex();

    // The open items of every kind in the lists the user sees, in the
    // store's order. Throws the store's errors.
    static std::vector<Entry> entries(const Store& store);
    static SearchableItem makeItem(const Entry& entry);

    // Reads the store on the caller's thread, then hands the changes over
    // in at most one indexing and one deleting call; gives the number of
    // items indexed. A failed store read changes nothing. Never fails.
    int update(const Store& store);
    // Forgets everything and empties the index, so the next update sends
    // every item again.
    void clear();

    // The to-do id a chosen result carries, when it is text.
    static std::optional<QString> taskID(const UserActivity& activity);

private:
    SearchIndex& index_;
    std::mutex lock_;
    QHash<QString, QString> indexed_;
};

} // namespace tf
