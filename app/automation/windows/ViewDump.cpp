/*
 * Turns live widget trees into indented text. `dumpWindows()` filters and sorts the registered
 * windows, writes a header for each and hands it to `dumpView()`. From there `dumpIn()` recurses:
 * it asks `describeView()` for a view's words, then visits the children in reading order. A
 * `Frame` travels down with the recursion so that a view can be tested against the nearest scroll
 * viewport above it. Clock words are replaced last, on the finished lines, so lines taken from
 * `dumpView()` directly still hold them.
 */
#include "app/automation/windows/ViewDump.h"

#include "app/shell/DumpLeaf.h"
#include "app/automation/windows/SnapshotDialogs.h"
#include "app/automation/windows/WindowRegistry.h"
#include "app/detail/previews/FillImageView.h"
#include "app/views/controls/ListBackgroundView.h"
#include "app/views/controls/ThemeDrawn.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandCheckbox.h"
#include "app/window/commandbar/KeyCap.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace tf::app::ViewDump {

namespace {

// The bound itself counts as invisible: 0.01 is left out, 0.02 is dumped.
constexpr double opacityBound = 0.01;
constexpr int orderBand = 2;

const QString time = QStringLiteral("<time>");

const std::vector<QRegularExpression>& timePatterns()
{
    static const std::vector<QRegularExpression> patterns = [] {
        // Word boundaries keep "todays" and "2026:05" whole. The last pattern looks for a quote
        // mark on both sides without consuming it, so "12h" is replaced inside its quotes while
        // "12h left" stays.
        const QStringList sources = {
            QStringLiteral("\\b(in )?\\d+ (second|minute|hour|day|week|month|year)s?( ago)?\\b"),
            QStringLiteral("\\bjust now\\b"),
            QStringLiteral("\\byesterday\\b"),
            QStringLiteral("\\btoday\\b"),
            QStringLiteral("\\b\\d{1,2}:\\d{2}( ?[AP]M)?\\b"),
            QStringLiteral("(?<=\")(now|\\d+[mh])(?=\")"),
        };
        std::vector<QRegularExpression> out;
        for (const QString& source : sources) {
            out.emplace_back(source, QRegularExpression::CaseInsensitiveOption);
        }
        return out;
    }();
    return patterns;
}

// metaObject() is virtual, so this is the run-time class. A subclass without Q_OBJECT reports its
// nearest base that has it.
QString className(const QWidget* widget)
{
    return QString::fromLatin1(widget->metaObject()->className());
}

// Goes by class name, so renaming a popover class can change both its header and whether an
// untitled one is dumped.
bool isPopover(const QWidget* window)
{
    return className(window).contains(QStringLiteral("Popover"));
}

bool isPanel(const QWidget* window)
{
    // Qt's window types share bits, so the type is compared whole rather than tested as flags.
    const Qt::WindowType type = window->windowType();
    return type == Qt::Tool || type == Qt::Popup;
}

bool faded(const QWidget* view)
{
    const QVariant opacity = view->property("opacity");
    if (opacity.isValid() && opacity.toDouble() <= opacityBound) {
        return true;
    }
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(view->graphicsEffect());
    return effect && effect->isEnabled() && effect->opacity() <= opacityBound;
}

bool isScrollViewport(const QWidget* view)
{
    // A scroll area has other children, such as those holding its scroll bars, so having it as
    // parent is not enough.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(view->parentWidget());
    return area && area->viewport() == view;
}

// Views whose children the dump leaves alone: controls that say all they show.
bool isControl(const QWidget* view)
{
    // Without this stop, the line edit inside a spin box or an editable combo box could get a line
    // of its own. Date fields are covered through QAbstractSpinBox.
    return qobject_cast<const QAbstractButton*>(view) || qobject_cast<const QComboBox*>(view) ||
           qobject_cast<const QLineEdit*>(view) || qobject_cast<const QLabel*>(view) ||
           qobject_cast<const QTabBar*>(view) || qobject_cast<const QAbstractSpinBox*>(view) ||
           qobject_cast<const QTextEdit*>(view) || qobject_cast<const QPlainTextEdit*>(view) ||
           qobject_cast<const QProgressBar*>(view) || dynamic_cast<const detail::FillImageView*>(view);
}

// Hidden children count as well, so a view does not start to print its accessible name when its
// content is merely hidden.
bool hasChildViews(const QWidget* view)
{
    for (const QObject* child : view->children()) {
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow()) {
            return true;
        }
    }
    return false;
}

