#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/model/values/Placement.h"
#include "core/sync/EditContext.h"

#include <QString>

#include <optional>

namespace tf {

// Links of a to-do. Like every local edit, each works offline and never
// takes the network turn: each write holds its row and its queue entry and
// rolls back whole on a failure. Addresses are stored trimmed. Filling a
// link from its page's preview is the engine's (SyncEngine::describeFromPage).
class LinkEdits {
public:
    explicit LinkEdits(EditContext context) : context_(std::move(context)) {}

    // The optional facts of a new link; blank texts are stored as absent.
    struct NewLink {
        std::optional<QString> title;
        std::optional<QString> description;
        std::optional<QString> imageURL;
        std::optional<QString> siteName;
        // Stored as given.
        std::optional<QString> snapshotFileID;
    };
    LinkRecord addLink(const QString& taskID, const QString& url, const NewLink& facts, const QString& id);
    // Fills only what the link lacks; a present value, even an empty one,
    // stays. Written and queued even when nothing changes.
    void describeLink(const QString& linkID, const std::optional<QString>& title,
                      const std::optional<QString>& description, const std::optional<QString>& imageURL,
                      const std::optional<QString>& siteName);
    // A blank title removes it.
    void renameLink(const QString& linkID, const QString& title);
    void reorderLink(const QString& linkID, const Placement& placement);
    void deleteLink(const QString& linkID);

private:
    EditContext context_;
};

} // namespace tf
