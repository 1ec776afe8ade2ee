/*
 * Picks the subtask lines out of a page editor's paragraphs and turns a position in its text into
 * a whole card pixel.
 */
#include "app/detail/card/PageProbes.h"

#include "app/detail/card/LayoutProbes.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

namespace tf::app::detail::probes {

bool pageInWindow(const PageEditor* page)
{
    // The null test comes first, so a pane without a page answers false.
    return page && page->window()->isVisible();
}

std::vector<SubtaskLine> subtaskLines(PageEditor& page)
{
    std::vector<SubtaskLine> lines;
    const QString text = page.storage().text();
    for (const PageEditor::Paragraph& paragraph : page.paragraphs()) {
        // A paragraph without info has no kind to compare and is passed over.
        if (!paragraph.info || paragraph.info->kind != PageBlock::Kind::subtask) {
            continue;
        }
        QString label = text.mid(paragraph.range.location, paragraph.range.length);
        if (paragraph.attachment) {
            const std::optional<EmbedLook> look = page.look(*paragraph.attachment);
            label = look ? look->title : QString();
        }
        lines.push_back({label, paragraph});
    }
    return lines;
}

double pageTextX(const PageEditor& page, double x, const QWidget& card)
{
    const PageTextView& view = *page.textView();
    // `x` counts from the text container, so the container's origin in the view is added before
    // the point goes by way of global coordinates to the card.
    const QPointF point = view.textContainerOrigin() + QPointF(x, 0);
    return whole(card.mapFromGlobal(view.mapToGlobal(point)).x());
}

} // namespace tf::app::detail::probes
