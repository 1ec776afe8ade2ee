#pragma once

#include "core/model/records/ItemLinkRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/present/LinkCandidates.h"
#include "core/present/RelatedItem.h"

#include <QString>

#include <utility>
#include <vector>

namespace tf {

class Store;

// The store's reads of item links. Each step is a read of its own, one after
// the other, so a commit between two can show in the later one only; the
// first that fails is thrown and nothing partial is returned. Nothing writes.
namespace present {

// The items linked with the item, oldest link first. A link to a deleted
// item of the same list, or made to this item from a list the user cannot
// see, is left out; an unknown id has none.
std::vector<RelatedItem> relatedItems(const Store& store, const QString& taskID);

struct LinkedItem {
    ItemLinkRecord link;
    TaskRecord item;
    bool operator==(const LinkedItem&) const = default;
};
// The related items that show an item, in the same order.
std::vector<LinkedItem> linkedItems(const Store& store, const QString& taskID);

// The inbox is; a list in a shared folder is not; another list is when it
// has fewer than two accepted members (the user's own agents not counted).
// False for an unknown list.
bool isPrivateToMe(const Store& store, const QString& listID);

// The open items the item may be linked to: of its own list, and of the
// user's other lists when asked or when its list is private. Without a
// query (spaces are none) the newest first, own list first; with one, titles
// that begin with it, then titles that hold it (letter case and accents
// ignored), then full-text hits, own list first within each rank.
LinkCandidates linkCandidates(const Store& store, const QString& taskID, const QString& query, bool otherLists);

} // namespace present
} // namespace tf
