#pragma once

#include "kit/text/TextAttachment.h"

#include <QObject>
#include <QTextObjectInterface>

#include <functional>
#include <optional>

namespace tf::kit {

// Lays out and draws the attachments of a document: a picture scaled into
// its size, nothing where the text view shows the attachment's widget, and
// a placeholder card for an attachment that has neither (its widget failed
// to load). An owner may size attachments by the width of the text and
// draw them itself; what it leaves alone gets the fixed size and drawing.
class TextAttachmentRenderer : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using HasWidget = std::function<bool(const TextAttachment&)>;
    // The size for a text `width` wide; none keeps the attachment's own.
    using Sizer = std::function<std::optional<QSizeF>(const TextAttachment& attachment, double width)>;
    // Draws the attachment in `rect`; false leaves it to the renderer.
    using Painter = std::function<bool(QPainter& painter, const QRectF& rect, const TextAttachment& attachment)>;

    explicit TextAttachmentRenderer(HasWidget hasWidget, QObject* parent = nullptr);

    void setSizer(Sizer sizer) { sizer_ = std::move(sizer); }
    void setPainter(Painter painter) { painter_ = std::move(painter); }

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
        const QTextFormat& format) override;

    static TextAttachmentPtr attachmentOf(const QTextFormat& format);
    static void drawPlaceholder(QPainter& painter, const QRectF& rect);

private:
    HasWidget hasWidget_;
    Sizer sizer_;
    Painter painter_;
};

} // namespace tf::kit
