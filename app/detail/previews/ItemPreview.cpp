/*
 * Lays out and paints a preview card and turns clicks on its box into onClick. show() fills the
 * child views from a Fill and then updates layout and cursor, in that order; play() puts a video
 * player over the box and stopVideo() takes it away. player_ and playing_ are set and cleared
 * together, and the cursor, the badge and the mouse handling of the box depend on them. Without a
 * video the box lets the mouse through, so the card gets the events itself and tests them against
 * the box's geometry.
 */
#include "app/detail/previews/ItemPreview.h"

#include "app/detail/card/DetailText.h"
#include "app/detail/previews/FillImageView.h"
#include "app/views/video/VideoBadgeView.h"
#include "app/views/video/InlineVideoView.h"
#include "app/shell/ThemeColor.h"
#include "kit/drawing/ZoomCursor.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace tf::app::detail {
namespace {

constexpr double radius = 10;
constexpr int documentTop = 18;
constexpr int documentWidth = 190;
constexpr int markInset = 12;
constexpr int metaLeading = 7;

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text keeps a name or address that contains markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The box's hairline, drawn over the picture.
class BoxBorder : public QWidget {
public:
    explicit BoxBorder(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.14f), 0.5));
        painter.setBrush(Qt::NoBrush);
        // A pen 0.5 wide is centred on its path, so moving the path in by 0.25 keeps the full
        // stroke inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    }
};

// The card is one button to assistive technology, named by its meta text.
class PreviewAccessible : public QAccessibleWidget {
public:
    explicit PreviewAccessible(ItemPreview* card) : QAccessibleWidget(card, QAccessible::Button) {}

    // No children are reported; otherwise the labels inside would be read out as items of their
    // own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            // The cast holds because the constructor takes nothing but an ItemPreview.
            static_cast<ItemPreview*>(widget())->press();
        }
    }
};

QAccessibleInterface* previewInterface(const QString&, QObject* object)
{
    if (auto* card = qobject_cast<ItemPreview*>(object)) {
        return new PreviewAccessible(card);
    }
    // Null tells Qt that this factory does not handle the object, so the others are asked.
    return nullptr;
}

void installPreviewAccessibility()
{
    // Each card's constructor comes through here, but a static is initialised once, so the factory
    // is installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(previewInterface);
        return true;
    }();
    (void)installed;
}

} // namespace

ItemPreview::ItemPreview(QWidget* parent)
    : QWidget(parent), box_(new QWidget(this)), picture_(new FillImageView(box_)), document_(plainLabel(box_)),
      mark_(plainLabel(box_)), badge_(new VideoBadgeView(box_)), meta_(plainLabel(this))
{
    installPreviewAccessibility();
    // Mouse events pass through the box and its children to the card. play() lifts this while a
    // video needs them.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    document_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    document_->setScaledContents(false);
    mark_->setAlignment(Qt::AlignCenter);
    picture_->setCornerRadius(radius);
    // Made after the box's other children, so it is stacked above them and its line shows over the
    // picture.
    border_ = new BoxBorder(box_);
    border_->hide();
    badge_->hide();
    document_->hide();
    mark_->hide();
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, moves would arrive only while a button is held, and the cursor would not
    // change at the box's edge.
    setMouseTracking(true);
}

void ItemPreview::show(const Fill& fill, const Palette& palette)
{
    // Another key, or none, ends the video. The same key leaves the player untouched while the
    // rest of the card is refilled.
    if (playing_ && fill.videoKey != playing_) {
        stopVideo();
    }
    badge_->setLength(fill.videoKey ? fill.length : std::nullopt);
    const bool hasPicture = fill.picture.has_value() && !fill.picture->isNull();
    // The badge needs a picture beneath it and stays away while the video itself plays.
    badge_->setVisible(fill.videoKey && hasPicture && !playing_);

    mark_->setVisible(fill.mark.has_value());
    mark_->setText(fill.mark.value_or(QString()));
    mark_->setFont(palette.font(14, QFont::DemiBold));
    QPalette markColours = mark_->palette();
    markColours.setColor(QPalette::WindowText, themeColor(palette.colors.buttons));
    mark_->setPalette(markColours);

    boxFill_ = themeColor(palette.colors.bgBase);
    border_->setVisible(hasPicture);

    picture_->setImage(hasPicture ? *fill.picture : QImage());
    picture_->setVisible(hasPicture);

    // A picture wins over a document, and a null image counts as none. The mark is independent of
    // both.
    const bool showsDocument = !hasPicture && fill.document && !fill.document->isNull();
    document_->setPixmap(showsDocument ? QPixmap::fromImage(*fill.document) : QPixmap());
    document_->setVisible(showsDocument);

    const QFont metaFont = palette.font(12, QFont::Normal);
    meta_->setFont(metaFont);
    QPalette metaColours = meta_->palette();
    metaColours.setColor(QPalette::WindowText, themeColor(palette.colors.fgSecondary));
    meta_->setPalette(metaColours);
    meta_->setText(fill.meta);
    meta_->setVisible(!fill.meta.isEmpty());
    metaGap_ = fill.meta.isEmpty() ? 0 : 6;

    setAccessibleName(fill.meta);
    // The height depends on whether the meta text is hidden and on metaGap_, and the cursor on the
    // badge, so all of them must be settled before these two calls.
    relayout();
    updateCursor();
    update();
}

