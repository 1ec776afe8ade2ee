#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/sync/EditContext.h"

#include <QString>

#include <optional>

namespace tf {

// Links between two items. Like every local edit, each works offline and
// never takes the network turn; the row and its queue entry go in one write.
class ItemLinkEdits {
public:
    explicit ItemLinkEdits(EditContext context) : context_(std::move(context)) {}

    // A link from the first item to the second, or none when the two are
    // linked already either way. Whether the user may write the first
    // item's list is the server's to decide, when the link is pushed.
    std::optional<ItemLinkRecord> linkItems(const QString& fromID, const QString& toID);
    // A link never sent leaves no trace in the queue.
    void unlink(const QString& linkID);

private:
    EditContext context_;
};

} // namespace tf
