/*
 * Collects a keyed snapshot of the pane's layout, text and theming: the card, title, comment bar,
 * body, comment thread, bubble, related rows and page. layoutFacts() lays the pane out and then
 * passes one list through the add helpers, which read the pane through its accessors and append to
 * that list. Rectangles become lists of numbers in card coordinates. Hidden views are mostly
 * reported as an empty list, an empty string or -1 so that the key stays present, while the page's
 * detailed facts are left out when the page is not in a window.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/DetailText.h"
#include "app/detail/card/DropView.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/FadeView.h"
#include "app/detail/card/FlippedStackView.h"
#include "app/detail/card/LayoutProbes.h"
#include "app/detail/card/PageProbes.h"
#include "app/detail/previews/ItemPreview.h"
#include "app/detail/related/RelatedView.h"
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/CommentView.h"
#include "app/detail/thread/LatestCommentBubble.h"
#include "app/detail/thread/MetaLineLabel.h"
#include "app/page/PageAttachment.h"
#include "app/page/PageLayoutManager.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "app/views/Hashtags.h"
#include "app/views/controls/CardView.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/Hairline.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/ChipButton.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace tf::app {

namespace probes = detail::probes;
using Facts = TaskDetailViewController::LayoutFacts;

namespace {

// Returns a QVariantList and not a QVariant, which matters to callers: streaming the result into
// another QVariantList appends the numbers one by one, and wrapping it in QVariant() first adds
// them as a single nested list.
QVariantList numbers(const auto& values)
{
    QVariantList list;
    for (const double value : values) {
        list << value;
    }
    return list;
}

// The QVariant return type makes `list << rect(...)` add one nested rectangle instead of four
// loose numbers. Visibility is not looked at here, so a hidden view still yields its last
// geometry.
QVariant rect(const QWidget& view, const QWidget& card)
{
    return numbers(probes::cardRect(view, card));
}

// The card rectangle, or an empty list while the view or an ancestor is
// hidden.
QVariant rectUnlessHidden(const QWidget& view, const QWidget& card)
{
    return probes::hiddenInTree(view) ? QVariantList() : rect(view, card);
}

// Hidden views are dropped without a placeholder, so an index in the result need not match the
// index in `views`.
QVariantList rects(const auto& views, const QWidget& card)
{
    QVariantList list;
    for (const QWidget* view : views) {
        if (!probes::hiddenInTree(*view)) {
            list << rect(*view, card);
        }
    }
    return list;
}

// QFont reports -1 as the pixel size of a font that was set in points, and the point size is used
// then. The result therefore carries no unit of its own.
double fontSize(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

// Looks at the first character of each hashtag only, and is true for a title without hashtags.
bool tagsInTheme(const detail::DetailTitleField& title, const Palette& palette)
{
    for (const TagRange& tag : hashtagRanges(title.toPlainText())) {
        if (!probes::isThemedLink(tag.start, *title.document(), palette)) {
            return false;
        }
    }
    return true;
}

void addCard(Facts& facts, const TaskDetailViewController& pane)
{
    const CardView& card = *pane.card();
    const QRect frame = card.geometry();
    const QRect root = pane.root()->rect();
    // The card measured against itself, so the width and height are what this fact tells.
    facts.emplace_back(QStringLiteral("card"), rect(card, card));
    facts.emplace_back(QStringLiteral("card_radius"), card.radius());
    facts.emplace_back(QStringLiteral("card_shadow"), card.shadowed());
    facts.emplace_back(QStringLiteral("card_border"), card.border().alpha() > 0);
    // The order is left, right, bottom, top. With a root of 400 by 600 and a card of 384 by 580 at
    // (10, 12), the values are 10, 400 - 10 - 384 = 6, 600 - 12 - 580 = 8, and 12. geometry() is
    // relative to the card's parent, so the sums hold as long as that parent shares the root's
    // origin.
    facts.emplace_back(QStringLiteral("pane_inset"),
                       numbers(std::array<double, 4>{double(frame.x()), double(root.width() - frame.x() - frame.width()),
                                                     double(root.height() - frame.y() - frame.height()),
                                                     double(frame.y())}));
}

void addTitle(Facts& facts, const TaskDetailViewController& pane, const Palette& palette)
{
    const detail::DetailTitleField& title = *pane.titleField();
    const std::optional<detail::TextLook>& typing = detail::titleTypingAttributes();
    // 0 stands for no line height, whether the typing attributes are absent or merely lack one.
    const double lineHeight = typing && typing->lineHeight ? *typing->lineHeight : 0;
    facts.emplace_back(QStringLiteral("title"), rect(title, *pane.card()));
    facts.emplace_back(QStringLiteral("title_font"), numbers(std::array<double, 2>{fontSize(title.font()), lineHeight}));
    facts.emplace_back(QStringLiteral("title_bold"), title.font().bold());
    const ThemeCheckbox& check = *pane.check();
    QVariantList checkbox;
    if (!probes::hiddenInTree(check)) {
        // Streaming numbers() flattens it, so a shown checkbox gives five values in one list: the
        // side, then x, y, width and height. A hidden one leaves the list empty.
        checkbox << check.side() << numbers(probes::cardRect(check, *pane.card()));
    }
    facts.emplace_back(QStringLiteral("checkbox"), checkbox);
    // Scales with the side: a side of 24 gives 7 and a side of 48 gives 14. It is computed here
    // and not read from the checkbox, so a change to how the box is drawn does not show up in it.
    facts.emplace_back(QStringLiteral("checkbox_radius"), check.side() * 7 / 24);
    facts.emplace_back(QStringLiteral("star"), rect(*pane.star(), *pane.card()));
    facts.emplace_back(QStringLiteral("star_starred"), pane.task() && pane.task()->starred);
    const QWidget& chips = *pane.chipsRow();
    facts.emplace_back(QStringLiteral("pills"), rect(chips, *pane.card()));
    // The chips row must have a layout by now, because its spacing is read without a test.
    facts.emplace_back(QStringLiteral("pills_gap"), double(chips.layout()->spacing()));
    facts.emplace_back(QStringLiteral("pill_count"), int(probes::layoutViews(chips).size()));
    facts.emplace_back(QStringLiteral("title_tag_targets"), int(title.tagTargets().size()));
    facts.emplace_back(QStringLiteral("title_tags_in_theme"), tagsInTheme(title, palette));
    facts.emplace_back(QStringLiteral("pill_when"), rect(*pane.whenChip(), *pane.card()));
    facts.emplace_back(QStringLiteral("pill_who"), rect(*pane.whoChip(), *pane.card()));
    facts.emplace_back(QStringLiteral("header"), rect(*pane.header(), *pane.card()));
}

// -1 marks a button that has no corner radius set, which keeps it apart from a radius of 0.
double radiusOf(const GlassButton& button)
{
    return button.cornerRadius().value_or(-1);
}

QStringList mentionTitles(const QWidget& bar)
{
    QStringList titles;
    // isHidden() covers the bar's own state alone; a bar inside a hidden parent still lists its
    // buttons.
    if (bar.isHidden()) {
        return titles;
    }
    for (const QWidget* view : probes::layoutViews(bar)) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(view)) {
            titles << button->text();
        }
    }
    return titles;
}

void addCommentBar(Facts& facts, const TaskDetailViewController& pane, const Palette& palette)
{
    const QWidget& card = *pane.card();
    facts.emplace_back(QStringLiteral("scroll"), rect(*pane.scroll(), card));
    facts.emplace_back(QStringLiteral("controls"), rect(*pane.commentRow(), card));
    facts.emplace_back(QStringLiteral("plus"), rect(*pane.plusButton(), card));
    facts.emplace_back(QStringLiteral("field"), rect(*pane.commentWell(), card));
    facts.emplace_back(QStringLiteral("options"), rect(*pane.optionsButton(), card));
    facts.emplace_back(QStringLiteral("mentions"), mentionTitles(*pane.mentionBar()));
    const QTextEdit& field = *pane.commentField();
    facts.emplace_back(QStringLiteral("comment_text"), field.toPlainText());
    facts.emplace_back(QStringLiteral("controls_radius"),
                       numbers(std::array<double, 3>{radiusOf(*pane.plusButton()), pane.commentWell()->radius(),
                                                     radiusOf(*pane.optionsButton())}));
    // An empty placeholder counts as false even if its colour matches, since there would be no
    // text to see in that colour.
    facts.emplace_back(QStringLiteral("placeholder_is_action"),
                       !field.placeholderText().isEmpty() &&
                           field.palette().color(QPalette::PlaceholderText) == themeColor(palette.colors.detailActions));
}

void addBody(Facts& facts, const TaskDetailViewController& pane)
{
    const QWidget& card = *pane.card();
    const detail::ItemPreview& preview = *pane.itemPreview();
    const bool previewHidden = probes::hiddenInTree(preview);
    // Visibility is tested on the whole preview, but the rectangle is that of the box inside it.
    facts.emplace_back(QStringLiteral("preview"), previewHidden ? QVariantList() : rect(*preview.box(), card));
    // The meta label's own flag is enough here, because a hidden preview has already been ruled
    // out by the first test.
    facts.emplace_back(QStringLiteral("preview_meta"),
                       previewHidden || preview.meta()->isHidden() ? QString() : preview.meta()->text());
    facts.emplace_back(QStringLiteral("related"), rects(pane.relatedView()->rows(), card));
    // Present as soon as an editor exists, even if it is not in a window; the finer page facts in
    // addPage() need the window as well.
    facts.emplace_back(QStringLiteral("page"), pane.pageEditor() ? rect(*pane.pageEditor(), card) : QVariantList());
}

QVariantList commentLinks(const std::vector<detail::CommentView*>& views, const Palette& palette)
{
    QVariantList links;
    for (const detail::CommentView* view : views) {
        // One comment can add several entries or none, so the links form a flat list in comment
        // order that does not say which comment a link came from.
        for (const probes::LinkRun& run : probes::linkRuns(*view->text().document(), palette)) {
            links << QVariantMap{{QStringLiteral("text"), run.text},
                                 {QStringLiteral("url"), run.url.toString(QUrl::FullyEncoded)},
                                 {QStringLiteral("themed"), run.themed}};
        }
    }
    return links;
}

void addThread(Facts& facts, const TaskDetailViewController& pane, const Palette& palette)
{
    const QWidget& card = *pane.card();
    const std::vector<QWidget*>& stack = pane.commentsStack()->arrangedViews();
    const std::vector<detail::CommentView*> views = pane.commentViews();
    QStringList metas;
    QStringList texts;
    // Takes in the comment views whether hidden or not, while the "comments" rectangles skip
    // hidden views and come from the stack, so the lists can differ in length.
    for (const detail::CommentView* view : views) {
        metas << view->meta().text();
        texts << view->text().toPlainText();
    }
    facts.emplace_back(QStringLiteral("comments"), rects(stack, card));
    facts.emplace_back(QStringLiteral("comment_meta"), metas);
    facts.emplace_back(QStringLiteral("comment_texts"), texts);
    facts.emplace_back(QStringLiteral("comment_links"), commentLinks(views, palette));
    // The box around the thread decides whether the rule counts as shown; the rule's own state is
    // not asked.
    facts.emplace_back(QStringLiteral("comments_rule"), probes::hiddenInTree(*pane.commentsBox())
                                                            ? QVariantList()
                                                            : rect(*pane.commentsRule(), card));
    facts.emplace_back(QStringLiteral("comments_out_of_view"), pane.commentsOutOfView());
    // The last arranged view is taken as the newest. back() on an empty stack is undefined, hence
    // the test before it.
    facts.emplace_back(QStringLiteral("newest_comment_in_view"),
                       stack.empty() ? QVariantList()
                                     : numbers(probes::visibleOffsets(*stack.back(), *pane.scroll(), *pane.header())));
}

void addBubble(Facts& facts, const TaskDetailViewController& pane)
{
    const QWidget& card = *pane.card();
    const detail::LatestCommentBubble& bubble = *pane.latestBubble();
    const bool hidden = probes::hiddenInTree(bubble);
    facts.emplace_back(QStringLiteral("bubble"), rectUnlessHidden(bubble, card));
    facts.emplace_back(QStringLiteral("bubble_text"), hidden ? QString() : bubble.line());
    facts.emplace_back(QStringLiteral("bubble_fade"), rectUnlessHidden(*pane.bubbleFade(), card));
    // The count box can be hidden while the bubble is shown, so both are tested before its
    // rectangle is taken.
    facts.emplace_back(QStringLiteral("bubble_count"),
                       hidden || bubble.countBox().isHidden() ? QVariantList() : rect(bubble.countBox(), card));
    const QScrollBar& scroller = *pane.scrollBar();
    // -1 means that the scroll bar is hidden. Index 1 of a card rectangle is its y.
    facts.emplace_back(QStringLiteral("scroller_top"),
                       scroller.isHidden() ? QVariant(-1) : QVariant(probes::cardRect(scroller, card)[1]));
    const probes::CardRect header = probes::cardRect(*pane.header(), card);
    // y plus height: a header at y 12 that is 40 high ends at 52.
    facts.emplace_back(QStringLiteral("header_bottom"), header[1] + header[3]);
}

void addRelated(Facts& facts, const TaskDetailViewController& pane)
{
    const QWidget& card = *pane.card();
    QVariantList marks;
    QVariantList titles;
    QVariantList sizes;
    for (const QWidget* row : pane.relatedView()->rows()) {
        // Rows without a box layout are passed over, though the "related" fact in addBody() does
        // include them when they are shown.
        if (probes::hiddenInTree(*row) || !qobject_cast<const QBoxLayout*>(row->layout())) {
            continue;
        }
        const std::vector<QWidget*> views = probes::layoutViews(*row);
        if (!views.empty()) {
            marks << rect(*views[0], card);
        }
        // A row's first view is its mark and its second carries the title. Each list grows on its
        // own condition, so a row with a single view adds a mark but no title, and equal indexes
        // in the lists can then belong to different rows.
        if (views.size() >= 2) {
            titles << QVariant(numbers(probes::buttonTitleRect(*views[1], card)));
        }
        if (const std::optional<QFont> font = probes::secondViewFont(views)) {
            sizes << fontSize(*font);
        }
    }
    facts.emplace_back(QStringLiteral("related_marks"), marks);
    facts.emplace_back(QStringLiteral("related_titles"), titles);
    facts.emplace_back(QStringLiteral("related_title_size"), sizes);
}

QVariant pageRect(const PageTextView& view, const QRectF& rect, const QWidget& card)
{
    return numbers(probes::pageRect(view, view.textContainerOrigin(), rect, card));
}

// One rectangle for each subtask line that has laid-out lines. A line for which linesRect() finds
// nothing is skipped, so there can be fewer rectangles than subtasks.
QVariantList pageSubtasks(PageEditor& page, const QWidget& card)
{
    const PageTextView& view = *page.textView();
    const QFont font = page.palette().font(14, QFont::Normal);
    QVariantList rows;
    for (const probes::SubtaskLine& line : probes::subtaskLines(page)) {
        const kit::TextRange range = line.paragraph.range;
        if (const std::optional<QRectF> lines = PageLayoutManager::linesRect(view, range, range.location, font)) {
            rows << pageRect(view, *lines, card);
        }
    }
    return rows;
}

QVariantList pageBlocks(const PageEditor& page, const QWidget& card)
{
    const PageTextView& view = *page.textView();
    const kit::TextStorage& text = page.storage();
    QVariantList blocks;
    for (const auto& [position, attachment] : text.attachments({0, text.length()})) {
        // is() has to come before kind(), which dereferences the attachment. Anything that is not
        // a page attachment is classed as text and so falls through the filter below.
        const PageBlock::Kind kind = PageAttachment::is(attachment) ? PageAttachment::kind(*attachment)
                                                                    : PageBlock::Kind::text;
        if (kind == PageBlock::Kind::file || kind == PageBlock::Kind::link) {
            // Character rectangles are placed against the viewport with a zero origin, unlike the
            // subtask lines, which are offset by the text container's origin. The QVariant wrapper
            // keeps each block a nested list.
            blocks << QVariant(numbers(probes::pageRect(*view.viewport(), {}, view.characterRect(position), card)));
        }
    }
    return blocks;
}

// Sends an empty rectangle through the same mapping as the real ones and keeps its x, so single
// positions and rectangles agree.
double pageX(const PageTextView& view, double x, const QWidget& card)
{
    return probes::pageRect(view, view.textContainerOrigin(), QRectF(x, 0, 0, 0), card)[0];
}

void addPage(Facts& facts, PageEditor& page, const QWidget& card)
{
    const PageTextView& view = *page.textView();
    facts.emplace_back(QStringLiteral("page_subtasks"), pageSubtasks(page, card));
    facts.emplace_back(QStringLiteral("page_blocks"), pageBlocks(page, card));
    // These x values are in text container coordinates. axisFacts() uses 16 and writingFacts()
    // uses 7 for the same places, so a change to either number has to be made there too.
    facts.emplace_back(QStringLiteral("page_mark_centre"), pageX(view, 16, card));
    facts.emplace_back(QStringLiteral("page_row_text"), pageX(view, 38, card));
    facts.emplace_back(QStringLiteral("page_writing"), pageX(view, 7, card));
    facts.emplace_back(QStringLiteral("page_view"), numbers(probes::visibleRect(view, card)));
}

} // namespace

// Needs a model to be set, because the palette is read from it without a test. The helpers append
// without looking for an existing key, so a new fact needs a name that no other helper uses.
TaskDetailViewController::LayoutFacts TaskDetailViewController::layoutFacts()
{
    relayout();
    const Palette& palette = model_->palette();
    LayoutFacts facts;
    addCard(facts, *this);
    addTitle(facts, *this, palette);
    addCommentBar(facts, *this, palette);
    addBody(facts, *this);
    addThread(facts, *this, palette);
    addBubble(facts, *this);
    addRelated(facts, *this);
    // Also guards the dereference below, as there may be no editor.
    if (probes::pageInWindow(pageEditor_)) {
        addPage(facts, *pageEditor_, *card_);
    }
    return facts;
}

} // namespace tf::app
