/*
 * Turns the page's selection into a placed and up-to-date bar, or hides it. update() is the
 * centre: it asks selectionTarget() for a usable range, builds the panel if needed, sets the
 * buttons, places the panel and starts watching for scrolling and resizing, which call update()
 * again while the bar is shown. Clicks go to the editor, and the button states are read back from
 * the text. The window owns the panel, so a QPointer holds it, and the raw button pointers are
 * good only while it lives.
 */
#include "app/page/PageFormatBar.h"

#include "app/page/PageEditor.h"
#include "app/page/PageFormatPanel.h"
#include "app/page/PageTextView.h"
#include "app/shell/Palette.h"
#include "kit/actions/UndoManager.h"
#include "kit/desktop/Symbols.h"
#include "kit/text/TextStorage.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace tf::app {

namespace {

constexpr int buttonWidth = 28;
constexpr int fontSize = 13;

struct MarkButton {
    PageMark::Name mark;
    const char* title;
    // English source text, marked for translation in the context that tr() uses in PageFormatBar;
    // it becomes the tooltip and the accessible name. The title letter is not translated.
    const char* label;
};

// The bar has no button for the code mark.
const MarkButton markTable[] = {
    {PageMark::Name::bold, "B", QT_TRANSLATE_NOOP("tf::app::PageFormatBar", "Bold")},
    {PageMark::Name::italic, "I", QT_TRANSLATE_NOOP("tf::app::PageFormatBar", "Italic")},
    {PageMark::Name::underline, "U", QT_TRANSLATE_NOOP("tf::app::PageFormatBar", "Underline")},
};

// Each letter wears its own mark: a bold B, an italic I, an underlined U.
QFont titleFont(PageMark::Name mark)
{
    QFont font;
    font.setPixelSize(fontSize);
    font.setBold(mark == PageMark::Name::bold);
    font.setItalic(mark == PageMark::Name::italic);
    font.setUnderline(mark == PageMark::Name::underline);
    return font;
}

// The first scroll area holding the editor: the detail pane.
QAbstractScrollArea* scrollAreaOf(QWidget* widget)
{
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
            return area;
    return nullptr;
}

} // namespace

PageFormatBar::PageFormatBar(PageEditor& editor) : QObject(&editor), editor_(&editor) {}

// The panel belongs to the window, which may outlive the editor.
PageFormatBar::~PageFormatBar()
{
    // The pointer is null, and the delete does nothing, if the window was destroyed first and took
    // the panel along.
    delete panel_.data();
}

QWidget* PageFormatBar::panel() const
{
    return panel_;
}

// The drawn part without its shadow. The panel is a child of the window, so adding its position
// gives window coordinates.
QRectF PageFormatBar::panelRect() const
{
    if (!panel_)
        return {};
    return QRectF(panel_->panelRect().translated(panel_->pos()));
}

// The range the bar can act on, or nothing. The page view must be the focus widget of a window
// around it and must not be in the middle of composing a word.
std::optional<kit::TextRange> PageFormatBar::selectionTarget() const
{
    if (!editor_)
        return std::nullopt;
    PageTextView* view = editor_->textView();
    QWidget* window = view->window();
    if (!window || window == view || window->focusWidget() != view || view->isComposing())
        return std::nullopt;
    const kit::TextRange selection = view->selectedRange();
    // The end is checked before the storage is read below, so a range past the text's end never
    // reaches attributedText().
    if (selection.length == 0 || selection.end() > editor_->storage().length())
        return std::nullopt;
    // A selection can hold no page text at all, such as a subtask's title or an embed with a line
    // break; marks have nothing to act on there.
    if (PageEditor::textPieces(editor_->storage().attributedText(selection)).empty())
        return std::nullopt;
    return selection;
}

// The order matters: refreshStates() and place() need the panel that makePanel() leaves behind,
// and placing comes before showing so that the bar does not flash at its former spot.
void PageFormatBar::update()
{
    const std::optional<kit::TextRange> selection = selectionTarget();
    if (!selection) {
        hide();
        return;
    }
    PageTextView* view = editor_->textView();
    QWidget* window = view->window();
    makePanel(*window);
    refreshStates(*selection);
    place(firstLineRect(*view, *selection), *window);
    if (!shown_) {
        panel_->show();
        panel_->raise();
        shown_ = true;
    }
    watchScrolling();
}

