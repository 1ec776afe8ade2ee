/*
 * Compares the store's open tasks with the signatures of what was last handed over and passes on
 * just the difference. An update turns the store into entries and gives each a signature; entries
 * whose signature is new or different become searchable items, and ids that dropped out are
 * deleted. Updates and clears share the signature map under one lock, and an update replaces it
 * after the index calls have been made.
 */
#include "core/handoff/SpotlightIndex.h"

#include "core/net/NetLog.h"
#include "core/store/Store.h"

namespace tf {

SpotlightIndex& SpotlightIndex::shared()
{
    static SpotlightIndex instance(desktopIndex());
    return instance;
}

DesktopSearchIndex& SpotlightIndex::desktopIndex()
{
    static DesktopSearchIndex index;
    return index;
}

QString SpotlightIndex::Entry::signature() const
{
    return title + QLatin1Char('|') + list + QLatin1Char('|') + due.value_or(QString());
}

std::vector<SpotlightIndex::Entry> SpotlightIndex::entries(const Store& store)
{
    // Also the filter below: a task whose list id is not a key here gives no entry.
    QHash<QString, QString> names;
    for (const auto& list : store.lists())
        names.insert(list.id, list.isInbox ? QStringLiteral("Inbox") : list.title);
    std::vector<Entry> out;
    for (const auto& task : store.fetchAll<TaskRecord>()) {
        if (task.completed || !names.contains(task.listID))
            continue;
        out.push_back({task.id, task.listID, task.title, names.value(task.listID), task.dueDate});
    }
    return out;
}

SearchableItem SpotlightIndex::makeItem(const Entry& entry)
{
    QString description = entry.list;
    if (entry.due)
        description += QStringLiteral(" \u00B7 due ") + *entry.due;
    return {entry.id, entry.listID, entry.title, description};
}

int SpotlightIndex::update(const Store& store)
{
    std::vector<Entry> fresh;
    try {
        // Read before the lock is taken and before anything is compared, so a throw leaves both
        // the map and the index as they were.
        fresh = entries(store);
    } catch (const std::exception& error) {
        qCWarning(netLog) << "the search index was not updated:" << error.what();
        const std::lock_guard guard(lock_);
        return static_cast<int>(indexed_.size());
    }
    const std::lock_guard guard(lock_);
    QHash<QString, QString> signatures;
    std::vector<SearchableItem> changed;
    for (const auto& entry : fresh) {
        const QString signature = entry.signature();
        signatures.insert(entry.id, signature);
        const auto known = indexed_.constFind(entry.id);
        // The list's name is part of the signature, so renaming "Work" to "Office" turns "Title
        // b|Work|" into "Title b|Office|" and sends the task again although its own record is the
        // same.
        if (known == indexed_.constEnd() || *known != signature)
            changed.push_back(makeItem(entry));
    }
    QStringList removed;
    for (auto it = indexed_.constBegin(); it != indexed_.constEnd(); ++it) {
        if (!signatures.contains(it.key()))
            removed << it.key();
    }
    // QHash iterates in no fixed order; sorting gives the delete call a predictable one.
    removed.sort();
    if (!changed.empty())
        index_.indexItems(std::move(changed));
    if (!removed.isEmpty())
        index_.deleteItems(std::move(removed));
    indexed_ = std::move(signatures);
    return static_cast<int>(indexed_.size());
}

void SpotlightIndex::clear()
{
    const std::lock_guard guard(lock_);
    indexed_.clear();
    index_.deleteAll();
}

std::optional<QString> SpotlightIndex::taskID(const UserActivity& activity)
{
    const QVariant value = activity.userInfo.value(UserActivity::searchableItemIdentifier);
    // Checked by type because toString would also turn the number 42 into the text "42".
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace tf
