/*
 * Manages the panes of a QSplitter: their width limits, and collapsing and reopening them at once
 * or by a slide. A collapsed pane is one of width 0; the width it had while open is remembered so
 * that it can return to it. sizesWith works out each such change by letting one other pane take up
 * the difference. While a slide runs, animating_ holds back the remembering of widths, target
 * holds the state being headed for, and a generation number lets a newer request stop an older
 * slide.
 */
#include "kit/actions/SplitController.h"

#include "kit/desktop/Motion.h"

#include <QEvent>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace tf::kit {

namespace {

class ResizeWatch : public QObject {
public:
    ResizeWatch(QObject* parent, std::function<void()> resized) : QObject(parent), resized_(std::move(resized)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            resized_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> resized_;
};

} // namespace

SplitController::SplitController(QSplitter* splitter, Clock& clock, QObject* parent)
    : QObject(parent), splitter_(splitter), clock_(clock)
{
    splitter_->setChildrenCollapsible(false);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        rememberOpenWidths();
        emit layoutChanged();
    });
    splitter_->installEventFilter(new ResizeWatch(this, [this] { emit layoutChanged(); }));
}

void SplitController::addPane(QWidget* view, const Pane& pane)
{
    const int index = count();
    splitter_->addWidget(view);
    // The last open width starts at the minimum, so a pane that starts collapsed first opens to
    // that.
    panes_.push_back(PaneState{view, pane, pane.minimum, {}});
    splitter_->setCollapsible(index, pane.collapsible);
    splitter_->setStretchFactor(index, pane.takesResizes ? 1 : 0);
    applyLimits(index);
    if (pane.startsCollapsed) {
        QList<int> sizes = splitter_->sizes();
        sizes[index] = 0;
        splitter_->setSizes(sizes);
    }
}

void SplitController::setThickness(int index, int minimum, int maximum)
{
    panes_.at(index).pane.minimum = minimum;
    panes_.at(index).pane.maximum = maximum;
    if (!animating_) {
        applyLimits(index);
    }
}

int SplitController::minimumThickness(int index) const
{
    return panes_.at(index).pane.minimum;
}

int SplitController::maximumThickness(int index) const
{
    return panes_.at(index).pane.maximum;
}

int SplitController::thickness(int index) const
{
    return splitter_->sizes().value(index);
}

void SplitController::applyLimits(int index)
{
    const PaneState& state = panes_.at(index);
    if (!state.view) {
        return;
    }
    state.view->setMinimumWidth(state.pane.minimum);
    state.view->setMaximumWidth(state.pane.maximum);
}

// Prefers the first other pane that takes resizes; failing that, the last pane for pane 0 and pane
// 0 for the rest. With a single pane it returns that pane itself, and sizesWith then simply sets
// the width.
int SplitController::absorbingPane(int except) const
{
    for (int i = 0; i < count(); ++i) {
        if (i != except && panes_[i].pane.takesResizes) {
            return i;
        }
    }
    return except == 0 ? count() - 1 : 0;
}

std::vector<int> SplitController::sizesWith(int index, int width) const
{
    const QList<int> current = splitter_->sizes();
    std::vector<int> sizes(current.begin(), current.end());
    const int absorber = absorbingPane(index);
    // The total stays the same while the absorber has room: with {200, 600}, collapsing pane 0
    // gives 600 - (0 - 200) = 800, so {0, 800}.
    sizes[absorber] = std::max(0, sizes[absorber] - (width - sizes[index]));
    sizes[index] = width;
    return sizes;
}

void SplitController::setThicknessNow(int index, int width)
{
    const PaneState& state = panes_.at(index);
    const std::vector<int> sizes = sizesWith(index, std::clamp(width, state.pane.minimum, state.pane.maximum));
    splitter_->setSizes(QList<int>(sizes.begin(), sizes.end()));
    rememberOpenWidths();
}

bool SplitController::isCollapsed(int index) const
{
    return splitter_->sizes().value(index) == 0;
}

bool SplitController::willBeCollapsed(int index) const
{
    const std::optional<bool>& target = panes_.at(index).target;
    return target ? *target : isCollapsed(index);
}

