/*
 * Turns selections into place keys and back, and hands out the value that belongs to each kind.
 * Searches and invitations have no key, so they cannot be restored from one.
 */
#include "app/shell/Selection.h"

#include "core/store/Store.h"

namespace tf::app {

namespace {
// Keys are kept in the settings, so a changed prefix would make remembered places unreadable.
const QString listPrefix = QStringLiteral("list:");
const QString smartPrefix = QStringLiteral("smart:");
} // namespace

std::optional<Selection> Selection::fromKey(const QString& key)
{
    // "list:L1" gives the id "L1"; a bare "list:" gives none.
    if (key.startsWith(listPrefix) && key.size() > listPrefix.size())
        return list(key.mid(listPrefix.size()));
    if (key.startsWith(smartPrefix)) {
        if (auto smartList = Store::smartListFromRawValue(QStringView(key).mid(smartPrefix.size())))
            return smart(*smartList);
    }
    return std::nullopt;
}

std::optional<SmartList> Selection::smartList() const
{
    // smart_ holds a default for the other kinds too, so the kind must be tested first.
    if (case_ != Case::smart)
        return std::nullopt;
    return smart_;
}

std::optional<QString> Selection::listID() const
{
    if (case_ != Case::list)
        return std::nullopt;
    return text_;
}

std::optional<QString> Selection::key() const
{
    switch (case_) {
    case Case::list:
        return listPrefix + text_;
    case Case::smart:
        return smartPrefix + Store::rawValue(smart_);
    case Case::search:
    case Case::folderInvitation:
        break;
    }
    return std::nullopt;
}

std::optional<QString> selectionKey(const std::optional<Selection>& selection)
{
    if (!selection)
        return std::nullopt;
    return selection->key();
}

} // namespace tf::app
