#pragma once

#include "app/page/EmbedLook.h"
#include "kit/text/TextAttachment.h"

#include <QPointer>
#include <QRectF>

#include <optional>

class QPainter;

namespace tf::app {

class PageEditor;
class PageTextView;

// How an embed line of a page takes its room and draws its card: from the
// item's look and the editor's selection, hover, pictures, video lengths
// and tick motion. It keeps nothing but the editor, and draws nothing once
// the editor is gone.
class PageEmbedCell {
public:
    explicit PageEmbedCell(QPointer<PageEditor> editor) : editor_(std::move(editor)) {}

    // The look drawn for the attachment: none for another kind of
    // attachment, without an editor, or when the editor knows none.
    std::optional<EmbedLook> look(const kit::TextAttachment& attachment) const;
    // The room for a text `width` wide: the whole width (at least 60), 25
    // high for a divider, 222 for a tile, else 38; 1 by 1 without a look.
    QRectF cellFrame(double width, const kit::TextAttachment& attachment) const;
    // The card in `frame` of `view`; selection and hover marks only in the
    // editor's page view.
    void drawCard(QPainter& painter, const QRectF& frame, const PageTextView* view,
        const kit::TextAttachment& attachment) const;

    // Where the close mark of a hovered card lies in its frame.
    static QRectF closeMarkRect(const QRectF& frame);

private:
    QPointer<PageEditor> editor_;
};

} // namespace tf::app
