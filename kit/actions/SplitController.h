#pragma once

#include "platform/clock/Clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSplitter>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace tf::kit {

// Panes side by side in a QSplitter with what a desktop split view has and
// QSplitter lacks: a thickness range per pane, panes that keep their width
// while the one pane that takes resizes absorbs the window's, collapsing and
// expanding from code (animated or at once) back to the width a pane had,
// and the pane's collapsed state as a plain question. Time for the animated
// collapse comes from `clock`. Main thread only.
class SplitController : public QObject {
    Q_OBJECT

public:
    struct Pane {
        int minimum = 0;
        // QWIDGETSIZE_MAX for no limit.
        int maximum = 16777215;
        // The user may drag it shut and code may collapse it.
        bool collapsible = false;
        // Window resizes go to this pane (one pane should).
        bool takesResizes = false;
        bool startsCollapsed = false;
    };

    static constexpr std::chrono::milliseconds collapseDuration{200};

    SplitController(QSplitter* splitter, Clock& clock, QObject* parent = nullptr);

    QSplitter* splitter() const { return splitter_; }
    // Appends `view` as the next pane.
    void addPane(QWidget* view, const Pane& pane);
    int count() const { return static_cast<int>(panes_.size()); }

    void setThickness(int index, int minimum, int maximum);
    int minimumThickness(int index) const;
    int maximumThickness(int index) const;
    int thickness(int index) const;
    // Puts the divider after pane `index` so that the pane is `width` wide,
    // within its range; the pane that takes resizes gives or takes the room.
    void setThicknessNow(int index, int width);

    bool isCollapsed(int index) const;
    // A running animation counts as its end state.
    bool willBeCollapsed(int index) const;
    void setCollapsed(int index, bool collapsed, bool animated);
    void toggle(int index, bool animated);
    bool isAnimating() const { return animating_; }

    // The pane sizes and collapsed states, to keep between runs.
    QByteArray saveState() const;
    // False, and nothing changes, for a state that does not fit these panes.
    bool restoreState(const QByteArray& state);

signals:
    // A pane collapsed or expanded (after an animation, at its end).
    void collapsedChanged(int index, bool collapsed);
    // The pane sizes changed, by the user, by code or by a window resize.
    void layoutChanged();

private:
    struct PaneState {
        QPointer<QWidget> view;
        Pane pane;
        int lastOpen = 0;
        std::optional<bool> target;
    };

    int absorbingPane(int except) const;
    std::vector<int> sizesWith(int index, int width) const;
    void applyLimits(int index);
    void rememberOpenWidths();
    QCoro::Task<void> animateTo(int index, bool collapse, std::uint64_t generation);
    void finish(int index, bool collapse);

    QPointer<QSplitter> splitter_;
    Clock& clock_;
    std::vector<PaneState> panes_;
    bool animating_ = false;
    std::uint64_t generation_ = 0;
};

} // namespace tf::kit
