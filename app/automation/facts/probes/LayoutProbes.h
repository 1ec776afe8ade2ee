#pragma once

#include <QColor>
#include <QJsonObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;
class QPainter;
class QTextDocument;
class QWidget;

namespace tf::kit {
class RowTable;
}

namespace tf::app {

class ActivityViewController;
class AddChipButton;
class MainWindowController;
class PageEditor;
class TaskCell;
class TaskListViewController;
struct Palette;

// What the report measures on live views after a run: whether colours read
// well, whether rows are drawn where they belong, what covers a control,
// where the caret sits. Each probe reads the view tree as it stands and
// never fails: a missing view gives the neutral result named with it.
// Main thread only.
namespace LayoutProbes {

// The relative luminance of a colour in sRGB, 0 to 1; 0 for a colour that
// is not valid. Components at most 0.03928 are taken as linear.
double relativeLuminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05) of the two luminances: 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// A rectangle as "(x, y, width, height)", each number in its shortest
// form, whole numbers with one decimal place ("(0.0, 12.5, 30.0, 4.0)").
QString frameText(const QRectF& rect);

// "title" (trimmed of spaces and tabs), "dashed", "filled" (a fill more
// than half opaque) and "contrast" (of the ink, black when unset, on the
// fill; the integer 0 when not filled).
QJsonObject chipFacts(const AddChipButton& chip);

// From the top of the activity view to the top of its title label; -1
// without a title label.
double titleInset(const ActivityViewController& activity);

// The name of one view of a to-do cell's indicator row: "assignee",
// "date: " and the date's text, "comments", "links", "subtasks", and
// "here" for any other.
QString indicatorName(const QWidget& view, const TaskCell& cell);

// Whether the character at `index` has a foreground colour equal to the
// palette's link colour (parsed once per text for the process); false
// without a colour there.
bool isInLinkColour(int index, const QTextDocument& text, const Palette& palette);

// Whether the window is a to-do's own detail window.
bool isDetailWindow(const QWidget* window);

struct WindowDescription {
    // The title, or the class name when it is empty; " (sheet)" after a
    // sheet's.
    QString text;
    bool dark = false;
};
WindowDescription windowDescription(const QWidget& window);

// What covers the centre of the detail pane's check box: "" unless exactly
// one to-do is selected and the box shows; "nothing", "checkbox", or the
// cover's name ("when", "who", "preview" or its class) followed by
// " (hidden: <bool>, frame <frame text>)".
QString detailCheckHit(const MainWindowController& controller, bool oneSelected);

// From the right edge of `view` to the right edge of the list pane.
double gapToListEdge(const QWidget& view, const TaskListViewController& list);

// The opacity a view is drawn with: its opacity effect's, else its
// "opacity" property, else 1.
double opacity(const QWidget& view);
// Whether the cell holds a to-do and neither it nor a view above it up to
// the table (not included) is hidden or less than 0.99 opaque.
bool isShowingTask(const TaskCell& cell, const QWidget& table);

// A view's rectangle in a table's content coordinates, where the table's
// rows lie (y down from the first row's top inset, the part scrolled out
// of sight included).
QRectF rectInTable(const QWidget& view, const kit::RowTable& table);

// For drawn row `row` of the list: none for a row that is not a to-do's
// or that its own cell draws in place (the same to-do, its middle less
// than a point from the row's); otherwise the to-do's title. The cell is
// looked up, never made.
std::optional<QString> undrawnRowTitle(const TaskListViewController& list, int row);

// The placeholder's middle less the caret's, on screen, while the
// placeholder shows and the page has the focus; none otherwise.
std::optional<double> caretOffsetFromPlaceholder(const PageEditor& editor);
// Whether the caret lies within its scroll area's visible part (grown by a
// point); none while the page has no focus or does not scroll.
std::optional<bool> isCaretVisible(const PageEditor& editor);

// The address of every URL item, in item order.
QStringList pasteboardURLs(const QMimeData* items);

// Fills the picture from its origin to `size` with the window background,
// in the painter's composition mode.
void fillImageBackground(QPainter& painter, const QSize& size);

} // namespace LayoutProbes
} // namespace tf::app
