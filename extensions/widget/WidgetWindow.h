#pragma once

#include "extensions/widget/WidgetInstance.h"
#include "extensions/widget/WidgetListQuery.h"
#include "extensions/widget/WidgetScene.h"

#include <QWidget>

#include <vector>

class QMenu;

namespace tf::widget {

// One widget on the desktop: a small frameless tool window that paints its
// scene, answers clicks, moves by dragging and offers its settings in a
// context menu.
class WidgetWindow : public QWidget {
    Q_OBJECT

public:
    explicit WidgetWindow(WidgetInstance instance, QWidget* parent = nullptr);

    const WidgetInstance& instance() const { return instance_; }
    void setInstance(const WidgetInstance& instance);

    const WidgetScene& scene() const { return scene_; }
    void setScene(WidgetScene scene);

    // The context menu for these lists: "Pick a List" (List widgets), the
    // sizes the kind offers, "New Widget" and "Close".
    QMenu* makeMenu(const std::vector<WidgetListEntity>& lists);

signals:
    void clicked(const WidgetScene::Click& click);
    // The instance after the user changed its list, size or place.
    void changed(const WidgetInstance& instance);
    void newWidgetRequested(WidgetKind kind);
    void closeRequested();
    // The context menu is about to open and wants the current lists.
    void menuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void choose(const WidgetInstance& changed);

    WidgetInstance instance_;
    WidgetScene scene_;
    std::optional<QPoint> pressedAt_;
    bool dragging_ = false;
};

} // namespace tf::widget
