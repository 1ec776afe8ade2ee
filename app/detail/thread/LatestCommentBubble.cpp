/*
 * Paints a clickable preview of a thread's latest comment: the author's face, one line of text,
 * the author's name and a box counting the other comments. fill() turns the comment into ready
 * strings and colours, place() positions the face and the box, and paintEvent draws the two lines
 * in the room left of the box. Nothing is painted until fill() has supplied a palette. Mouse
 * releases and the button's own clicked signal both lead to run(), which calls onClick.
 */
#include "app/detail/thread/LatestCommentBubble.h"

#include "app/detail/card/DetailText.h"
#include "app/detail/card/FadeView.h"
#include "app/shell/ThemeColor.h"
#include "app/views/people/AvatarView.h"
#include "core/present/CommentText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tf::app::detail {

namespace {

constexpr int inset = 11;
constexpr int avatarSide = 24;
// The text starts at 11 + 24 + 10 = 45, right of the face and its gap.
constexpr int textLeft = inset + avatarSide + 10;
constexpr int lineTop = 7;
constexpr int lineHeight = 16;
constexpr int whoHeight = 14;
constexpr int boxHeight = 24;

void drawLine(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& color,
              double lineHeight)
{
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    // Centres the font's height in the line and then goes down to the baseline: with a font 14
    // high and an ascent of 11, a 16-high line has its baseline 1 + 11 = 12 below the top.
    const double baseline = rect.top() + (lineHeight - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(color);
    painter.drawText(QPointF(rect.left(), baseline), shown);
}

} // namespace

LatestCommentBubble::LatestCommentBubble(AppModel& model, QWidget* parent) : QAbstractButton(parent)
{
    avatar_ = new AvatarView(model, avatarSide, this);
    // The face and the count box let the mouse through, so a click on them lands on the bubble
    // itself.
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    countBox_ = new QLabel(this);
    countBox_->setTextFormat(Qt::PlainText);
    countBox_->setAlignment(Qt::AlignCenter);
    countBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    countBox_->hide();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(bubbleHeight);
    // Keyboard and assistive presses come as clicks; the mouse is handled
    // below, so each press runs onClick once.
    connect(this, &QAbstractButton::clicked, this, [this] { run(); });
}

LatestCommentBubble::~LatestCommentBubble() = default;

QSize LatestCommentBubble::sizeHint() const
{
    return {320, bubbleHeight};
}

// Safe to call often: the comment, the count and the palette's key are compared with the last
// fill, and equal values change nothing. The palette is part of the key so that a theme change
// still redraws the same comment.
void LatestCommentBubble::fill(const CommentContent& latest, int others, const Palette& palette)
{
    Filled now{latest, others, palette.drawnKey()};
    if (filled_ == now) {
        return;
    }
    filled_ = std::move(now);
    palette_ = palette;
    if (avatar_->userID() != latest.comment.authorID) {
        avatar_->setUserID(latest.comment.authorID);
    }
    const QString plain = CommentText::plain(latest.comment.text);
    line_ = plain;
    // The painted line has to stay a single line, while the accessible name below keeps the breaks
    // of `plain`.
    line_.replace(QLatin1Char('\n'), QLatin1Char(' '));
    ownerFrom_.reset();
    if (latest.isMine) {
        who_ = tr("You");
    } else {
        who_ = latest.author;
        if (latest.authorOwner) {
            // Taken before the owner is appended: for the author "Helper" and the owner "Ann" it
            // is 6 + 1 = 7, where "Ann" begins in "Helper Ann".
            ownerFrom_ = who_.size() + 1;
            who_ += QLatin1Char(' ') + *latest.authorOwner;
        }
    }
    countBox_->setVisible(others > 0);
    countBox_->setText(QStringLiteral("+") + QString::number(others));
    countBox_->setFont(palette.font(11, QFont::Bold));
    countBox_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; }")
                                 .arg(themeColor(palette.colors.detailActions).name(QColor::HexArgb),
                                     themeColor(palette.colors.bgBase).name(QColor::HexArgb)));
    if (fade_) {
        fade_->setColor(themeColor(palette.colors.bgRaised));
    }
    setAccessibleName(tr("Latest comment: %1").arg(plain));
    // Comes after the box has its text and font, as its width is computed from both.
    place();
    update();
}

