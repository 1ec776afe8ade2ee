#pragma once

#include "kit/text/AttributedText.h"
#include "kit/text/TextDisplay.h"

#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tf::kit {

class TextAttachmentRenderer;
class TextStorage;

// A text view over a TextStorage with the hooks an editor needs: a key
// handler that runs before the default keys, a painter for backgrounds
// behind ranges, selection changes in storage offsets, line fragment
// queries in viewport coordinates, and the widgets of attachments laid
// over their characters. Undo and redo go to the storage's undo manager;
// text being composed by an input method stays out of the storage until it
// is committed.
class TextView : public QTextEdit {
    Q_OBJECT

public:
    struct LineFragment {
        QRectF rect;
        TextRange range;
    };
    // Returns true when it handled the key; the default handling is skipped.
    using KeyHandler = std::function<bool(QKeyEvent& event)>;
    // Paints behind the text; `exposed` is in viewport coordinates.
    using BackgroundPainter = std::function<void(QPainter& painter, const QRect& exposed)>;
    // Asked before every edit the view itself makes (typed keys, committed
    // input, paste, drop, cut, deletion) with the range it replaces and the
    // new text, line ends already line feeds (empty for a deletion); false
    // leaves the text as it is.
    using ShouldChange = std::function<bool(TextRange range, const QString& replacement)>;
    // Makes the widget of an attachment, or null when it cannot be had.
    using EmbedProvider = std::function<QWidget*(const TextAttachment& attachment, QWidget* parent)>;

    explicit TextView(TextStorage& storage, QWidget* parent = nullptr);
    ~TextView() override;

    TextStorage& storage() const { return storage_; }

    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    void setShouldChange(ShouldChange hook) { shouldChange_ = std::move(hook); }
    void setBackgroundPainter(BackgroundPainter painter);
    void setEmbedProvider(EmbedProvider provider);
    // How this view sizes and draws attachments itself (the renderer's
    // sizer and painter); the text is laid out again.
    void setAttachmentSizer(std::function<std::optional<QSizeF>(const TextAttachment&, double width)> sizer);
    void setAttachmentPainter(std::function<bool(QPainter&, const QRectF&, const TextAttachment&)> painter);

    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    // Attributes that typed characters get, and how they look; ignored
    // while text is selected.
    void setTypingAttributes(const TextAttributes& attributes, const std::optional<TextDisplay>& display = {});
    // True while an input method shows text not yet committed.
    bool isComposing() const;

    // The rect of the character at `position` (an empty rect past the end).
    QRectF characterRect(int position) const;
    // The line fragment under `point`, or the nearest one.
    std::optional<LineFragment> lineAt(QPointF point) const;
    // The line fragments that hold characters of `range`, top to bottom.
    std::vector<LineFragment> lineFragments(TextRange range) const;

    // Places the widgets of attachments over their characters, creating
    // the missing ones.
    void layoutEmbeds();
    // The widget shown for an attachment, or null (none or failed).
    QWidget* embedWidget(const TextAttachment& attachment) const;

signals:
    void selectionDidChange(kit::TextRange range);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPointF offset() const;
    QPointF toViewport(QPointF documentPoint) const;
    LineFragment fragmentOf(const QTextBlock& block, int lineIndex) const;
    QWidget* makeEmbed(const TextAttachment& attachment);
    void scheduleEmbedLayout();
    void selectionMoved();
    // The edit's own keys; true when the key was taken (done or refused).
    bool takesEditKey(QKeyEvent& event);
    bool allows(TextRange range, const QString& replacement) const;
    void insertPlain(const QString& text);

    TextStorage& storage_;
    TextAttachmentRenderer* renderer_;
    KeyHandler keyHandler_;
    ShouldChange shouldChange_;
    BackgroundPainter backgroundPainter_;
    EmbedProvider embedProvider_;
    // Widgets by attachment; a null entry remembers a widget that failed.
    std::map<TextAttachmentPtr, QPointer<QWidget>> embeds_;
    bool embedLayoutPending_ = false;
    std::optional<TextRange> lastSelection_;
};

} // namespace tf::kit
