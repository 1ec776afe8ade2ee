#pragma once

#include <QWidget>

#include <functional>

class QMimeData;

namespace tf::app::detail {

// Takes drops anywhere on the detail pane: dragged to-dos are offered as a
// link, files and web addresses as a copy, anything else is refused. The
// drop itself goes to `onDrop`, which answers whether it took it.
class DropView : public QWidget {
public:
    explicit DropView(QWidget* parent = nullptr);

    std::function<bool(const QMimeData& data)> onDrop;

    // The action a drag of `data` is offered; Qt::IgnoreAction when refused.
    static Qt::DropAction operationFor(const QMimeData& data);
    // Hands a drop to onDrop; false without one. The automation mode drops
    // through here too.
    bool perform(const QMimeData& data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace tf::app::detail