QRect LatestCommentBubble::lineRect() const
{
    // At a width of 320 with a 24-wide box, the box starts at 285 and the line gets 285 - 8 - 45 =
    // 232. In a very narrow bubble the width stops at 0 and does not turn negative.
    return {textLeft, lineTop, qMax(countBox_->x() - 8 - textLeft, 0), lineHeight};
}

QRect LatestCommentBubble::whoRect() const
{
    return {textLeft, lineTop + lineHeight + 1, qMax(countBox_->x() - 8 - textLeft, 0), whoHeight};
}

void LatestCommentBubble::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    place();
}

void LatestCommentBubble::place()
{
    avatar_->setGeometry(inset, (height() - avatarSide) / 2, avatarSide, avatarSide);
    const int countWidth = countBox_->fontMetrics().horizontalAdvance(countBox_->text());
    // The box is at least square and grows to the left with longer counts: a text 10 wide still
    // gives 24, one 30 wide gives 40.
    const int boxWidth = qMax(boxHeight, countWidth + 10);
    countBox_->setGeometry(width() - inset - boxWidth, (height() - boxHeight) / 2, boxWidth, boxHeight);
}

void LatestCommentBubble::paintEvent(QPaintEvent*)
{
    if (!palette_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glass: the raised colour, see-through, without blur.
    QColor glass = themeColor(palette_->colors.bgRaised);
    glass.setAlphaF(glass.alphaF() * 0.55);
    QPainterPath shape;
    // The outline is 0.5 wide and centred on the path, so insetting the path by 0.25 keeps the
    // stroke inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 11, 11);
    painter.fillPath(shape, glass);
    painter.setPen(QPen(themeColor(palette_->colors.borderSubtle), 0.5));
    painter.drawPath(shape);

    drawLine(painter, lineRect(), line_, palette_->font(13, QFont::Normal), themeColor(palette_->colors.fgPrimary),
        lineHeight);
    const QFont whoFont = palette_->font(11, QFont::Normal);
    const QColor tertiary = themeColor(palette_->colors.fgTertiary);
    if (!ownerFrom_) {
        drawLine(painter, whoRect(), who_, whoFont, tertiary, whoHeight);
        return;
    }
    // The owner after the agent's name, fainter; the whole line elides as one.
    const QFontMetricsF metrics(whoFont);
    const QRect rect = whoRect();
    // Elided before it is split, so the dots appear once at the end of the whole. If the cut falls
    // within the name, the owner's part is simply empty.
    const QString shown = metrics.elidedText(who_, Qt::ElideRight, rect.width());
    // Includes the space before the owner, so the name's measured width already contains the gap
    // between the two.
    const QString name = shown.left(*ownerFrom_);
    drawLine(painter, rect, name, whoFont, tertiary, whoHeight);
    QColor faint = tertiary;
    faint.setAlphaF(faint.alphaF() * 0.7);
    const int nameWidth = qCeil(metrics.horizontalAdvance(name));
    drawLine(painter, rect.adjusted(nameWidth, 0, 0, 0), shown.mid(*ownerFrom_), whoFont, faint, whoHeight);
}

bool LatestCommentBubble::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void LatestCommentBubble::mousePressEvent(QMouseEvent* event)
{
    // The base class is not called, so it never sees the button go down and emits no clicked for
    // the mouse. That leaves the release handler as the mouse's single way to run().
    event->accept();
}

void LatestCommentBubble::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        run();
    }
}

void LatestCommentBubble::run()
{
    if (onClick) {
        onClick();
    }
}

} // namespace tf::app::detail