void SplitController::toggle(int index, bool animated)
{
    setCollapsed(index, !willBeCollapsed(index), animated);
}

void SplitController::setCollapsed(int index, bool collapsed, bool animated)
{
    // Asking for the state already reached or headed for does nothing, except that an unanimated
    // request during this pane's slide goes on, to end the slide at once.
    if (willBeCollapsed(index) == collapsed && !(animating_ && panes_[index].target && !animated)) {
        return;
    }
    // During a slide this does nothing, so reversing halfway still opens to the full width from
    // before, not the width passed through.
    rememberOpenWidths();
    // A running slide compares this number and stops, leaving the sizes to the newer request.
    const std::uint64_t generation = ++generation_;
    if (!animated || !splitter_->isVisible()) {
        panes_[index].target.reset();
        animating_ = false;
        finish(index, collapsed);
        return;
    }
    panes_[index].target = collapsed;
    animateTo(index, collapsed, generation);
}

QCoro::Task<void> SplitController::animateTo(int index, bool collapse, std::uint64_t generation)
{
    QPointer<SplitController> self(this);
    const QList<int> from = splitter_->sizes();
    const PaneState& state = panes_[index];
    const int open = std::clamp(state.lastOpen, state.pane.minimum, state.pane.maximum);
    const std::vector<int> end = sizesWith(index, collapse ? 0 : open);
    animating_ = true;
    // Below its minimum on the way, the pane would jump: the range comes back at the end.
    if (state.view) {
        state.view->setMinimumWidth(0);
    }
    // Named, not temporaries of the co_await: GCC 12 frees those twice.
    std::function<bool()> alive = [self, generation] {
        // step uses self unchecked, so this test has to come before each step: it fails once the
        // controller or the splitter is gone or a newer request has begun.
        return self && self->splitter_ && self->generation_ == generation;
    };
    std::function<void(double)> step = [self, from, end, index, collapse](double t) {
        if (t >= 1.0) {
            // Cleared before finish, so slots on its signals see the settled state.
            self->animating_ = false;
            self->panes_[index].target.reset();
            self->finish(index, collapse);
            return;
        }
        QList<int> sizes;
        for (int i = 0; i < from.size(); ++i) {
            // Adding 0.5 rounds to the nearest pixel: from 201 to 0 at t = 0.25 is 150.75, which
            // gives 151 instead of 150.
            sizes.push_back(static_cast<int>(from[i] + (end[i] - from[i]) * t + 0.5));
        }
        self->splitter_->setSizes(sizes);
        emit self->layoutChanged();
    };
    co_await Motion::run(clock_, collapseDuration, Motion::easeInOut, std::move(alive), std::move(step));
}

void SplitController::finish(int index, bool collapse)
{
    PaneState& state = panes_[index];
    const int open = std::clamp(state.lastOpen, state.pane.minimum, state.pane.maximum);
    const std::vector<int> sizes = sizesWith(index, collapse ? 0 : open);
    applyLimits(index);
    splitter_->setSizes(QList<int>(sizes.begin(), sizes.end()));
    emit layoutChanged();
    emit collapsedChanged(index, collapse);
}

void SplitController::rememberOpenWidths()
{
    if (animating_) {
        return;
    }
    const QList<int> sizes = splitter_->sizes();
    for (int i = 0; i < count() && i < sizes.size(); ++i) {
        // A width of 0 means collapsed and must not replace the width to reopen at.
        if (sizes[i] > 0) {
            panes_[i].lastOpen = sizes[i];
        }
    }
}

QByteArray SplitController::saveState() const
{
    return splitter_->saveState();
}

bool SplitController::restoreState(const QByteArray& state)
{
    const QList<int> before = splitter_->sizes();
    // If Qt rejects the state, or the number of sizes no longer matches the panes, the earlier
    // sizes are put back.
    if (!splitter_->restoreState(state) || splitter_->sizes().size() != count()) {
        splitter_->setSizes(before);
        return false;
    }
    rememberOpenWidths();
    return true;
}

} // namespace tf::kit