QString buttonWords(const QAbstractButton* button)
{
    QStringList words{QStringLiteral("button")};
    const auto* box = qobject_cast<const QCheckBox*>(button);
    // A partly checked box also answers true to isChecked(), so this state is tested first;
    // otherwise it would read "[x]".
    if (box && box->checkState() == Qt::PartiallyChecked) {
        words << QStringLiteral("[-]");
    } else {
        words << ((button->isCheckable() && button->isChecked()) ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
    }
    const QString title = SnapshotDialogs::buttonTitle(button);
    if (!title.isEmpty()) {
        words << quoted(title);
    }
    // An icon made from a bare pixmap has no name and adds nothing here.
    if (!button->icon().isNull() && !button->icon().name().isEmpty()) {
        words << QStringLiteral("image=") + quoted(button->icon().name());
    }
    if (!button->toolTip().isEmpty()) {
        words << QStringLiteral("tip=") + quoted(button->toolTip());
    }
    // The history button's disabled state is left out, so that state does not alter the dump.
    if (!button->isEnabled() && button->objectName() != MainWindowController::historyIdentifier) {
        words << QStringLiteral("disabled");
    }
    return words.join(QLatin1Char(' '));
}

std::optional<QString> fieldWords(const QWidget* field)
{
    const bool editable = SnapshotDialogs::isEditableField(field);
    const QString text = SnapshotDialogs::fieldText(field);
    // An empty label or read-only field gets no line, while an empty editable field is still
    // written as `field ""`.
    if (!editable && text.isEmpty()) {
        return std::nullopt;
    }
    QStringList words{editable ? QStringLiteral("field") : QStringLiteral("text"), quoted(text)};
    const auto* edit = qobject_cast<const QLineEdit*>(field);
    // `edit` is null for a label, so this line needs `editable` to imply a line edit.
    if (editable && text.isEmpty() && !edit->placeholderText().isEmpty()) {
        words << QStringLiteral("placeholder=") + quoted(edit->placeholderText());
    }
    // Plain-text fields strike all their text or none of it.
    if (!text.isEmpty() && field->font().strikeOut()) {
        words << QStringLiteral("struck");
    }
    return words.join(QLatin1Char(' '));
}

std::optional<QString> imageWords(const QWidget* view)
{
    // The accessible description wins over the name; with neither, the picture gets no line.
    const QString description =
        view->accessibleDescription().isEmpty() ? view->accessibleName() : view->accessibleDescription();
    if (description.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("image ") + quoted(description);
}

bool isPictureLabel(const QWidget* view)
{
    const auto* label = qobject_cast<const QLabel*>(view);
    return label && label->text().isEmpty() && !label->pixmap().isNull();
}

// Where a view sits for ordering and clipping: its place in the nearest
// scroll viewport above it (or the window), and that viewport.
struct Frame {
    QPoint offset;
    // Null when no viewport lies above the view, and then nothing counts as clipped.
    const QWidget* viewport = nullptr;
};

// Sums positions upwards until the first viewport or the window. Scrolled content sits at a
// negative position: a row at y 30 in content moved to y -10 gets offset y 20. The test is on the
// parent, so a viewport passed in is itself placed relative to what lies above it.
Frame frameOf(const QWidget* view)
{
    Frame frame;
    for (const QWidget* at = view; at && !at->isWindow(); at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        if (parent && isScrollViewport(parent)) {
            frame.offset += at->pos();
            frame.viewport = parent;
            return frame;
        }
        frame.offset += at->pos();
    }
    return frame;
}

bool clippedOut(const QWidget* view, const Frame& frame)
{
    // In a viewport 45 high, a row 20 high at y 30 still overlaps and is kept, while one at y 60
    // is dropped. A view of zero size has an empty overlap and is dropped too.
    return frame.viewport && frame.viewport != view &&
           QRect(frame.offset, view->size()).intersected(frame.viewport->rect()).isEmpty();
}

std::vector<QWidget*> orderedChildren(const QWidget* view)
{
    std::vector<QWidget*> children;
    for (QObject* child : view->children()) {
        // A dialog or popup parented to this view is a window of its own, not part of this view's
        // content.
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) {
            children.push_back(static_cast<QWidget*>(child));
        }
    }
    // Insertion sort: stable and well defined though the order is not
    // transitive inside the band.
    for (size_t i = 1; i < children.size(); ++i) {
        // Points (200,0), (100,2) and (0,4) form a cycle: the second goes before the first and the
        // third before the second, yet the first goes before the third. The standard sorts require
        // a consistent order. Here a view moves only past a neighbour it must precede, so ties
        // keep their child order.
        for (size_t j = i; j > 0 && viewDumpOrder(children[j]->pos(), children[j - 1]->pos()); --j) {
            std::swap(children[j], children[j - 1]);
        }
    }
    return children;
}

void dumpIn(QWidget* view, const Frame& frame, int depth, QStringList& into)
{
    // Returning here drops the whole subtree, so a child is not dumped once its parent is hidden,
    // faded or clipped.
    if (!view->isVisible() || faded(view) || clippedOut(view, frame)) {
        return;
    }
    const QString indent(depth * 2, QLatin1Char(' '));
    if (const std::optional<QString> description = describeView(view)) {
        // Empty pieces are kept, so a blank line in a description becomes a line of indentation
        // alone.
        for (const QString& piece : description->split(QLatin1Char('\n'))) {
            into << indent + piece;
        }
    }
    if (dynamic_cast<const DumpLeaf*>(view)) {
        return;
    }
    if (const auto* drawn = dynamic_cast<const ThemeDrawn*>(view)) {
        into << indent + QStringLiteral("drawn in ") + quoted(drawn->drawnTheme().value_or(QStringLiteral("nothing")));
    }
    if (isControl(view)) {
        return;
    }
    const bool viewport = isScrollViewport(view);
    for (QWidget* child : orderedChildren(view)) {
        // Offsets restart at zero below a viewport and add up elsewhere. This must agree with
        // `frameOf()`, which supplies the starting frame.
        const Frame inner = viewport ? Frame{child->pos(), view} : Frame{frame.offset + child->pos(), frame.viewport};
        // Depth grows even when this view wrote no line, so indentation follows the widget tree:
        // scrolled rows sit deeper by their viewport and content widget.
        dumpIn(child, inner, depth + 1, into);
    }
}

} // namespace

