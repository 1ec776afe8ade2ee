// One's own save landing. A long page renders for longer than a frame, and
// after one's own save the rendering is, most of the time, the very text
// the save read: when the stored page is the one the save wrote, nothing
// has changed the text since it was read, every line then carried just
// what its block renders to, and the children still draw those lines as
// they stand, the refresh takes the page as drawn without rendering it.
// Anything else renders as usual.
#include "app/page/PageEditor.h"

#include "core/pages/PageBodyCache.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <algorithm>

namespace tf::app {

bool PageEditor::landedAsRead(const std::optional<PageRecord>& page)
{
    if (!landed_ || !readAsShown_ || !page || page->body != landed_->body || storage_->length() == 0)
        return false;
    const ReadAsShown& read = *readAsShown_;
    if (read.textRevision != textRevision_ || read.trailing != trailing_ || !childrenDrawAsRead(read, landed_->putBack))
        return false;
    settleTrailing(trailing_);
    shownRows_.reset();
    base_ = PageBase{page->id, page->body};
    readBlocks_ = PageBodyCache::blocksOf(page->body);
    drawnIDs_ = read.blockIDs;
    rememberDrawnTitles();
    renderedFrom_ = RenderedFrom{page->body, children_, textRevision_, trailing_, trailingAfter_, drawnIDs_, drawnTitles_};
    return true;
}

// Each subtask line shows its subtask's title as stored, each embed names a
// child of its kind, none twice; the blocks put back still draw nothing.
bool PageEditor::childrenDrawAsRead(const ReadAsShown& read, const std::vector<PageBlock>& putBack) const
{
    QSet<QString> placed;
    const auto placesOnce = [&](PageBlock::Kind kind, const QString& ref) {
        const QString key = PageBlock::rawValue(kind) + u':' + ref.toLower();
        if (placed.contains(key))
            return false;
        placed.insert(key);
        const std::optional<PageChild> child = children_.child(kind, ref);
        return child && child->id() == ref;
    };
    for (const auto& [ref, typed] : read.subtasks) {
        if (!placesOnce(PageBlock::Kind::subtask, ref))
            return false;
        const std::optional<PageChild> child = children_.child(PageBlock::Kind::subtask, ref);
        const auto* subtask = std::get_if<SubtaskRecord>(&child->record);
        if (!subtask || subtask->title != typed)
            return false;
    }
    for (const auto& [kind, ref] : read.embeds) {
        if (!placesOnce(kind, ref))
            return false;
    }
    return std::all_of(putBack.begin(), putBack.end(), [&](const PageBlock& block) {
        if (block.kind == PageBlock::Kind::note)
            return true;
        return PageBlock::isChild(block.kind) && block.ref && !children_.child(block.kind, *block.ref);
    });
}

} // namespace tf::app
