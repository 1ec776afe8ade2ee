/*
 * Reads live widgets and turns what they show into numbers, names and short texts. Probes that
 * compare two views first bring both into one coordinate system, mostly by way of global
 * positions. The row and caret probes look up the view concerned, test that it shows or has the
 * focus, and compare positions after that; a view that is absent ends the probe early with its
 * neutral result.
 */
#include "app/automation/facts/probes/LayoutProbes.h"

#include "app/detail/card/LayoutProbes.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/detail/previews/ItemPreview.h"
#include "app/page/ClickThroughLabel.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/settings/ActivityText.h"
#include "app/shell/AppModel.h"
#include "app/settings/ActivityViewController.h"
#include "app/tasks/add/AddChipButton.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/controls/ChipLabel.h"
#include "app/views/controls/CountChip.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/AvatarView.h"
#include "app/views/people/ChipButton.h"
#include "app/window/MainWindowController.h"
#include "core/model/values/Text.h"
#include "kit/desktop/DesktopColors.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tf::app::LayoutProbes {

namespace {

constexpr double linearBelow = 0.03928;
// An opacity of 0.995 still counts as showing, 0.98 does not.
constexpr double showingOpacity = 0.99;
// An opacity of one half as a colour stores it, a hair above 0.5: a fill
// counts only above that.
constexpr quint16 halfOpaque = 32768;
// Compared with QColor::lightness(), which runs from 0 to 255.
constexpr int darkBelow = 128;

// Undoes the sRGB curve for one component: 0.039 is divided by 12.92, while 0.04 already takes the
// power branch.
double linear(double component)
{
    return component <= linearBelow ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

// Gives the shortest text that reads back as the same double. "30" becomes "30.0", while "12.5",
// "1e+20" and the non-finite "inf" stay as they are.
QString number(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

// Whether `view` is `ancestor` or lies inside it.
bool isWithin(const QWidget* view, const QWidget* ancestor)
{
    // A null ancestor holds nothing, so an absent chip or preview never matches.
    return ancestor && (view == ancestor || ancestor->isAncestorOf(view));
}

// Keeps what follows the last "::", so "a::b::Name" becomes "Name" and "QDialog" stays whole.
QString className(const QWidget& view)
{
    const QString name = QString::fromLatin1(view.metaObject()->className());
    const qsizetype scope = name.lastIndexOf(QStringLiteral("::"));
    return scope < 0 ? name : name.mid(scope + 2);
}

// Going through global coordinates lets the two views lie anywhere in the widget tree, where mapTo
// would need one to be above the other.
QRectF boundsIn(const QWidget& view, const QWidget& into)
{
    return QRectF(into.mapFromGlobal(view.mapToGlobal(QPointF())), QSizeF(view.size()));
}

// The name of what covers the check box, before its state.
QString coverName(const QWidget& cover, const TaskDetailViewController& detail)
{
    // A view inside a chip or the preview is reported under the holder's name, not its own class.
    if (isWithin(&cover, detail.whenChip())) {
        return QStringLiteral("when");
    }
    if (isWithin(&cover, detail.whoChip())) {
        return QStringLiteral("who");
    }
    if (isWithin(&cover, detail.itemPreview())) {
        return QStringLiteral("preview");
    }
    return className(cover);
}

// A row's widget is either a TaskRowView that holds the cell or the cell itself. qobject_cast
// passes null through, so a row without a widget gives null.
const TaskCell* cellOfRow(const kit::RowTable& table, int row)
{
    QWidget* widget = table.widgetForRow(row);
    if (const auto* rowView = qobject_cast<const TaskRowView*>(widget)) {
        return rowView->cell();
    }
    return qobject_cast<const TaskCell*>(widget);
}

// The text view that takes the caret: the end line while it has the
// focus, else the page's text.
const PageTextView* caretView(const PageEditor& editor)
{
    const QWidget* window = editor.window();
    // endView() is tested first, since a null end line would otherwise equal a null focusWidget().
    if (editor.endView() && window && window->focusWidget() == editor.endView()) {
        return editor.endView();
    }
    return editor.textView();
}

// A window remembers its focus widget while it is inactive, so this can hold without the view
// receiving keys at the moment.
bool hasFocus(const QWidget& view)
{
    return view.window() && view.window()->focusWidget() == &view;
}

// The caret: the rectangle of the first character of the selection, on
// screen.
QRectF caretOnScreen(const PageTextView& view)
{
    QTextCursor cursor = view.textCursor();
    // setPosition moves the anchor too and so drops the selection, but only in this copy of the
    // cursor; the view keeps its own.
    cursor.setPosition(cursor.selectionStart());
    const QRect rect = view.cursorRect(cursor);
    // cursorRect is in viewport coordinates, so the viewport does the mapping, not the view.
    return QRectF(view.viewport()->mapToGlobal(QPointF(rect.topLeft())), QSizeF(rect.size()));
}

// The search starts at the parent, so a view that is a scroll area itself is not its own answer.
const QAbstractScrollArea* enclosingScrollArea(const QWidget& view)
{
    for (const QWidget* w = view.parentWidget(); w; w = w->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w)) {
            return area;
        }
    }
    return nullptr;
}

} // namespace

