// Items that leave the page and come back. A subtask, file or link whose
// line is gone is deleted, its draft kept for the editor's lifetime; when
// its line comes back (an undo) and nothing is known under its key any
// more, it is created again under a new id at the place its line has.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageTextKeys.h"
#include "app/shell/AppModel.h"
#include "core/media/FileCache.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageText.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/LinkEdits.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QDateTime>

namespace tf::app {

namespace keys = PageTextKeys;

namespace {

// The front half of an item's key; its id in lower case follows, so a subtask with id AB12 is kept
// under "subtask:ab12". A draft that is neither subtask nor link counts as a file.
QString kindPrefix(const PageDraft& draft)
{
    if (std::holds_alternative<PageDraft::Subtask>(draft.value))
        return QStringLiteral("subtask:");
    if (std::holds_alternative<PageDraft::Link>(draft.value))
        return QStringLiteral("link:");
    return QStringLiteral("file:");
}

} // namespace

// Items come back first, so that they count under their new keys.
void PageEditor::trackChanges()
{
    std::vector<Paragraph> lines = paragraphs(nullptr, true);
    bool restored = false;
    for (const Paragraph& line : lines) {
        if (line.attachment) {
            const std::optional<QString> ref = PageAttachment::ref(*line.attachment);
            if (!ref || look(*line.attachment))
                continue;
            // The entry stays in deleted_ after use, so a line that returns once more with the
            // same old key can be restored again.
            if (const auto gone = deleted_.find(PageAttachment::key(*line.attachment, *ref)); gone != deleted_.end()) {
                restoreDeleted(gone->second, line.attachment, std::nullopt);
                restored = true;
            }
        } else if (line.info && line.info->kind == PageBlock::Kind::subtask && line.info->ref) {
            const QString key = QStringLiteral("subtask:") + line.info->ref->toLower();
            // A key found in either map belongs to an item that is still known, which must not be
            // created a second time.
            if (looks_.count(key) > 0 || drafts_.count(key) > 0)
                continue;
            if (const auto gone = deleted_.find(key); gone != deleted_.end()) {
                restoreDeleted(gone->second, nullptr, line);
                restored = true;
            }
        }
    }
    // A restored subtask's line carries its new id now.
    if (restored)
        lines = paragraphs(nullptr, true);
    const QSet<QString> current = itemKeysOf(lines);
    // What left is the last pass's set less the present one: with subtask:a and file:b shown
    // before and only subtask:a now, itemRemoved gets file:b alone.
    for (const QString& key : shownChildren_) {
        if (current.contains(key))
            continue;
        if ((looks_.count(key) > 0 || drafts_.count(key) > 0) && !spared_.contains(key))
            itemRemoved(key);
    }
    // Sparing holds for one pass; a key left here would hide a later, real removal.
    spared_.clear();
    shownChildren_ = current;
    dirty_ = true;
    // Reads the last line, so paragraphs must give at least one even for an empty page.
    updateLeftovers(current, lines.back());
    updateHeights();
    scheduleSave();
}

// The caller passes either the attachment or the paragraph, whichever carries the item. The new id
// goes onto the line first, then the draft is filed under the new key, and last the engine is
// asked for a record with that same id, so line, draft and record agree.
void PageEditor::restoreDeleted(const PageDraft& draft, const kit::TextAttachmentPtr& attachment,
    const std::optional<Paragraph>& paragraph)
{
    const QString id = UUIDv7::generate(QDateTime::currentDateTimeUtc());
    if (attachment)
        PageAttachment::setRef(*attachment, id);
    if (paragraph) {
        // An empty line has no characters to hold an attribute, so its ref is kept in trailing_
        // instead.
        if (paragraph->enclosing.length > 0)
            storage_->setAttribute(keys::ref, id, paragraph->enclosing);
        else if (trailing_)
            trailing_->ref = id;
    }
    drafts_.insert_or_assign(kindPrefix(draft) + id.toLower(), draft);

    const QString taskID = taskID_;
    if (const auto* subtask = std::get_if<PageDraft::Subtask>(&draft.value)) {
        restoring_.insert(id.toLower());
        // The placement is worked out in the capture list, before the closure is handed over and
        // after the line got its new ref, which subtaskPlacement has to find on the page.
        model_.perform([taskID, id, title = subtask->title, completed = subtask->completed,
                           placement = subtaskPlacement(id)](SyncEngine& engine) -> QCoro::Task<void> {
            engine.subtasks().addSubtask(taskID, title, completed, placement, id);
            co_return;
        });
    } else if (const auto* link = std::get_if<PageDraft::Link>(&draft.value)) {
        model_.perform([taskID, id, url = link->url, title = link->title](SyncEngine& engine) -> QCoro::Task<void> {
            engine.links().addLink(taskID, url, LinkEdits::NewLink{title, {}, {}, {}, {}}, id);
            co_return;
        });
    } else if (const auto* file = std::get_if<PageDraft::File>(&draft.value); file && file->record) {
        // A file draft without a record is not created again, as there is nothing to copy from.
        // The closure holds values used after the wait, so it must outlive the coroutine.
        model_.perform([taskID, id, record = *file->record, files = fileCache()](
                           SyncEngine& engine) -> QCoro::Task<void> {
            // Held in a local: GCC 12 mishandles temporaries inside a co_await.
            QCoro::Task<QString> copying = files->file(record, engine);
            const QString path = co_await std::move(copying);
            engine.details().attachFile(taskID, path, record.contentType, id, record.name);
        });
    }
}

// Keeps the item's content in deleted_ before anything is dropped, taken from the child if there
// is one, else from the local draft. A key known to neither is ignored.
void PageEditor::itemRemoved(const QString& key)
{
    std::optional<PageDraft> draft = draftOfChild(key);
    if (!draft) {
        const auto made = drafts_.find(key);
        if (made == drafts_.end())
            return;
        draft = made->second;
    }
    deleted_.insert_or_assign(key, *draft);
    drafts_.erase(key);
    // An item that never became a child has no record, so the engine is not asked to delete one.
    if (!draftOfChild(key))
        return;
    const QString id = childID(key);
    if (std::holds_alternative<PageDraft::Subtask>(draft->value)) {
        model_.perform([id](SyncEngine& engine) -> QCoro::Task<void> {
            engine.subtasks().deleteSubtask(id);
            co_return;
        });
    } else if (std::holds_alternative<PageDraft::Link>(draft->value)) {
        model_.perform([id](SyncEngine& engine) -> QCoro::Task<void> {
            engine.links().deleteLink(id);
            co_return;
        });
    } else {
        model_.perform([id](SyncEngine& engine) -> QCoro::Task<void> {
            engine.details().deleteFile(id);
            co_return;
        });
    }
}

QString PageEditor::childID(const QString& key) const
{
    // A key without a colon is already an id. Otherwise the child's own id is taken, and only
    // without such a child is it cut from the key: "link:ab12" gives "ab12".
    if (!key.contains(u':'))
        return key;
    for (const PageChild& child : children_.ordered())
        if (child.key() == key)
            return child.id();
    return key.mid(key.indexOf(u':') + 1);
}

std::optional<PageDraft> PageEditor::draftOfChild(const QString& key) const
{
    for (const PageChild& child : children_.ordered())
        if (child.key() == key)
            return PageDraft::of(child);
    return std::nullopt;
}

// Collects the subtask refs in page order, the new one among them, so its place can follow from
// the neighbours already known. Without a result it goes to the bottom.
Placement PageEditor::subtaskPlacement(const QString& subtaskID)
{
    std::vector<QString> refs;
    for (const Paragraph& line : paragraphs(nullptr, true))
        if (line.info && line.info->kind == PageBlock::Kind::subtask && line.info->ref)
            refs.push_back(*line.info->ref);
    QSet<QString> known;
    for (const SubtaskRecord& subtask : children_.subtasks)
        known.insert(subtask.id);
    const QHash<QString, Placement> placements = PageText::subtaskPlacements(refs, known, {subtaskID});
    return placements.value(subtaskID, Placement::bottom());
}

// Registered after the step's text change, so that its undo runs first
// and the change's own undo finds the items spared; each undo and redo
// registers the other again.
void PageEditor::spareOnUndo(const QSet<QString>& keys)
{
    undo_->registerUndo(this, [this, keys] {
        spared_ += keys;
        undo_->registerUndo(this, [this, keys] { spareOnUndo(keys); });
    });
}

} // namespace tf::app
