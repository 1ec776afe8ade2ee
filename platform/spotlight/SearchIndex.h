#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tf {

// One item of the desktop's search index: a to-do, found by its texts.
struct SearchableItem {
    // The to-do's id, handed back when a result is chosen.
    QString id;
    // The list's id, for deleting a list's items together.
    QString domain;
    QString title;
    QString contentDescription;
    bool operator==(const SearchableItem&) const = default;
};

// The desktop's search index. Calls hand their work over and return; the
// index's own failures are not reported back.
class SearchIndex {
public:
    virtual ~SearchIndex() = default;
    // Adds the items, replacing those with the same ids.
    virtual void indexItems(std::vector<SearchableItem> items) = 0;
    virtual void deleteItems(QStringList ids) = 0;
    virtual void deleteAll() = 0;
};

} // namespace tf
