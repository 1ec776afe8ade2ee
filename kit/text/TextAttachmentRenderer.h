#pragma once

#include "kit/text/TextAttachment.h"

#include <QObject>
#include <QTextObjectInterface>

#include <functional>

namespace tf::kit {

// Lays out and draws the attachments of a document: a picture scaled into
// its size, nothing where the text view shows the attachment's widget, and
// a placeholder card for an attachment that has neither (its widget failed
// to load).
class TextAttachmentRenderer : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using HasWidget = std::function<bool(const TextAttachment&)>;

    explicit TextAttachmentRenderer(HasWidget hasWidget, QObject* parent = nullptr);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
        const QTextFormat& format) override;

    static TextAttachmentPtr attachmentOf(const QTextFormat& format);
    static void drawPlaceholder(QPainter& painter, const QRectF& rect);

private:
    HasWidget hasWidget_;
};

} // namespace tf::kit
