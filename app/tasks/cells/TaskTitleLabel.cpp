/*
 * Lays a title out in a text document and paints that document itself, so that coloured tags, an
 * ellipsis and a growing strike line can share one line of text. show() chooses between the final
 * look at once and a playback; step() takes the playback's time and either moves the line or
 * switches to the struck layout. Two layouts are kept and swapped, so returning to the previous
 * title costs no new layout.
 */
#include "app/tasks/cells/TaskTitleLabel.h"

#include "app/views/Hashtags.h"
#include "app/views/marks/PlayActionMotion.h"
#include "core/present/ActionMotion.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace tf::app {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

} // namespace

TaskTitleLabel::TaskTitleLabel(MotionContext motion, QWidget* parent)
    : QLabel(parent), motion_(std::move(motion)), shown_{makeDocument(), std::nullopt},
      before_{makeDocument(), std::nullopt}
{
    // Plain text keeps QLabel from reading a title such as "<b>" as markup.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::unique_ptr<QTextDocument> TaskTitleLabel::makeDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(false);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    return document;
}

TaskTitleLabel::~TaskTitleLabel()
{
    // The motion's callback can outlive the label, so the motion is asked to stop here; the
    // QPointer in show() covers a call that still arrives.
    stopPlayback();
}

void TaskTitleLabel::stopPlayback()
{
    if (playback_) {
        playback_->request_stop();
        playback_.reset();
    }
}

void TaskTitleLabel::setDocument(const Title& title, bool struck)
{
    // A row configured again with what it shows keeps its layout and its drawing.
    const std::pair<Title, bool> wanted(title, struck);
    if (shown_.from == wanted) {
        return;
    }
    // The spare layout comes forward and the shown one becomes the spare. With A shown and B
    // spare, asking for B only swaps, while asking for C lays C out over B and keeps A as the
    // spare.
    std::swap(shown_, before_);
    if (shown_.from != wanted) {
        layOut(title, struck);
    }
    setFont(title.font);
    // text() stays the whole title for readers of the row.
    if (text() != title.text) {
        setText(title.text);
    }
    updateGeometry();
    update();
}

void TaskTitleLabel::layOut(const Title& title, bool struck)
{
    QTextDocument& document = *shown_.document;
    shown_.from.emplace(title, struck);
    // A new default font lays the old text out again; rows share one font.
    if (document.defaultFont() != title.font) {
        document.setDefaultFont(title.font);
    }
    QTextCharFormat format;
    format.setForeground(title.ink);
    format.setFont(title.font);
    format.setFontStrikeOut(struck);
    // One edit replacing the old text, so that the line is laid out once,
    // with its tags coloured: clearing first would lay out an empty line.
    QTextCursor all(&document);
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(title.text, format);
    if (title.tags) {
        markHashtags(document, *title.tags);
    }
    all.endEditBlock();
}

void TaskTitleLabel::show(const Title& title, const std::optional<QDateTime>& since)
{
    stopPlayback();
    // Clearing the line needs its own repaint, since setDocument returns early when the title
    // itself has not changed.
    if (std::exchange(strike_, std::nullopt)) {
        update();
    }
    // Set before step() can run, because step() shows final_ once the line is full.
    final_ = title;
    if (!since || motion_.reduceMotion() || !title.struck) {
        setDocument(title, title.struck);
        return;
    }
    setDocument(title, false);
    // The first step covers the time already passed since the tick. If the strike is full by then,
    // step() has shown the struck title and left strike_ empty, so no playback starts.
    step(since->msecsTo(motion_.clock->now()));
    if (!strike_) {
        return;
    }
    playback_.emplace();
    QPointer<TaskTitleLabel> self(this);
    static_cast<void>(playActionMotion(
        motion_, *since,
        [self](const ActionMotion& motion) {
            if (self) {
                self->step(motion.ms);
            }
        },
        playback_->get_token()));
}

void TaskTitleLabel::step(double milliseconds)
{
    const double progress = ActionMotion(milliseconds).strike();
    if (progress >= 1) {
        strike_.reset();
        playback_.reset();
        setDocument(final_, true);
        return;
    }
    strike_ = progress;
    update();
}

double TaskTitleLabel::ellipsisWidth() const
{
    return QFontMetricsF(final_.font).horizontalAdvance(ellipsis);
}

double TaskTitleLabel::visibleWidth() const
{
    if (!elided()) {
        return width();
    }
    const QTextBlock block = shown_.document->firstBlock();
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) {
        return 0;
    }
    const QTextLine line = layout->lineAt(0);
    // The cursor found may be the nearest boundary, which can lie past the room. In a label 100
    // wide with an ellipsis of 10, room is 90; a boundary at 93 is stepped back until one lies at
    // or before 90.
    const double room = std::max(0.0, width() - ellipsisWidth());
    int cursor = line.xToCursor(room, QTextLine::CursorBetweenCharacters);
    while (cursor > 0 && line.cursorToX(cursor) > room) {
        --cursor;
    }
    return line.cursorToX(cursor);
}

double TaskTitleLabel::textWidth() const
{
    return elided() ? visibleWidth() + ellipsisWidth() : std::min<double>(width(), shown_.document->idealWidth());
}

QSize TaskTitleLabel::sizeHint() const
{
    // Rounded up, since a label 80 wide would already elide a text of 80.3, while 81 holds it.
    return QSize(int(std::ceil(shown_.document->idealWidth())), int(std::ceil(shown_.document->size().height())));
}

QSize TaskTitleLabel::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the title, which then elides instead of forcing
    // the row wider.
    return QSize(0, sizeHint().height());
}

void TaskTitleLabel::paintEvent(QPaintEvent*)
{
    const QTextDocument& document = *shown_.document;
    QPainter painter(this);
    const double top = (height() - document.size().height()) / 2;
    const double shown = visibleWidth();
    painter.save();
    painter.translate(0, top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, shown, document.size().height());
    painter.setClipRect(context.clip);
    document.documentLayout()->draw(&painter, context);
    // Drops the shift and the clip, which ends at the last whole character and would otherwise cut
    // off the ellipsis.
    painter.restore();
    if (elided()) {
        painter.setFont(final_.font);
        painter.setPen(final_.ink);
        painter.drawText(QRectF(shown, 0, width() - shown, height()), Qt::AlignLeft | Qt::AlignVCenter, ellipsis);
    }
    if (strike_ && *strike_ > 0 && !document.isEmpty()) {
        const QColor ink = final_.ink.isValid() ? final_.ink : palette().color(QPalette::PlaceholderText);
        // The line grows over the drawn text, not the label: at progress 0.5 and a text width of
        // 80 it is 40 long.
        const double length = *strike_ * textWidth();
        painter.fillRect(QRectF(0, height() / 2.0 - 0.5, length, 1), ink);
    }
}

} // namespace tf::app
