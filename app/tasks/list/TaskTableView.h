#pragma once

#include "kit/actions/ActionRouter.h"
#include "kit/tables/RowTable.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tf::app {

class AppModel;
class DeferredItem;
class DeferredWork;

// The to-do table. Rows behave like cards: a plain click between cards (or
// in the one-pixel seam where two meet) clears the selection, and a plain
// click on the only selected card deselects it once the double-click
// interval has passed without a second click. Below the last row it rules
// the empty space like a notebook page. Its keys act on the window's
// selected to-dos; the commands go up the responder chain.
class TaskTableView : public kit::RowTable {
    Q_OBJECT

public:
    // The rhythm of the rules below the rows: the height of a to-do row.
    static constexpr int ruleStep = 46;
    // A release this far or further from its press is a drag, not a click.
    static constexpr double clickSlop = 4;

    TaskTableView(AppModel& model, DeferredWork& deferred, QWidget* parent = nullptr);
    ~TaskTableView() override;

    AppModel* model() const { return model_; }
    void setRouter(kit::ActionRouter* router) { router_ = router; }

    const std::optional<QColor>& ruleColor() const { return ruleColor_; }
    void setRuleColor(std::optional<QColor> color);
    double ruleGap() const { return ruleGap_; }
    void setRuleGap(double gap);
    // Where the rules' centres lie for a viewport of this height, in content
    // coordinates.
    std::vector<double> ruleLines(int clipTop, int clipBottom) const;

    // The row a viewport point hits as a card: none in the seam at a card's
    // top and bottom edge and none in the side insets.
    int cardAt(const QPoint& viewportPoint) const;

    // The click decision: -1 clears the selection and takes the focus; a
    // row selects just that row unless `onlySelected` says it already was
    // the only one, which schedules its deselection.
    void handleClick(int row, bool onlySelected);
    bool deselectPending() const;

    // The star key's command; the pane sets it.
    void setStarToggle(std::function<void()> toggle) { starToggle_ = std::move(toggle); }

protected:
    void paintBehindRows(QPainter& painter, const QRect& exposed) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void cancelPendingDeselect();
    void send(const QString& selector);
    bool handleKey(QKeyEvent* event);
    void placeScrollBar();

    QPointer<AppModel> model_;
    DeferredWork& deferred_;
    QPointer<kit::ActionRouter> router_;
    std::optional<QColor> ruleColor_;
    double ruleGap_ = 0;
    std::shared_ptr<DeferredItem> pendingDeselect_;
    int notedRow_ = -1;
    QPoint notedAt_;
    std::function<void()> starToggle_;
};

} // namespace tf::app
