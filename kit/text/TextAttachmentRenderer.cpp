/*
 * Gives Qt's text layout the size and the drawing of attachments, each found through the pointer
 * its character format holds. The owner's callbacks are asked first. What they decline falls back
 * to the attachment's own size and, for drawing, to its picture, then its widget, then a
 * placeholder card.
 */
#include "kit/text/TextAttachmentRenderer.h"

#include "kit/text/TextFormatKeys.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

namespace tf::kit {

TextAttachmentRenderer::TextAttachmentRenderer(HasWidget hasWidget, QObject* parent)
    : QObject(parent), hasWidget_(std::move(hasWidget))
{
}

TextAttachmentPtr TextAttachmentRenderer::attachmentOf(const QTextFormat& format)
{
    // Null when the format lacks the property or holds another type there; both callers check for
    // it.
    return format.property(textFormatKeys::attachmentProperty).value<TextAttachmentPtr>();
}

QSizeF TextAttachmentRenderer::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    const TextAttachmentPtr attachment = attachmentOf(format);
    if (!attachment)
        return {};
    if (sizer_ && document) {
        const QTextFrameFormat root = document->rootFrame()->frameFormat();
        // The width left for content: 400 with side margins of 4 and no padding gives 392. A
        // document without a text width reports -1, which the clamp below turns into 0.
        const double width = document->textWidth() - root.leftMargin() - root.rightMargin() - 2 * root.padding();
        if (const std::optional<QSizeF> size = sizer_(*attachment, std::max(0.0, width)))
            return *size;
    }
    return attachment->size();
}

void TextAttachmentRenderer::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
    const QTextFormat& format)
{
    const TextAttachmentPtr attachment = attachmentOf(format);
    if (!attachment)
        return;
    if (painter_ && painter_(*painter, rect, *attachment))
        return;
    if (!attachment->picture().isNull()) {
        painter->drawImage(rect, attachment->picture());
        return;
    }
    if (hasWidget_ && hasWidget_(*attachment))
        return;
    drawPlaceholder(*painter, rect);
}

void TextAttachmentRenderer::drawPlaceholder(QPainter& painter, const QRectF& rect)
{
    const QPalette palette;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel inset keeps the one pixel outline, centred on its path, inside `rect`.
    card.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(card, palette.color(QPalette::AlternateBase));
    painter.setPen(QPen(palette.color(QPalette::Mid), 1, Qt::DashLine));
    painter.drawPath(card);
    painter.restore();
}

} // namespace tf::kit
