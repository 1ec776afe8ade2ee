#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace tf::app {

class AppModel;

// The left pane of a main window. For now it holds its header, in which
// the window places its accessory (the sync status symbol) at the trailing
// end; the lists come with the sidebar itself.
class SidebarViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr int headerHeight = 38;

    explicit SidebarViewController(AppModel& model, QWidget* parent = nullptr);

    AppModel* model() const { return model_; }
    // Shown at the header's trailing end; replaces an earlier one.
    void setHeaderAccessory(QWidget* accessory);
    QWidget* headerAccessory() const { return accessory_; }

private:
    QPointer<AppModel> model_;
    QHBoxLayout* header_;
    QPointer<QWidget> accessory_;
};

} // namespace tf::app
