/*
 * Measures the laid-out detail pane and returns named widths and x positions, with positions given
 * in card coordinates. The three public methods call relayout() first, since the geometry they
 * read may be out of date until then, and each builds its own list of facts. The checkbox and page
 * facts are left out when the view behind them is not showing, so a reader has to look values up
 * by key and not by position.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/FlippedStackView.h"
#include "app/detail/card/LayoutProbes.h"
#include "app/detail/card/PageProbes.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/views/controls/CardView.h"
#include "app/views/marks/ThemeCheckbox.h"

#include <QScrollArea>

#include <algorithm>

namespace tf::app {

namespace {

using detail::probes::whole;

// The card x of a point of `view`, to a whole pixel.
double cardX(const QWidget& view, double x, const QWidget& card)
{
    return whole(view.mapTo(&card, QPointF(x, 0)).x());
}

// True also when `top` itself is off screen: isVisibleTo asks whether the view would appear once
// `top` is shown.
bool shown(const QWidget& view, const QWidget& top)
{
    return view.isVisibleTo(&top);
}

// A later line of the same label takes the key over.
void put(TaskDetailViewController::Facts& facts, const QString& key, double value)
{
    const auto same = std::find_if(facts.begin(), facts.end(), [&](const auto& fact) { return fact.first == key; });
    if (same != facts.end()) {
        same->second = value;
        return;
    }
    facts.emplace_back(key, value);
}

// Where the box in front of each subtask line of the page is centred.
void addPageAxis(TaskDetailViewController::Facts& facts, PageEditor& page, const QWidget& card)
{
    // The same x goes in for each line, so the entries differ in their key alone, and lines with
    // equal labels end up as one entry.
    for (const detail::probes::SubtaskLine& line : detail::probes::subtaskLines(page)) {
        put(facts, QStringLiteral("page subtask ") + line.label, detail::probes::pageTextX(page, 16, card));
    }
}

} // namespace

TaskDetailViewController::Facts TaskDetailViewController::widthFacts()
{
    relayout();
    std::vector<const QWidget*> measured;
    for (QWidget* view : content_->arrangedViews()) {
        if (!view->isHidden()) {
            measured.push_back(view);
        }
    }
    // The editor is null while there is no page, so it and its text view join the measured views
    // only here.
    if (pageEditor_) {
        measured.push_back(pageEditor_);
        measured.push_back(pageEditor_->textView());
    }
    double right = 0;
    for (const QWidget* view : measured) {
        right = std::max(right, view->mapTo(card_, QPointF(view->width(), 0)).x());
    }
    return {
        {QStringLiteral("card"), whole(card_->width())},
        {QStringLiteral("visible"), whole(scroll_->viewport()->width())},
        {QStringLiteral("document"), whole(scroll_->widget() ? scroll_->widget()->width() : 0)},
        {QStringLiteral("right"), whole(right)},
    };
}

TaskDetailViewController::Facts TaskDetailViewController::axisFacts()
{
    relayout();
    Facts facts;
    // shown() accepts a pane whose window is not open, so the window is asked separately.
    // writingFacts() has no such condition.
    if (shown(*check_, *this) && check_->window()->isVisible()) {
        facts.emplace_back(QStringLiteral("checkbox"), cardX(*check_, check_->width() / 2.0, *card_));
    }
    if (detail::probes::pageInWindow(pageEditor_)) {
        addPageAxis(facts, *pageEditor_, *card_);
    }
    return facts;
}

TaskDetailViewController::Facts TaskDetailViewController::writingFacts()
{
    relayout();
    Facts facts;
    if (shown(*check_, *this)) {
        // The box is centred in its widget: a widget 30 wide with a side of 20 has its left edge
        // at 15 - 10 = 5, before mapping to the card.
        facts.emplace_back(QStringLiteral("checkbox left"),
                           cardX(*check_, check_->width() / 2.0 - 0.5 * check_->side(), *card_));
    }
    if (detail::probes::pageInWindow(pageEditor_)) {
        facts.emplace_back(QStringLiteral("page writing"), detail::probes::pageTextX(*pageEditor_, 7, *card_));
    }
    return facts;
}

} // namespace tf::app