void ItemPreview::play(const QUrl& file, const QString& key)
{
    // Any earlier player goes first, so there is never more than one over the box.
    stopVideo();
    player_ = new InlineVideoView(file, radius, box_);
    player_->setGeometry(box_->rect());
    player_->show();
    player_->raise();
    // The box has to stop passing the mouse through, or the player inside it would get no events.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    playing_ = key;
    badge_->hide();
    player_->play();
    updateCursor();
}

void ItemPreview::stopVideo()
{
    if (!player_) {
        return;
    }
    player_->pause();
    player_->hide();
    // Deletion waits for the event loop, so a stop called from one of the player's own events does
    // not destroy it in the middle of that event. Removing its parent takes it out of the box at
    // once.
    player_->deleteLater();
    player_->setParent(nullptr);
    player_ = nullptr;
    playing_.reset();
    box_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    updateCursor();
}

// No cursor is given while a video plays, which leaves the choice to the player. A link or a video
// that can be started shows a hand, anything else the zoom cursor.
std::optional<QCursor> ItemPreview::boxCursor() const
{
    if (player_) {
        return std::nullopt;
    }
    if (opensLink || !badge_->isHidden()) {
        return QCursor(Qt::PointingHandCursor);
    }
    return kit::ZoomCursor::make(devicePixelRatioF());
}

void ItemPreview::press()
{
    if (onClick) {
        onClick();
    }
}

int ItemPreview::heightForWidth(int) const
{
    // With meta text the card is 170 + 6 + 16 = 192 high, without it 170. The width plays no part.
    return boxHeight + (meta_->isHidden() ? 0 : metaGap_ + metaLine_);
}

QSize ItemPreview::sizeHint() const
{
    return {QWidget::sizeHint().width(), heightForWidth(width())};
}

void ItemPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ItemPreview::relayout()
{
    const int w = width();
    box_->setGeometry(0, 0, w, boxHeight);
    picture_->setGeometry(box_->rect());
    badge_->setGeometry(box_->rect());
    border_->setGeometry(box_->rect());
    // The page is 190 wide and 170 - 18 = 152 high, centred across and reaching the bottom of the
    // box. In a card 400 wide it starts at 105.
    document_->setGeometry((w - documentWidth) / 2, documentTop, documentWidth, boxHeight - documentTop);
    if (const QPixmap pixmap = document_->pixmap(); !pixmap.isNull()) {
        document_->setPixmap(pixmap.scaled(document_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // A long mark is held 12 clear of either side: in a card 300 wide it gets at most 276.
    const int markWidth = std::min(mark_->sizeHint().width(), std::max(0, w - 2 * markInset));
    mark_->setGeometry((w - markWidth) / 2, (boxHeight - mark_->sizeHint().height()) / 2, markWidth,
                       mark_->sizeHint().height());
    meta_->setGeometry(metaLeading, boxHeight + metaGap_, std::max(0, w - metaLeading), metaLine_);
    if (player_) {
        player_->setGeometry(box_->rect());
    }
    const int height = heightForWidth(w);
    // Setting the height can resize the card and bring it back here. The second pass finds the
    // height already right and stops.
    if (minimumHeight() != height || maximumHeight() != height) {
        setFixedHeight(height);
    }
}

void ItemPreview::updateCursor()
{
    // The pointer's position is asked for afresh, since the content may have changed under a
    // pointer that did not move.
    updateCursor(mapFromGlobal(QCursor::pos()));
}

// Only the box takes clicks, so only the box shows what a click does.
void ItemPreview::updateCursor(const QPoint& pointer)
{
    const std::optional<QCursor> over = box_->geometry().contains(pointer) ? boxCursor() : std::nullopt;
    if (over) {
        setCursor(*over);
    } else {
        unsetCursor();
    }
}

void ItemPreview::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    updateCursor(event->position().toPoint());
}

void ItemPreview::mouseMoveEvent(QMouseEvent* event)
{
    updateCursor(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void ItemPreview::mousePressEvent(QMouseEvent* event)
{
    if (box_->geometry().contains(event->position().toPoint())) {
        // Accepting the press is what brings the matching release to this card. A press beside the
        // box is ignored and goes on to the parent.
        event->accept();
        return;
    }
    event->ignore();
}

void ItemPreview::mouseReleaseEvent(QMouseEvent* event)
{
    // The position is tested again, so a press on the box that is released outside it does not
    // count as a click.
    if (box_->geometry().contains(event->position().toPoint())) {
        event->accept();
        press();
        return;
    }
    event->ignore();
}

void ItemPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The same inset as the border's path, so the edge of the fill lies under the hairline.
    const QRectF box = QRectF(box_->geometry()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(Qt::NoPen);
    painter.setBrush(boxFill_);
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace tf::app::detail
