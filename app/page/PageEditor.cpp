// The editor's views: the page text view over the page storage, the
// leftovers and the end line below it (both hidden until they have
// something to show), the placeholder over an empty page, and their hand
// layout from the heights the text needs.
#include "app/page/PageEditor.h"

#include "app/page/ClickThroughLabel.h"
#include "app/page/PageAttachment.h"
#include "app/page/PageDrop.h"
#include "app/page/PageFormatBar.h"
#include "app/page/PageTextView.h"
#include "app/page/PageWriter.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/ThemeColor.h"
#include "core/model/values/UUIDv7.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/DeferredLayout.h"
#include "kit/text/TextStorage.h"

#include <QLabel>
#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFontMetricsF>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tf::app {

PageEditor::PageEditor(AppModel& model, const QString& taskID, QWidget* parent)
    : QWidget(parent),
      model_(model),
      taskID_(taskID),
      undo_(std::make_unique<kit::UndoManager>()),
      storage_(std::make_unique<kit::TextStorage>()),
      leftoverStorage_(std::make_unique<kit::TextStorage>()),
      endStorage_(std::make_unique<kit::TextStorage>()),
      textView_(makePageTextView(*storage_)),
      leftovers_(makePageTextView(*leftoverStorage_)),
      endView_(makePageTextView(*endStorage_)),
      placeholder_(new ClickThroughLabel(tr("Write something here"), this)),
      writer_(PageWriter::of(model)),
      work_(&DeferredWork::shared())
{
    setObjectName(QStringLiteral("PageEditor"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    storage_->setUndoManager(undo_.get());
    textView_->setAccessibleName(tr("Page"));
    endView_->isEnd = true;
    endView_->setAccessibleName(tr("Write after everything"));
    leftovers_->isLeftovers = true;
    leftovers_->setReadOnly(true);
    leftovers_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    leftovers_->setAccessibleName(tr("Not on the page yet"));
    // Both stay hidden until the page lists its leftovers and its end
    // line: a child no block places stays off the page meanwhile.
    leftovers_->hide();
    endView_->hide();
    placeholder_->hide();
    connect(storage_.get(), &kit::TextStorage::edited, this,
        [this](kit::TextRange range, int, bool charactersChanged) {
            if (!restyling_)
                ++textRevision_;
            storageEdited(range, charactersChanged);
        });
    connect(textView_, &kit::TextView::selectionDidChange, this, [this] { selectionDidChange(); });
    // Written on the next turn: the end view is still inside its edit.
    connect(endStorage_.get(), &kit::TextStorage::edited, this, [this](kit::TextRange, int, bool charactersChanged) {
        if (charactersChanged && !programmatic_ && !endView_->isComposing())
            QTimer::singleShot(0, this, [this] { moveEndLineToPage(); });
    });
    connect(textView_, &PageTextView::widthChanged, this, [this] {
        fitCards();
        updateHeights();
    });
    // A long paste is laid out a slice per turn: the page grows with each.
    connect(&storage_->deferredLayout(), &kit::DeferredLayout::progressed, this, [this] {
        updateHeights();
        if (!storage_->deferredLayout().isPending() && layoutCounted_)
            std::exchange(layoutCounted_, nullptr)->finish();
    });
    connect(&storage_->deferredLayout(), &kit::DeferredLayout::aboutToShow, this,
        [this](kit::TextRange range) { restyleLines(linesAround(range, storage_->text())); });
    connect(storage_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (std::exchange(changeDue_, false))
            textDidChange();
    });
    connect(textView_, &PageTextView::focusChanged, this, [this](bool) { refreshLater(); });
    connect(&model_, &AppModel::aboutToQuit, this, [this] { saveForQuit(); });
    for (PageTextView* view : {textView_, leftovers_, endView_})
        installDrawing(*view);
    installKeys();
    // The format bar follows the page's selection and its focus.
    connect(textView_, &kit::TextView::selectionDidChange, this, [this] { updateFormatBar(); });
    connect(textView_, &PageTextView::focusChanged, this, [this] {
        if (formatBar_)
            QTimer::singleShot(0, formatBar_.data(), [bar = formatBar_] { bar->update(); });
    });
    // Another device's change, or a picture arriving, can move the selected
    // line while the selection stays.
    connect(textView_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] {
            if (formatBar_ && formatBar_->isShown())
                QTimer::singleShot(0, formatBar_.data(), [bar = formatBar_] { bar->update(); });
        });
    refresh();
}

// The views go before the storages their documents belong to.
PageEditor::~PageEditor()
{
    if (layoutCounted_)
        layoutCounted_->finish();
    delete textView_;
    delete leftovers_;
    delete endView_;
}

void PageEditor::countLayout()
{
    if (storage_->deferredLayout().isPending() && !layoutCounted_) {
        layoutCounted_ = work_;
        work_->begin();
    }
}

PageTextView* PageEditor::makePageTextView(kit::TextStorage& storage)
{
    auto* view = new PageTextView(storage, this);
    view->editor = this;
    view->setGeometry(0, 0, 300, 30);
    return view;
}

bool PageEditor::hasUnsavedText() const
{
    return dirty_ || saveTask_ || saving_ > 0;
}

void PageEditor::updateHeights()
{
    for (PageTextView* view : {textView_, leftovers_, endView_})
        view->updateOrigin();
    const int text = textView_->isHidden() ? 0 : std::max(30, viewHeight(textView_));
    const int left = leftovers_->isHidden() ? 0 : viewHeight(leftovers_);
    const int end = endView_->isHidden() ? 0 : std::max(30, viewHeight(endView_));
    const bool changed = text != textHeight_ || left != leftoverHeight_ || end != endHeight_;
    textHeight_ = text;
    leftoverHeight_ = left;
    endHeight_ = end;
    updatePlaceholder();
    layoutViews();
    if (changed) {
        updateGeometry();
        emit heightDidChange();
    }
    placeVideo();
}