void PageFormatBar::hide()
{
    if (!shown_)
        return;
    if (panel_)
        panel_->hide();
    shown_ = false;
}

void PageFormatBar::makePanel(QWidget& window)
{
    if (panel_ && panel_->parentWidget() == &window)
        return;
    if (panel_) {
        // The page moved to another window: the panel goes with it.
        panel_->setParent(&window);
        // Qt hides a widget when its parent changes, so update() has to show and raise it again.
        shown_ = false;
        return;
    }
    // A window that closed took the panel and its buttons along.
    markButtons_.clear();
    // update() shows the panel only while this is false; left true from a panel that is gone, it
    // would keep the new one invisible.
    shown_ = false;
    panel_ = new PageFormatPanel(&window);
    // Hidden explicitly, because a child widget otherwise appears together with its window.
    // pressMark() can make the panel without showing it.
    panel_->hide();
    auto* row = new QHBoxLayout(panel_);
    const QMargins shadow = PageFormatPanel::shadowMargins();
    // The layout covers the whole widget, shadow included, so the shadow's margins are added to
    // keep the buttons within the drawn part.
    row->setContentsMargins(shadow.left() + 4, shadow.top() + 3, shadow.right() + 4, shadow.bottom() + 3);
    row->setSpacing(2);
    for (std::size_t tag = 0; tag < std::size(markTable); ++tag) {
        const MarkButton& entry = markTable[tag];
        QToolButton* button = makeButton(QString::fromLatin1(entry.title), tr(entry.label));
        button->setFont(titleFont(entry.mark));
        button->setCheckable(true);
        // clicked, unlike toggled, is not emitted by setChecked(), so refreshStates() can set the
        // buttons without changing the text. The buttons are stored in table order, which makes
        // `tag` an index into markButtons_ too.
        connect(button, &QToolButton::clicked, this, [this, tag] { markClicked(tag); });
        markButtons_.emplace_back(entry.mark, button);
        row->addWidget(button);
    }
    styleButton_ = makeButton(QString(QChar(0x00B6)), tr("Style"));
    QFont font;
    font.setPixelSize(fontSize);
    styleButton_->setFont(font);
    connect(styleButton_, &QToolButton::clicked, this, [this] { styleClicked(); });
    row->addWidget(styleButton_);
    panel_->setDark(editor_ && editor_->palette().colors.dark);
    panel_->adjustSize();
}

QToolButton* PageFormatBar::makeButton(const QString& title, const QString& label)
{
    auto* button = new QToolButton(panel_);
    button->setText(title);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setFixedSize(buttonWidth, 24);
    return button;
}

void PageFormatBar::refreshStates(kit::TextRange selection)
{
    const kit::AttributedText selected = editor_->storage().attributedText(selection);
    for (const auto& [mark, button] : markButtons_)
        button->setChecked(PageEditor::isMarkOn(mark, selected));
    panel_->setDark(editor_->palette().colors.dark);
}