QString dumpWindows()
{
    QStringList lines;
    for (QWidget* window : dumpedWindows(WindowRegistry::shared().windows())) {
        lines << windowHeader(window);
        dumpView(window, 1, lines);
    }
    // Runs after sorting and covers the headers as well, so windows are ordered by their real
    // titles.
    for (QString& line : lines) {
        line = withoutTimes(line);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QList<QWidget*> dumpedWindows(const QList<QWidget*>& windows)
{
    QList<QWidget*> kept;
    for (QWidget* window : windows) {
        if (window && window->isVisible() &&
            (!isPanel(window) || !window->windowTitle().isEmpty() || isPopover(window))) {
            kept << window;
        }
    }
    // Titles are compared by character code, not by locale. An empty title sorts first, which puts
    // untitled popovers at the top.
    std::stable_sort(kept.begin(), kept.end(),
        [](const QWidget* a, const QWidget* b) { return a->windowTitle() < b->windowTitle(); });
    return kept;
}

QString windowHeader(const QWidget* window)
{
    return (isPopover(window) ? QStringLiteral("popover ") : QStringLiteral("window ")) + quoted(window->windowTitle());
}

void dumpView(QWidget* view, int depth, QStringList& into)
{
    if (view) {
        // Starting from `frameOf()` lets a dump begun in the middle of a tree clip as a dump of
        // the whole window would.
        dumpIn(view, frameOf(view), depth, into);
    }
}

std::optional<QString> describeView(QWidget* view)
{
    // The first matching case wins, so a view that describes itself overrides whatever its widget
    // type would say.
    if (const auto* described = dynamic_cast<const DumpDescribed*>(view)) {
        return described->dumpDescription();
    }
    // The command bar's caps keep the designed symbols ("⌘") in the dump.
    if (const auto* cap = qobject_cast<const KeyCap*>(view)) {
        return QStringLiteral("keycap ") + quoted(cap->text());
    }
    if (const auto* box = qobject_cast<const CommandCheckbox*>(view)) {
        return QStringLiteral("checkbox ") + (box->isOn() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    if (const auto* popup = qobject_cast<const QComboBox*>(view)) {
        return QStringLiteral("popup ") + quoted(popup->currentText()) +
               (popup->isEnabled() ? QString() : QStringLiteral(" disabled"));
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(view)) {
        return buttonWords(button);
    }
    if (const auto* segments = qobject_cast<const QTabBar*>(view)) {
        // Gives the index alone, without tab titles; it is -1 when no tab is current.
        return QStringLiteral("segments selected=") + QString::number(segments->currentIndex());
    }
    // A picture label is a QLabel too, so it has to be caught before the text case below.
    if (isPictureLabel(view) || dynamic_cast<const detail::FillImageView*>(view)) {
        return imageWords(view);
    }
    if (qobject_cast<const QLabel*>(view) || qobject_cast<const QLineEdit*>(view)) {
        return fieldWords(view);
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(view)) {
        return QStringLiteral("textview ") + quoted(text->toPlainText());
    }
    // QPlainTextEdit does not derive from QTextEdit and needs its own case.
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(view)) {
        return QStringLiteral("textview ") + quoted(text->toPlainText());
    }
    if (const auto* date = qobject_cast<const QDateTimeEdit*>(view)) {
        // The format follows the default locale, so the date part can differ between machines. A
        // time written like 10:42 is later replaced in `dumpWindows()`.
        return QStringLiteral("date ") + quoted(QLocale().toString(date->dateTime(), QLocale::ShortFormat));
    }
    // A container with children is left to them to describe; `ListBackgroundView` gives its name
    // even so.
    if (!view->accessibleName().isEmpty() &&
        (!hasChildViews(view) || dynamic_cast<const ListBackgroundView*>(view))) {
        return QStringLiteral("view ") + quoted(view->accessibleName());
    }
    return std::nullopt;
}

std::optional<QRect> visibleClipRect(const QWidget* view)
{
    const Frame frame = frameOf(view);
    if (!frame.viewport) {
        return std::nullopt;
    }
    // A row 20 high at y 30 in a viewport 45 high gives y 30, height 15. A row scrolled out gives
    // an empty rectangle, not none.
    return QRect(frame.offset, view->size()).intersected(frame.viewport->rect());
}

bool viewDumpOrder(QPoint a, QPoint b)
{
    if (std::abs(a.y() - b.y()) > orderBand) {
        return a.y() < b.y();
    }
    // With equal x inside the band neither point comes first, and the sort then leaves the two as
    // they were.
    return a.x() < b.x();
}

QString quoted(const QString& text)
{
    QString inner = text;
    // Newlines must be escaped because `dumpIn()` splits descriptions at real ones. Quote marks
    // and backslashes pass unchanged, so the text cannot be parsed back without ambiguity.
    inner.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString withoutTimes(const QString& line)
{
    QString out = line;
    for (const QRegularExpression& pattern : timePatterns()) {
        // The marker matches none of the patterns, so a later pattern cannot rewrite an earlier
        // replacement.
        out.replace(pattern, time);
    }
    return out;
}

} // namespace tf::app::ViewDump