// Blank: nothing written, no list, subtask or divider line, and the caret
// not in the middle of the page.
bool PageEditor::showsPlaceholder()
{
    // Written words show at once, before the lines are looked at.
    const int length = storage_->length();
    if (endView_->isHidden() && length > 0 && storage_->attributedText({length - 1, 1}).text() != QStringLiteral("\n"))
        return false;
    const QString text = storage_->text();
    // A visible character anywhere is a written word on some text line (an
    // embed's line holds its object character alone): no need to read the
    // lines of a long page.
    if (std::any_of(text.begin(), text.end(),
            [](QChar c) { return !c.isSpace() && c != QChar::ObjectReplacementCharacter; }))
        return false;
    const std::vector<Paragraph> lines = paragraphs();
    if (endView_->isHidden() ? lines.back().range.length > 0 : endStorage_->length() > 0)
        return false;
    const QWidget* focus = window() ? window()->focusWidget() : nullptr;
    if (focus == textView_ && (!endView_->isHidden() || textView_->selectedRange().location < lines.back().range.location))
        return false;
    if (const auto trailing = trailingLine(); trailing && (trailing->kind != PageBlock::Kind::text || trailing->style))
        return false;
    return std::all_of(lines.begin(), lines.end(), [&](const Paragraph& line) {
        if (line.attachment) {
            const PageBlock::Kind kind = PageAttachment::kind(*line.attachment);
            return kind == PageBlock::Kind::file || kind == PageBlock::Kind::link;
        }
        if (line.info && (line.info->kind != PageBlock::Kind::text || line.info->style))
            return false;
        return text.mid(line.range.location, line.range.length).trimmed().isEmpty();
    });
}

void PageEditor::updatePlaceholder()
{
    const bool shows = showsPlaceholder();
    placeholder_->setVisible(shows);
    if (!shows)
        return;
    PageTextView* view = endView_->isHidden() ? textView_ : endView_;
    const std::optional<ParagraphInfo> trailing = endView_->isHidden() ? trailingLine() : std::nullopt;
    const LineAttributes a = attributes(trailing.value_or(
        ParagraphInfo{UUIDv7::generate(QDateTime::currentDateTimeUtc()), PageBlock::Kind::text, std::nullopt, std::nullopt}));
    const double baseline = view->y() + nextLineBaseline(*view, a);
    const int top = int(std::lround(baseline - QFontMetricsF(placeholder_->font()).ascent()));
    placeholder_->move(10, top);
}

// Where the baseline of a "W" typed after the view's text would lie, in
// the view; the view's own text is never touched.
double PageEditor::nextLineBaseline(const PageTextView& view, const LineAttributes& attributes) const
{
    std::unique_ptr<QTextDocument> copy(view.document()->clone());
    copy->setDocumentMargin(0);
    copy->setTextWidth(view.viewport()->width() - 2 * view.document()->documentMargin());
    QTextCursor cursor(copy.get());
    cursor.movePosition(QTextCursor::End);
    if (cursor.block().length() <= 1) {
        QTextBlockFormat paragraph = cursor.blockFormat();
        paragraph.setLeftMargin(attributes.paragraph.headIndent);
        paragraph.setLineHeight(attributes.paragraph.lineHeight, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(paragraph);
    }
    QTextCharFormat glyph;
    glyph.setFont(attributes.display.font);
    cursor.insertText(QStringLiteral("W"), glyph);
    copy->documentLayout()->documentSize();
    const QTextBlock last = copy->lastBlock();
    const QTextLayout* layout = last.layout();
    if (!layout || layout->lineCount() == 0)
        return PageTextView::insetY;
    const QTextLine line = layout->lineAt(layout->lineCount() - 1);
    return view.textContainerOrigin().y() + layout->position().y() + line.y() + line.ascent();
}

int PageEditor::viewHeight(const PageTextView* view) const
{
    const double used = view->document()->size().height() - 2 * view->document()->documentMargin();
    return int(std::ceil(used + 2 * PageTextView::insetY + view->originNudge()));
}

void PageEditor::relayout()
{
    for (PageTextView* view : {textView_, leftovers_}) {
        view->document()->markContentsDirty(0, view->document()->characterCount());
        view->viewport()->update();
    }
    updateHeights();
}

void PageEditor::layoutViews()
{
    const int w = width();
    textView_->setGeometry(0, 0, w, textHeight_);
    leftovers_->setGeometry(0, textHeight_ + leftoverGap_, w, leftoverHeight_);
    endView_->setGeometry(0, textHeight_ + leftoverGap_ + leftoverHeight_, w, endHeight_);
    const int label = std::max(0, w - 22);
    placeholder_->setGeometry(10, placeholder_->y(), label, placeholder_->heightForWidth(label));
}

int PageEditor::heightForWidth(int) const
{
    return std::max(emptyHeight, textHeight_ + leftoverGap_ + leftoverHeight_ + endHeight_);
}

QSize PageEditor::sizeHint() const
{
    return {0, heightForWidth(width())};
}

void PageEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
    if (event->size().width() != event->oldSize().width())
        updateHeights();
}

void PageEditor::focusAtEnd()
{
    PageTextView* view = endView_->isHidden() ? textView_ : endView_;
    view->show();
    view->setFocus(Qt::OtherFocusReason);
    view->setSelectedRange({view->storage().length(), 0});
    view->ensureCursorVisible();
}

bool PageEditor::drop(const QMimeData& data)
{
    return PageDrop::drop(data, *this, std::nullopt);
}

} // namespace tf::app