// The selected part of the first line the selection touches, in the
// window's coordinates.
QRectF PageFormatBar::firstLineRect(const PageTextView& view, kit::TextRange selection) const
{
    const QTextBlock block = view.document()->findBlock(selection.location);
    const QTextLayout* layout = block.layout();
    // No lines yet means the block has not been laid out, and there is nothing to measure.
    if (!layout || layout->lineCount() == 0)
        return {};
    // Line positions count from the block's start. With a block at 8 and the selection {14, 3},
    // start is 6 and the end is 9, cut short where the line ends.
    const int start = selection.location - block.position();
    QTextLine line = layout->lineForTextPosition(start);
    if (!line.isValid())
        line = layout->lineAt(layout->lineCount() - 1);
    const int end = std::min(selection.end() - block.position(), line.textStart() + line.textLength());
    const double left = line.cursorToX(start);
    // The right edge is never left of the left one, so the width cannot be negative.
    const double right = std::max(left, line.cursorToX(std::max(start, end)));
    // Layout positions are the document's; taking off the scroll offsets gives the viewport's, and
    // the viewport's corner in the window does the rest.
    const QPointF scrolled(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    const QPointF origin = layout->position() - scrolled + QPointF(left, line.y());
    const QPoint inWindow = view.viewport()->mapTo(view.window(), QPoint(0, 0));
    return QRectF(origin + QPointF(inWindow), QSizeF(right - left, line.height()));
}

// Qt's y grows downwards: "above" is the smaller y.
void PageFormatBar::place(const QRectF& line, const QWidget& window)
{
    const QRect drawn = panel_->panelRect();
    const double w = drawn.width();
    const double h = drawn.height();
    // With a drawn height of 30, a line at 120 puts the bar at 120 - 6 - 30 = 84; a line at 20
    // would give -16, so the bar goes below.
    double y = line.top() - gap - h;
    if (y < 0)
        y = line.bottom() + gap;
    double x = line.left();
    if (x <= sideInset)
        x = sideInset;
    // The right side wins in a window narrower than the bar.
    x = std::min(x, window.width() - w - sideInset);
    // x and y are meant for the drawn part, while move() sets the corner of the widget with its
    // shadow, hence the subtraction.
    panel_->move(QPoint(int(std::lround(x)), int(std::lround(y))) - drawn.topLeft());
}

// Runs on every update() that shows the bar, but installs the filters and connections once;
// repeats would call update() several times per scroll step.
void PageFormatBar::watchScrolling()
{
    if (watching_ || !editor_)
        return;
    watching_ = true;
    editor_->window()->installEventFilter(this);
    editor_->textView()->installEventFilter(this);
    QAbstractScrollArea* area = scrollAreaOf(editor_);
    if (!area)
        return;
    const QPointer<PageFormatBar> bar(this);
    const auto follow = [bar] {
        if (bar && bar->shown_)
            bar->update();
    };
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
}

bool PageFormatBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && shown_ && editor_) {
        // After the page has laid out its lines anew at the new width.
        const QPointer<PageFormatBar> bar(this);
        QTimer::singleShot(0, this, [bar] {
            if (bar && bar->shown_)
                bar->update();
        });
    }
    return QObject::eventFilter(watched, event);
}

void PageFormatBar::markClicked(std::size_t tag)
{
    if (editor_ && tag < markButtons_.size())
        editor_->toggleMark(markButtons_[tag].first);
}

void PageFormatBar::styleClicked()
{
    // At most one style menu exists. The menu deletes itself on closing, and the QPointer is then
    // null.
    delete styleMenu_.data();
    auto* menu = new QMenu(panel_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PageEditor::TextStyle& entry : PageEditor::textStyles()) {
        QAction* item = menu->addAction(kit::Symbols::inkIcon(entry.symbol), entry.title);
        const QString title = entry.title;
        // The lambda outlives the loop's entry, so it keeps its own copy of the title.
        connect(item, &QAction::triggered, this, [this, title] { chooseStyle(title); });
    }
    styleMenu_ = menu;
    menu->popup(styleButton_->mapToGlobal(QPoint(0, styleButton_->height() + 4)));
}

void PageFormatBar::chooseStyle(const QString& title)
{
    const std::vector<PageEditor::TextStyle> styles = PageEditor::textStyles();
    const auto entry = std::find_if(styles.begin(), styles.end(), [&](const auto& style) { return style.title == title; });
    if (entry == styles.end() || !editor_)
        return;
    editor_->applyStyle(entry->style);
}

// Builds the panel if there is none, so that there is a button to click even while the bar is
// hidden. The click takes the same path as the mouse's.
void PageFormatBar::pressMark(PageMark::Name mark)
{
    if (editor_ && editor_->window())
        makePanel(*editor_->window());
    const auto button = std::find_if(markButtons_.begin(), markButtons_.end(),
        [mark](const auto& entry) { return entry.first == mark; });
    if (panel_ && button != markButtons_.end())
        button->second->click();
}

QStringList PageFormatBar::markStates() const
{
    QStringList on;
    // Without the panel the stored button pointers no longer point to anything.
    if (!panel_)
        return on;
    for (const auto& [mark, button] : markButtons_)
        if (button->isChecked())
            on << PageMark::rawValue(mark);
    return on;
}

} // namespace tf::app
