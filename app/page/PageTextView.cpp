/*
 * Sets up a page's text view and ties it to its editor: the text's inset and nudge, the mark keys,
 * and the signals for width and focus. A mark key is checked twice, first as a ShortcutOverride in
 * event(), then in keyPressEvent, which calls the editor. Focus changes in the end and leftovers
 * views refresh the editor later, from the event loop.
 */
#include "app/page/PageTextView.h"

#include "app/page/PageEditor.h"
#include "app/page/PageTextKeys.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QStringList>
#include <QTimer>

#include <cmath>

namespace tf::app {

PageTextView::PageTextView(kit::TextStorage& storage, QWidget* parent) : kit::TextView(storage, parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The side inset is the text's own margin, so that what is drawn
    // beside the text (a selection ring, a card's overhang) is not cut
    // off by the viewport.
    document()->setDocumentMargin(insetX);
    // The document margin already puts 3 pixels around the text, so the viewport adds only 1 above
    // and below to reach the vertical inset of 4.
    setViewportMargins(0, insetY - insetX, 0, insetY - insetX);
    // Moves come without a button too, for the hover and the cursor.
    viewport()->setMouseTracking(true);
}

// Text that isn't empty goes by its first character's kind. An empty page view asks for the
// editor's trailing line instead; an empty end or leftovers view, or one without an editor, gets
// 0.
double PageTextView::originNudge() const
{
    const kit::TextStorage& text = storage();
    if (text.length() > 0)
        return text.attribute(PageTextKeys::kind, 0).value_or(QVariant()).toString() == QStringLiteral("subtask") ? 2 : 0;
    if (isEnd || isLeftovers || !editor)
        return 0;
    const auto trailing = editor->trailingLine();
    return trailing && trailing->kind == PageBlock::Kind::subtask ? 2 : 0;
}

QPointF PageTextView::textContainerOrigin() const
{
    return {double(insetX), insetY + nudge_};
}

void PageTextView::updateOrigin()
{
    const double nudge = originNudge();
    if (nudge == nudge_)
        return;
    nudge_ = nudge;
    // With a nudge of 2 the top margin is 4 - 3 + 2 = 3; the document margin of 3 then puts the
    // text at 6, matching textContainerOrigin. The bottom margin stays at 1.
    setViewportMargins(0, insetY - insetX + int(std::lround(nudge_)), 0, insetY - insetX);
}

QString PageTextView::dumpDescription() const
{
    const QString prefix = isLeftovers ? QStringLiteral("page leftovers ")
        : isEnd                        ? QStringLiteral("page end ")
                                       : QStringLiteral("page ");
    if (!editor)
        return prefix;
    QStringList quoted;
    // A line break within a line is written as a backslash and an n, so the dump stays on one
    // line.
    for (QString line : editor->describeLines(this))
        quoted << QLatin1Char('"') + line.replace(QLatin1Char('\n'), QStringLiteral("\\n")) + QLatin1Char('"');
    return prefix + quoted.join(QLatin1Char(' '));
}

// A mark is returned only when the editor is set, so keyPressEvent uses the editor without
// checking it again.
std::optional<PageMark::Name> PageTextView::markShortcut(const QKeyEvent& event) const
{
    if (isLeftovers || isEnd || !editor || !window() || window()->focusWidget() != this
        || event.modifiers() != Qt::ControlModifier)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_B:
        return PageMark::Name::bold;
    case Qt::Key_I:
        return PageMark::Name::italic;
    case Qt::Key_U:
        return PageMark::Name::underline;
    default:
        return std::nullopt;
    }
}

bool PageTextView::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        windowDeactivated();
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of
    // triggering a window shortcut.
    if (event->type() == QEvent::ShortcutOverride && markShortcut(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return kit::TextView::event(event);
}

// Handled with or without a selection: an empty one changes nothing.
void PageTextView::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<PageMark::Name> mark = markShortcut(*event)) {
        editor->toggleMark(*mark);
        event->accept();
        return;
    }
    kit::TextView::keyPressEvent(event);
}

void PageTextView::resizeEvent(QResizeEvent* event)
{
    kit::TextView::resizeEvent(event);
    // A change of height alone, such as a new nudge causes, emits nothing.
    if (std::abs(event->size().width() - event->oldSize().width()) > 0)
        emit widthChanged();
}

namespace {

// A menu opening, or another window taking the keys, leaves the view its
// window's focus.
bool movesFocus(const QFocusEvent& event)
{
    return event.reason() != Qt::PopupFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
}

} // namespace

void PageTextView::focusInEvent(QFocusEvent* event)
{
    kit::TextView::focusInEvent(event);
    if (!movesFocus(*event))
        return;
    emit focusChanged(true);
    if (isEnd)
        refreshEditorLater();
}

void PageTextView::focusOutEvent(QFocusEvent* event)
{
    kit::TextView::focusOutEvent(event);
    if (!movesFocus(*event))
        return;
    emit focusChanged(false);
    if (isEnd || isLeftovers)
        refreshEditorLater();
}

// The page view's own focus changes reach the editor by focusChanged.
void PageTextView::refreshEditorLater()
{
    // Runs after the focus event has been handled. The view or its editor may be gone by then, so
    // both are checked.
    QTimer::singleShot(0, this, [view = QPointer<PageTextView>(this)] {
        if (view && view->editor)
            view->editor->refresh();
    });
}

} // namespace tf::app
