#pragma once

#include "app/shell/Palette.h"

#include <QCursor>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace tf::app {
class InlineVideoView;
class VideoBadgeView;
} // namespace tf::app

namespace tf::app::detail {

class FillImageView;

// The large card under the title of a file or link item: a rounded box 170
// high with a picture, a document's page or a centred mark, one line of
// meta text under it, and a video played in place. One accessible button
// named by the meta text; only the box takes clicks.
class ItemPreview : public QWidget {
    Q_OBJECT

public:
    struct Fill {
        std::optional<QImage> picture;
        std::optional<QImage> document;
        std::optional<QString> mark;
        QString meta;
        std::optional<QString> videoKey;
        std::optional<QString> length;
    };

    explicit ItemPreview(QWidget* parent = nullptr);

    std::function<void()> onClick;
    bool opensLink = false;

    // Refills the card; a video playing under the same key keeps playing.
    void show(const Fill& fill, const Palette& palette);
    void play(const QUrl& file, const QString& key);
    void stopVideo();

    const std::optional<QString>& playing() const { return playing_; }
    InlineVideoView* player() const { return player_; }
    QWidget* box() const { return box_; }
    FillImageView* picture() const { return picture_; }
    QLabel* documentView() const { return document_; }
    QLabel* mark() const { return mark_; }
    QLabel* meta() const { return meta_; }
    VideoBadgeView* badge() const { return badge_; }
    int metaGap() const { return metaGap_; }
    bool bordered() const { return border_ && !border_->isHidden(); }

    // The cursor over the box now; none while a video plays.
    std::optional<QCursor> boxCursor() const;
    // What an assistive press does.
    void press();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr int boxHeight = 170;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();
    void updateCursor();
    void updateCursor(const QPoint& pointer);

    QWidget* box_;
    FillImageView* picture_;
    QLabel* document_;
    QLabel* mark_;
    VideoBadgeView* badge_;
    QLabel* meta_;
    InlineVideoView* player_ = nullptr;
    std::optional<QString> playing_;
    QWidget* border_ = nullptr;
    QColor boxFill_;
    int metaGap_ = 6;
    int metaLine_ = 16;
};

} // namespace tf::app::detail
