#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/pages/PageBase.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageDocument.h"
#include "core/pages/PageEdit.h"
#include "core/pages/PageWriting.h"
#include "core/sync/EditContext.h"

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tf {

// A to-do's page: the change core, edits, deletes, live changes, typed
// text and the children placed on the page. Plain synchronous calls with no
// network turn: each runs whole between two steps of a push that waits for
// its reply. The page create's push is the engine's (SyncEngine::pushPageCreate).
class PageEdits {
public:
    explicit PageEdits(EditContext context) : context_(std::move(context)) {}

    // What a page change hands back: the base the caller keeps for its next
    // edit (none when nothing was stored), and the document changes since
    // the page as it was, for the other editors (empty for a new page or
    // when the blocks stayed as they were).
    struct PageChange {
        std::optional<PageBase> base;
        QByteArray changes;
    };
    // The edits applied to the base's document (a new page without one),
    // then merged into the stored page: into its own line when the base is
    // of the stored page, appended otherwise. A to-do without a page gets
    // one at its first content. Nothing is written when the blocks stay.
    // Any thread: a commit landing on the page meanwhile is merged, never
    // overwritten.
    PageChange changePage(const QString& taskID, const std::optional<PageBase>& base,
                          const std::vector<PageEdit>& edits);
    // The same beside the event loop: the caller's thread only waits for it,
    // and what it throws is thrown here as it was.
    QCoro::Task<PageChange> changePageAside(QString taskID, std::optional<PageBase> base,
                                            std::vector<PageEdit> edits);
    // The edits against the stored page; the page as stored afterwards.
    std::optional<PageRecord> editPage(const QString& taskID, const std::vector<PageEdit>& edits);
    // An editor's edits against its base; the base it keeps next.
    std::optional<PageBase> editPage(const QString& taskID, const std::optional<PageBase>& base,
                                     const std::vector<PageEdit>& edits);
    std::optional<PageBase> pageBase(const QString& taskID);
    // Typed Markdown at the end of the page: its subtasks and links are
    // stored first, each in a write of its own, then the page changes.
    std::optional<PageRecord> writeAtEndOfPage(const QString& taskID, const QString& text);
    // Stores the writing's subtasks and links in order, at the bottom; the
    // first failure ends it with the earlier rows kept. The links' ids.
    QStringList makeRows(const PageWriting& writing, const QString& taskID);
    // A new subtask at the bottom, then its block at the end of the page.
    SubtaskRecord addSubtaskOnPage(const QString& taskID, const QString& title, bool completed);
    // Gives a to-do's children that its page does not show yet their place
    // at the end of the page; writes nothing when every child has its block.
    void placeAtEndOfPage(const QString& taskID);
    // Deletes the child record, then the blocks that show it.
    void deletePageChild(const QString& taskID, PageBlock::Kind kind, const QString& id);
    void deletePage(const QString& pageID);
    // Another device's live changes into the stored page; nothing is queued.
    // The page's blocks afterwards.
    std::vector<PageBlock> mergeLivePageChanges(const QString& pageID, const QByteArray& changes);

private:
    // The base's document with the edits applied, and its heads before them.
    struct Edited;
    static Edited editedDocument(const std::optional<PageBase>& base, const std::vector<PageEdit>& edits);
    // The core's last step: the new or changed page written and queued;
    // none when the stored page is no longer `stored`.
    std::optional<PageChange> storePage(const TaskRecord& task, const std::optional<PageRecord>& stored,
                                        const std::optional<PageBase>& base, Edited& edited);

    EditContext context_;
};

} // namespace tf
