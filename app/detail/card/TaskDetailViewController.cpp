/*
 * Builds the detail pane and places its parts by hand in one card: a scrolled body, a header
 * floating over it, a comment bar at the bottom and overlays just above that bar. The constructor
 * builds and wires the parts once. After that a resize runs relayout(), whose steps read geometry
 * set by the steps before them. The body reports its own layouts through onLayout, which brings
 * the page, the comments fold and the latest-comment bubble up to date. Sizes that depend on text,
 * such as titleHeight_ and commentWellHeight_, are kept in members that the placing methods read.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/ClickWatch.h"
#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/DropView.h"
#include "app/detail/card/FadeView.h"
#include "app/detail/card/FlippedStackView.h"
#include "app/detail/previews/ItemPreview.h"
#include "app/detail/related/RelatedView.h"
#include "app/detail/thread/LatestCommentBubble.h"
#include "app/page/PageEditor.h"
#include "app/shell/AppModel.h"
#include "app/views/controls/CardView.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/Hairline.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/ChipButton.h"
#include "kit/desktop/Symbols.h"
#include "kit/drawing/ScrollBarStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace tf::app {

using namespace detail;

namespace {

// The button shows only a symbol, so its name serves both as tooltip and for assistive tools.
// Without a focus policy, a click leaves the keyboard focus where it was.
void makeCircle(GlassButton* button, const QString& symbol, const QString& name)
{
    button->setCircle(true);
    button->setCornerRadius(10);
    button->setIcon(kit::Symbols::icon(symbol));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setFocusPolicy(Qt::NoFocus);
}

} // namespace

bool hasSendableText(const QString& text)
{
    // Only the space and the tab count as blank. An empty text gives false; any other character, a
    // line break included, gives true.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c != QLatin1Char(' ') && c != QLatin1Char('\t'); });
}

// card_ takes root_ as its parent, so root_ has to be declared before it: members are initialised
// in the order of their declaration, not of this list.
TaskDetailViewController::TaskDetailViewController(AppModel& model, bool fillsWindow, QWidget* parent)
    : QWidget(parent), model_(&model), fillsWindow_(fillsWindow), root_(new DropView(this)),
      card_(new CardView(root_))
{
    setObjectName(QStringLiteral("TaskDetailViewController"));
    setAccessibleName(tr("To-do detail"));
    // Widgets with the same parent stack in the order they are made, later ones on top. The body
    // therefore comes first, then the header that floats over it, then the overlays and the
    // comment bar.
    buildBody();
    buildHeader();
    buildOverlays();
    buildCommentBar();
    star_ = new HoverImageButton(card_);
    star_->setFocusPolicy(Qt::NoFocus);
    mentionBar_ = new QWidget(card_);
    auto* mentions = new QHBoxLayout(mentionBar_);
    mentions->setContentsMargins(0, 0, 0, 0);
    mentions->setSpacing(6);
    mentionBar_->hide();
    // The callback holds a QPointer and not `this`, so a drop that comes once the pane is gone is
    // refused.
    root_->onDrop = [pane = QPointer(this)](const QMimeData& data) { return pane && pane->acceptDrop(data); };
    wireActions();
    observe();
    watchWriting();
    // Called by hand once every widget above exists and is wired.
    selectionChanged();
}

TaskDetailViewController::~TaskDetailViewController()
{
    // A closing window saves what is typed on the page.
    closePageEditor();
    // The widget's own teardown moves the focus; nothing of this class may
    // hear of it.
    disconnect(focusWatch_);
    titleField_->disconnect(this);
    commentField_->disconnect(this);
    // disconnect() ends signals only; the event filter is a separate tie and has to be taken off
    // by itself.
    commentField_->removeEventFilter(this);
    delete clickWatch_;
}

void TaskDetailViewController::buildBody()
{
    scroll_ = new QScrollArea(card_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar starts under the floating header: the pane draws its own.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area fits the content to its viewport, within the fixed width that sizeContent() sets.
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    content_ = new FlippedStackView;
    content_->setObjectName(QStringLiteral("detailBody"));
    content_->setMargins(QMargins(11, 0, 11, 8));
    // An empty view as high as the header. It lets the body pass beneath the floating header when
    // scrolled and yet start below it; placeHeader() keeps its height up to date.
    headerRoom_ = new QWidget;
    itemPreview_ = new ItemPreview;
    itemPreview_->hide();
    relatedView_ = new RelatedView(*model_);
    pageHost_ = new QWidget;
    pageHost_->setObjectName(QStringLiteral("pageHost"));
    // The host takes no room in the body until a height is set for it.
    pageHost_->setFixedHeight(0);
    commentsFold_ = new QWidget;
    commentsFold_->setFixedHeight(0);
    commentsBox_ = new QWidget;
    commentsBox_->setObjectName(QStringLiteral("commentsBox"));
    commentsRule_ = new Hairline(commentsBox_);
    commentsStack_ = makeCommentsStack();
    // The filter sees the box's resizes, which is what runs placeThread().
    commentsBox_->installEventFilter(this);
    commentsBox_->hide();
    content_->addArrangedView(headerRoom_);
    content_->addArrangedView(itemPreview_, 10);
    content_->addArrangedView(relatedView_, 8);
    content_->addArrangedView(pageHost_, 24);
    content_->addArrangedView(commentsFold_);
    content_->addArrangedView(commentsBox_);
    // The page is placed first, then the fold and the bubble are brought up to date with the
    // sections where they now lie.
    content_->onLayout = [pane = QPointer(this)] {
        if (pane) {
            pane->placeBodySections();
            pane->updateCommentsFold();
            pane->updateLatestBubble();
        }
    };
    // setWidget() turns the content's background fill on, so switching it off has to come after
    // this call.
    scroll_->setWidget(content_);
    // The card's fill shows through the body.
    content_->setAutoFillBackground(false);
    scrollBar_ = new QScrollBar(Qt::Vertical, card_);
    scrollBar_->setObjectName(QStringLiteral("detailScrollBar"));
    scrollBar_->setStyle(kit::ScrollBarStyle::shared());
    QScrollBar* inner = scroll_->verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this] { syncScrollBar(); });
    // The two bars mirror each other: the inner value is copied out here, and the drawn bar's
    // value goes back through the connection below. setValue() emits nothing for an unchanged
    // value, so the exchange ends by itself.
    connect(inner, &QScrollBar::valueChanged, this, [this](int value) {
        scrollBar_->setValue(value);
        updateLatestBubble();
    });
    connect(scrollBar_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    // Takes over the range the inner bar already has, since rangeChanged is heard only from here
    // on.
    syncScrollBar();
}

void TaskDetailViewController::buildHeader()
{
    header_ = new DetailHeaderView(card_);
    check_ = new ThemeCheckbox(header_, MotionContext{&model_->clock(), {}});
    check_->setSide(20);
    check_->setAccessibleName(tr("Completed"));
    titleField_ = new DetailTitleField(header_);
    titleField_->setAccessibleName(tr("Title"));
    // The pane keeps the title's height in titleHeight_, and placeHeader() applies it.
    titleField_->letOwnerSizeHeight();
    titleField_->viewport()->setAutoFillBackground(false);
    titleField_->onTag = [pane = QPointer(this)](const QString& tag) {
        if (pane && pane->model_) {
            emit pane->model_->searchFor(tag);
        }
    };
    connect(titleField_->document(), &QTextDocument::contentsChanged, this, [this] {
        // contentsChanged also comes when code sets the title; the height follows it from here
        // only during editing.
        if (titleField_->isEditing()) {
            fitTitleHeight(true);
        }
    });
    chipsRow_ = new QWidget(header_);
    auto* chips = new QHBoxLayout(chipsRow_);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    whenChip_ = new ChipButton(QStringLiteral("calendar"), chipsRow_);
    whoChip_ = new ChipButton(QStringLiteral("person"), chipsRow_);
    connect(whenChip_, &QAbstractButton::clicked, this, [this] { showDuePopover(whenChip_); });
    chips->addWidget(whenChip_);
    chips->addWidget(whoChip_);
    // The stretch takes up the spare width, so the chips stay together at the left.
    chips->addStretch(1);
}

void TaskDetailViewController::buildOverlays()
{
    // Made before the bubble, so it lies beneath it.
    bubbleFade_ = new FadeView(card_);
    bubbleFade_->hide();
    latestBubble_ = new LatestCommentBubble(*model_, card_);
    latestBubble_->setFade(bubbleFade_);
    latestBubble_->hide();
    latestBubble_->onClick = [pane = QPointer(this)] {
        if (pane) {
            pane->scrollToComments();
        }
    };
}

void TaskDetailViewController::buildCommentBar()
{
    commentRow_ = new QWidget(card_);
    commentRow_->setObjectName(QStringLiteral("commentRow"));
    plusButton_ = new GlassButton(commentRow_);
    makeCircle(plusButton_, QStringLiteral("plus"), tr("Add to this to-do"));
    optionsButton_ = new GlassButton(commentRow_);
    makeCircle(optionsButton_, QStringLiteral("ellipsis"), tr("To-do options"));
    commentWell_ = new FieldWell(commentRow_);
    commentWell_->setRadius(10);
    commentWell_->setInset(0);
    commentField_ = new QTextEdit(commentWell_);
    // Pasted text comes in without its formatting.
    commentField_->setAcceptRichText(false);
    commentField_->setFrameShape(QFrame::NoFrame);
    commentField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    commentField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    commentField_->setLineWrapMode(QTextEdit::WidgetWidth);
    commentField_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab moves the focus on and does not type a tab into the comment.
    commentField_->setTabChangesFocus(true);
    // Without the document's own margin the text starts where placeWell() puts the field.
    commentField_->document()->setDocumentMargin(0);
    commentField_->viewport()->setAutoFillBackground(false);
    commentField_->setPlaceholderText(tr("Add a comment…"));
    commentField_->setAccessibleName(tr("Comment"));
    commentField_->installEventFilter(this);
    commentWell_->setField(commentField_);
    sendComment_ = new QPushButton(tr("Send"), commentWell_);
    sendComment_->setFlat(true);
    // An auto-default button in a dialog can be pressed by Return; Send opts out of that.
    sendComment_->setAutoDefault(false);
    sendComment_->setDefault(false);
    // A click on Send leaves the focus in the comment field.
    sendComment_->setFocusPolicy(Qt::NoFocus);
    sendComment_->setEnabled(false);
    sendComment_->hide();
    micButton_ = new HoverImageButton(commentWell_);
    micButton_->setAccessibleName(tr("Dictate"));
    micButton_->setToolTip(tr("Dictate"));
    micButton_->setFocusPolicy(Qt::NoFocus);
    micButton_->hide();
    // Hovering is one of the things that updateMicButton() is told of; eventFilter() calls it for
    // focus changes.
    commentWell_->setOnHover([pane = QPointer(this)](bool hovering) {
        if (pane) {
            pane->commentHover_ = hovering;
            pane->updateMicButton();
        }
    });
    connect(commentField_, &QTextEdit::textChanged, this, &TaskDetailViewController::commentTextChanged);
    connect(sendComment_, &QPushButton::clicked, this, &TaskDetailViewController::addComment);
    connect(optionsButton_, &QAbstractButton::clicked, this, &TaskDetailViewController::optionsOrClose);
    connect(micButton_, &QAbstractButton::clicked, this, [this] { commentField_->setFocus(Qt::OtherFocusReason); });
}

void TaskDetailViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The order matters. placeScroll() and placeOverlays() read the top of the comment row, and
// placeScroll() also reads the header's bottom edge, so the bar and the header are placed before
// them. The two fits come after the placing, when the title and the comment field have the widths
// their text wraps to.
void TaskDetailViewController::relayout()
{
    root_->setGeometry(rect());
    placeCard();
    placeCommentBar();
    placeHeader();
    placeScroll();
    placeOverlays();
    fitCommentWell();
    fitTitleHeight(false);
    updateCommentsFold();
    updateLatestBubble();
}

void TaskDetailViewController::placeCard()
{
    const int margin = fillsWindow_ ? 0 : cardMargin;
    // The margin is taken off the width once and off the height twice, so the card is flush at the
    // left. With a margin of 12, a pane of 400 × 700 gives a card at 0, 12 of 388 × 676. A pane
    // smaller than its margins gives a size of zero, not a negative one.
    card_->setGeometry(QRect(0, margin, std::max(0, width() - margin), std::max(0, height() - 2 * margin)));
}

int TaskDetailViewController::headerHeight() const
{
    // titleTop is a card coordinate and the header starts one pixel inside the card, hence the 1
    // taken off. The title's height is rounded up, here and in placeHeader() alike, so that the
    // chips row fits exactly and a fraction of a pixel cuts off no text.
    return titleTop - 1 + int(std::ceil(titleHeight_)) + chipsGap + ChipButton::chipHeight + headerBelowChips;
}

void TaskDetailViewController::placeHeader()
{
    const int w = card_->width();
    header_->setGeometry(1, 1, std::max(0, w - 2), headerHeight());
    // Header coordinates are the card's moved by its one-pixel inset.
    check_->setGeometry(18 - 1, 18 - 1, 20, 20);
    // titleLeft_ and titleTop count from the card. The width is therefore worked out from the
    // card's, and only the position below loses the one-pixel inset.
    const int titleWidth = std::max(0, w - titleLeft_ - titleTrailing);
    titleField_->setGeometry(titleLeft_ - 1, titleTop - 1, titleWidth, int(std::ceil(titleHeight_)));
    // QRect::bottom() is top + height - 1, so the 1 added gives the first row below the title.
    const int chipsTop = titleField_->geometry().bottom() + 1 + chipsGap;
    chipsRow_->setGeometry(titleLeft_ - 1, chipsTop, std::max(0, w - cardMargin - titleLeft_), ChipButton::chipHeight);
    star_->setGeometry(w - starTrailing - starWidth, 0, starWidth, starHeight);
    // A title that wraps to more lines makes the header taller, and the body's first view has to
    // grow with it or the header would cover the sections below.
    if (headerRoom_->height() != header_->height()) {
        headerRoom_->setFixedHeight(header_->height());
    }
}

void TaskDetailViewController::placeScroll()
{
    const int w = card_->width();
    // The body ends 10 above the comment row, so it gets shorter as the comment well grows.
    const int bottom = commentRow_->geometry().top() - 10;
    // The area starts at 1, so with `bottom` at 600 its height is 599 and it ends at 600.
    scroll_->setGeometry(1, 1, std::max(0, w - 2), std::max(0, bottom - 1));
    const int barWidth = scrollBar_->sizeHint().width();
    const int barTop = header_->geometry().bottom() + 1;
    // The bar lies over the right edge of the scroll area and starts below the header, so the
    // header does not cover its upper end.
    scrollBar_->setGeometry(scroll_->geometry().right() + 1 - barWidth, barTop, barWidth, std::max(0, bottom - barTop));
    sizeContent();
}

void TaskDetailViewController::sizeContent()
{
    content_->setMinimumWidth(0);
    // The body is held to the viewport's width: the horizontal bar is off, so anything wider could
    // not be reached with it.
    content_->setFixedWidth(scroll_->viewport()->width());
}

void TaskDetailViewController::syncScrollBar()
{
    QScrollBar* inner = scroll_->verticalScrollBar();
    // The range goes first because setValue() clamps to it. With an old maximum of 100, a value of
    // 250 would become 100 and, through the connection, pull the body back there.
    scrollBar_->setRange(inner->minimum(), inner->maximum());
    scrollBar_->setPageStep(inner->pageStep());
    scrollBar_->setSingleStep(inner->singleStep());
    scrollBar_->setValue(inner->value());
    // A maximum of 0 means the whole body fits, and the bar is hidden.
    scrollBar_->setVisible(inner->maximum() > 0);
}

void TaskDetailViewController::placeCommentBar()
{
    const int w = card_->width();
    const int rowWidth = std::max(0, w - 2 * cardMargin);
    // The row is placed from the card's bottom, so a taller well grows upwards. The two buttons
    // are set at h - barHeight and stay at its lower edge.
    const int rowTop = card_->height() - cardMargin - commentWellHeight_;
    commentRow_->setGeometry(cardMargin, rowTop, rowWidth, commentWellHeight_);
    const int h = commentWellHeight_;
    plusButton_->setGeometry(0, h - barHeight, plusWidth_, barHeight);
    plusButton_->setVisible(plusWidth_ > 0);
    optionsButton_->setGeometry(rowWidth - barHeight, h - barHeight, barHeight, barHeight);
    // A plusWidth_ of 0 hides the plus button, and the well then starts at plusGap_.
    const int wellLeft = plusWidth_ + plusGap_;
    const int wellWidth = std::max(0, rowWidth - wellLeft - optionsGap_ - barHeight);
    commentWell_->setGeometry(wellLeft, 0, wellWidth, h);
    // Comes after the well's geometry, whose width and height it reads.
    placeWell();
}

void TaskDetailViewController::placeWell()
{
    const int w = commentWell_->width();
    const int h = commentWell_->height();
    const int micLeft = w - 6 - 28;
    // The middle of the mic button lies 18 above the well's bottom, and so does that of Send, so
    // both stay by the lower edge when the well grows.
    micButton_->setGeometry(micLeft, h - 18 - 14, 28, 28);
    const QSize send = sendComment_->sizeHint();
    sendComment_->setGeometry(micLeft - 4 - send.width(), h - 18 - send.height() / 2, send.width(), send.height());
    // The field ends before whichever control is at its right. In a well 300 wide, micLeft is 266:
    // with no control the field runs from 16 to 290, with the mic to 262, and with Send to 6 short
    // of that button.
    int fieldRight = w - 10;
    if (fieldEnd_ == FieldEnd::send) {
        fieldRight = sendComment_->geometry().left() - 6;
    } else if (fieldEnd_ == FieldEnd::mic) {
        fieldRight = micLeft - 4;
    }
    commentField_->setGeometry(16, commentFieldInset_, std::max(0, fieldRight - 16),
                               std::max(0, h - 2 * commentFieldInset_));
}

void TaskDetailViewController::placeOverlays()
{
    const int w = card_->width();
    const int rowTop = commentRow_->geometry().top();
    // The bubble ends 10 above the comment row. The fade behind it starts fadeHeight higher and
    // ends at the same lower edge.
    const int bubbleTop = rowTop - 10 - LatestCommentBubble::bubbleHeight;
    latestBubble_->setGeometry(cardMargin, bubbleTop, std::max(0, w - 2 * cardMargin), LatestCommentBubble::bubbleHeight);
    bubbleFade_->setGeometry(1, bubbleTop - FadeView::fadeHeight, std::max(0, w - 2),
                             FadeView::fadeHeight + LatestCommentBubble::bubbleHeight);
    const QSize mentions = mentionBar_->sizeHint();
    // The well's x counts within the row, so the row's own x is added to get a card coordinate.
    const int mentionLeft = commentRow_->x() + commentWell_->x();
    mentionBar_->setGeometry(mentionLeft, rowTop - 6 - mentions.height(),
                             std::min(mentions.width(), commentRow_->geometry().right() + 1 - mentionLeft),
                             mentions.height());
}

void TaskDetailViewController::placeBodySections()
{
    const int body = content_->width();
    if (!pageHost_->isHidden()) {
        const QRect host = pageHost_->geometry();
        // The stack's top and height are kept and only the sides move in by 8: a body 378 wide
        // gives a host at 8 that is 362 wide. As this runs after the body's layouts, the geometry
        // is set only when it differs.
        const QRect wanted(8, host.top(), std::max(0, body - 16), host.height());
        if (host != wanted) {
            pageHost_->setGeometry(wanted);
        }
    }
    // Done after the host has its final rectangle, since the editor fills the whole of it.
    if (pageEditor_ && pageEditor_->geometry() != pageHost_->rect()) {
        pageEditor_->setGeometry(pageHost_->rect());
    }
}

FlippedStackView* TaskDetailViewController::makeCommentsStack()
{
    auto* stack = new FlippedStackView(commentsBox_);
    // The callback keeps `stack` because commentsStack_ is set only when this method has returned.
    // It gives the stack its least height and the box that height plus threadTop. A change in the
    // box's height comes back through eventFilter() to placeThread(); once the height stays the
    // same, the round ends.
    stack->onLayout = [this, stack] {
        const int h = stack->minimumHeight();
        if (stack->height() != h) {
            stack->resize(stack->width(), h);
        }
        commentsBox_->setFixedHeight(threadTop + h);
    };
    return stack;
}

void TaskDetailViewController::placeThread()
{
    const int w = commentsBox_->width();
    commentsRule_->setGeometry(0, ruleTop, w, 1);
    // The height is asked for at the new width, because comments wrap differently when the box
    // gets narrower.
    commentsStack_->setGeometry(0, threadTop, w, commentsStack_->heightForWidth(w));
    commentsStack_->show();
}

bool TaskDetailViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == commentsBox_ && event->type() == QEvent::Resize) {
        placeThread();
    }
    if (watched == commentField_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key that handleCommentCommand() takes ends here: returning true keeps the text field
        // from handling it as well. Any other key goes on to the field.
        if (kit::offerFieldCommand(*key, [this](kit::FieldCommand c) { return handleCommentCommand(c); })) {
            event->accept();
            return true;
        }
    }
    // Focus events are only watched and still reach the field, which needs them for its caret.
    if (watched == commentField_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        updateMicButton();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tf::app