double relativeLuminance(const QColor& colour)
{
    if (!colour.isValid()) {
        return 0;
    }
    const QColor rgb = colour.toRgb();
    // Alpha plays no part: half-transparent white has the luminance 1, as opaque white does.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    // White and black give (1 + 0.05) / (0 + 0.05) = 21. The added 0.05 also keeps the divisor
    // above zero.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QString frameText(const QRectF& rect)
{
    return QLatin1Char('(') + number(rect.x()) + QStringLiteral(", ") + number(rect.y()) + QStringLiteral(", ") +
           number(rect.width()) + QStringLiteral(", ") + number(rect.height()) + QLatin1Char(')');
}

QJsonObject chipFacts(const AddChipButton& chip)
{
    // The optional fill is tested before it is read. Alpha has 16 bits here, so an opacity of 0.51
    // is about 33400 and counts as filled.
    const bool filled = chip.fill() && chip.fill()->isValid() && chip.fill()->rgba64().alpha() > halfOpaque;
    const QColor ink = chip.ink().isValid() ? chip.ink() : QColor(Qt::black);
    return QJsonObject{
        {QStringLiteral("title"), Text::trimmedSpacesAndTabs(chip.text())},
        {QStringLiteral("dashed"), chip.dashed().has_value()},
        {QStringLiteral("filled"), filled},
        {QStringLiteral("contrast"), filled ? QJsonValue(contrastRatio(ink, *chip.fill())) : QJsonValue(0)},
    };
}

double titleInset(const ActivityViewController& activity)
{
    const ActivityText* title = activity.titleLabel();
    return title ? boundsIn(*title, activity).top() : -1;
}

QString indicatorName(const QWidget& view, const TaskCell& cell)
{
    const QWidget* at = &view;
    // Views are matched by identity, not by containment: a child inside the date view would be
    // named "here".
    if (at == cell.assignee()) {
        return QStringLiteral("assignee");
    }
    if (at == cell.date()) {
        return QStringLiteral("date: ") + cell.date()->text();
    }
    if (at == cell.comments()) {
        return QStringLiteral("comments");
    }
    if (at == cell.links()) {
        return QStringLiteral("links");
    }
    if (at == cell.chip()) {
        return QStringLiteral("subtasks");
    }
    return QStringLiteral("here");
}

bool isInLinkColour(int index, const QTextDocument& text, const Palette& palette)
{
    return detail::probes::isThemedLink(index, text, palette);
}

bool isDetailWindow(const QWidget* window)
{
    // isWindow() keeps out a child widget that carries the same object name.
    return window && window->isWindow() && window->objectName() == QStringLiteral("DetailWindow");
}

WindowDescription windowDescription(const QWidget& window)
{
    WindowDescription out;
    out.text = window.windowTitle().isEmpty() ? className(window) : window.windowTitle();
    if (window.windowModality() == Qt::WindowModal && window.parentWidget()) {
        out.text += QStringLiteral(" (sheet)");
    }
    // The palette decides, not the pixels: a window colour of 0x1e1e1e has the lightness 30 and is
    // dark.
    out.dark = window.palette().color(QPalette::Window).lightness() < darkBelow;
    return out;
}

// Hit-tests the middle of the check box against the main window's content and names the view found
// there. An empty text means that the question does not apply, "nothing" that the point lies
// outside the content.
QString detailCheckHit(const MainWindowController& controller, bool oneSelected)
{
    const TaskDetailViewController* detail = controller.detail();
    const QWidget* check = detail ? detail->check() : nullptr;
    QWidget* content = controller.window() ? controller.window()->centralWidget() : nullptr;
    if (!oneSelected || !check || detail::probes::hiddenInTree(*check) || !content) {
        return QString();
    }
    const QPoint centre = content->mapFromGlobal(check->mapToGlobal(check->rect().center()));
    const QWidget* cover = content->childAt(centre);
    // childAt gives null outside the content and also on its bare background. In the second case
    // the content itself is the cover.
    if (!cover && content->rect().contains(centre)) {
        cover = content;
    }
    if (!cover) {
        return QStringLiteral("nothing");
    }
    if (isWithin(cover, check)) {
        return QStringLiteral("checkbox");
    }
    return coverName(*cover, *detail) + QStringLiteral(" (hidden: ") +
           (detail::probes::hiddenInTree(*cover) ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", frame ") + frameText(boundsIn(*cover, *content)) + QLatin1Char(')');
}

double gapToListEdge(const QWidget& view, const TaskListViewController& list)
{
    // Positive while the view ends inside the pane: with a pane 300 wide and a view 40 wide at x
    // 250, it is 300 - 290 = 10.
    return double(list.width()) - boundsIn(view, list).right();
}

double opacity(const QWidget& view)
{
    // A disabled effect does not change the drawing, so the property is asked instead. Opacities
    // of parent views are not multiplied in.
    if (const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(view.graphicsEffect());
        effect && effect->isEnabled()) {
        return effect->opacity();
    }
    // property() gives an invalid QVariant for an unknown name, which here means fully opaque.
    const QVariant property = view.property("opacity");
    return property.isValid() ? property.toDouble() : 1.0;
}

bool isShowingTask(const TaskCell& cell, const QWidget& table)
{
    // Each view on the way up is tested alone, so two nested views at 0.995 both pass. A cell that
    // is not inside the table is checked up to its topmost parent.
    for (const QWidget* w = &cell; w && w != &table; w = w->parentWidget()) {
        if (w->isHidden() || opacity(*w) < showingOpacity) {
            return false;
        }
    }
    return cell.hasContent();
}

QRectF rectInTable(const QWidget& view, const kit::RowTable& table)
{
    // Adding the scroll position undoes the scrolling: a view 20 below the viewport's top with the
    // bar at 100 lies at 120.
    return boundsIn(view, *table.viewport()).translated(0, table.verticalScrollBar()->value());
}

std::optional<QString> undrawnRowTitle(const TaskListViewController& list, int row)
{
    const std::vector<TaskListViewController::Row>& drawn = list.drawnRows();
    const TaskTableView* table = list.table();
    if (row < 0 || std::size_t(row) >= drawn.size() || !table) {
        return std::nullopt;
    }
    const TaskRowContent* content = drawn[std::size_t(row)].content();
    if (!content) {
        return std::nullopt;
    }
    const TaskCell* cell = cellOfRow(*table, row);
    // The order matters: isShowingTask ends with hasContent(), and content() is read only after
    // that. Comparing ids catches a cell that still shows another to-do.
    if (cell && isShowingTask(*cell, *table) && cell->content().task.id == content->task.id) {
        const QRectF rowRect(table->rectOfRow(row));
        // Middles are compared, not edges, so a smaller cell centred in its row passes: a row at
        // 100 with height 40 and a cell at 104 with height 32 both have the middle 120.
        if (std::abs(rectInTable(*cell, *table).center().y() - rowRect.center().y()) < 1) {
            return std::nullopt;
        }
    }
    return content->task.title;
}

std::optional<double> caretOffsetFromPlaceholder(const PageEditor& editor)
{
    const PageTextView* view = caretView(editor);
    const QLabel* placeholder = editor.placeholder();
    if (!view || !placeholder || detail::probes::hiddenInTree(*placeholder) || !hasFocus(*view)) {
        return std::nullopt;
    }
    const double placeholderMiddle = placeholder->mapToGlobal(QPointF(0, placeholder->height() / 2.0)).y();
    // Positive when the placeholder sits lower than the caret, as y grows downwards: 210 - 207 =
    // 3.
    return placeholderMiddle - caretOnScreen(*view).center().y();
}

std::optional<bool> isCaretVisible(const PageEditor& editor)
{
    const PageTextView* view = caretView(editor);
    const QAbstractScrollArea* scroll = view ? enclosingScrollArea(*view) : nullptr;
    if (!view || !scroll || !hasFocus(*view)) {
        return std::nullopt;
    }
    const QWidget* content = scroll->viewport();
    const QRectF caret = caretOnScreen(*view);
    const QRectF inContent(content->mapFromGlobal(caret.topLeft()), caret.size());
    // The whole caret must fit. In a viewport 600 high, a caret at 590 with height 20 ends at 610,
    // past the grown edge at 601, and is not visible.
    return QRectF(content->rect()).adjusted(-1, -1, 1, 1).contains(inContent);
}

QStringList pasteboardURLs(const QMimeData* items)
{
    QStringList out;
    if (!items) {
        return out;
    }
    // urls() is empty when the data holds no URL list, for example plain text alone.
    for (const QUrl& url : items->urls()) {
        out << url.toString();
    }
    return out;
}

void fillImageBackground(QPainter& painter, const QSize& size)
{
    painter.fillRect(QRect(QPoint(), size), kit::DesktopColors::windowBackground());
}

} // namespace tf::app::LayoutProbes
