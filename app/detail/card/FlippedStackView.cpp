/*
 * Stacks child widgets by measuring each one, letting TopDownStack work out the frames and then
 * applying them. Resizes, layout requests and children being shown or hidden lead to relayout,
 * which also sets the stack's minimum height to the height of its content. The views and their
 * spacings are parallel lists and must change together. The placing_ flag stops a pass from
 * starting another while widgets are being moved or added.
 */
#include "app/detail/card/FlippedStackView.h"

#include "app/shell/TopDownStack.h"

#include <QEvent>

#include <algorithm>
#include <utility>

namespace tf::app::detail {
namespace {

std::vector<TopDownStack::Item> itemsOf(const std::vector<QWidget*>& views, const std::vector<int>& spacing,
                                        const std::function<int(QWidget*)>& height)
{
    std::vector<TopDownStack::Item> items;
    items.reserve(views.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        QWidget* view = views[i];
        const bool hidden = view->isHidden();
        // A hidden view isn't measured at all.
        items.push_back({hidden ? 0 : height(view), hidden, spacing[i]});
    }
    return items;
}

} // namespace

FlippedStackView::FlippedStackView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void FlippedStackView::addArrangedView(QWidget* view, int spacingAfter)
{
    addArrangedViews({view}, spacingAfter);
}

std::vector<QWidget*> FlippedStackView::takeArrangedViews()
{
    for (QWidget* view : views_) {
        // Without the filter, showing or hiding a view that was handed over no longer causes a
        // pass here.
        view->removeEventFilter(this);
    }
    spacing_.clear();
    return std::exchange(views_, {});
}

void FlippedStackView::addArrangedViews(const std::vector<QWidget*>& views, int spacingAfter)
{
    // Placing them all first keeps the adds from laying out once per view.
    placing_ = true;
    for (QWidget* view : views) {
        if (!view) {
            continue;
        }
        // Only a view hidden on purpose stays hidden: one made without a
        // parent counts as hidden too, and under a shown stack would stay so.
        const bool keepHidden = view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
        // Changing the parent hides a widget, so whether it was hidden on purpose had to be read
        // before this.
        view->setParent(this);
        view->installEventFilter(this);
        views_.push_back(view);
        spacing_.push_back(spacingAfter);
        if (!keepHidden) {
            view->show();
        }
    }
    placing_ = false;
    relayout();
}

void FlippedStackView::setSpacingAfter(QWidget* view, int spacing)
{
    const auto it = std::find(views_.begin(), views_.end(), view);
    if (it != views_.end()) {
        spacing_[std::size_t(it - views_.begin())] = spacing;
        relayout();
    }
}

void FlippedStackView::setMargins(const QMargins& margins)
{
    margins_ = margins;
    relayout();
}

int FlippedStackView::heightOf(QWidget* view, int width) const
{
    const int inner = std::max(0, width - margins_.left() - margins_.right());
    // A fixed height wins over anything the view would ask for. Otherwise the height for the width
    // inside the margins is used: with a stack of 200 and margins of 10 on each side, that is the
    // height for 180.
    if (view->minimumHeight() == view->maximumHeight()) {
        return view->minimumHeight();
    }
    if (view->hasHeightForWidth()) {
        return view->heightForWidth(inner);
    }
    return std::max(view->sizeHint().height(), view->minimumSizeHint().height());
}

int FlippedStackView::heightForWidth(int width) const
{
    return TopDownStack::place(itemsOf(views_, spacing_, [&](QWidget* v) { return heightOf(v, width); }), width,
                               margins_).height;
}

QSize FlippedStackView::sizeHint() const
{
    return {QWidget::sizeHint().width(), heightForWidth(width())};
}

void FlippedStackView::relayout()
{
    // Moving children and changing the minimum height can send events that lead back here.
    if (placing_) {
        return;
    }
    placing_ = true;
    const int w = width();
    const TopDownStack::Placement placement =
        TopDownStack::place(itemsOf(views_, spacing_, [&](QWidget* v) { return heightOf(v, w); }), w, margins_);
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (!views_[i]->isHidden()) {
            views_[i]->setGeometry(placement.frames[i]);
        }
    }
    // An unchanged height isn't announced, so a pass that alters nothing doesn't ask the parent
    // for another layout.
    if (minimumHeight() != placement.height) {
        setMinimumHeight(placement.height);
        updateGeometry();
    }
    // Cleared before the callback, so onLayout may change margins or spacing. Each such change
    // runs a full pass and calls onLayout again, so it must come to rest.
    placing_ = false;
    if (onLayout) {
        onLayout();
    }
}

bool FlippedStackView::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        relayout();
    }
    return QWidget::event(event);
}

bool FlippedStackView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::LayoutRequest:
        // A view that has since moved to another parent may still carry this filter; its events
        // are ignored.
        if (watched->parent() == this) {
            relayout();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FlippedStackView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

} // namespace tf::app::detail
