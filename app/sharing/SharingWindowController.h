#pragma once

#include "app/sharing/ShareTarget.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QWidget;

namespace tf::app {

class AppModel;
class SharingSheetHost;
class SharingState;

// The sharing window of one list or shared folder. Every way to share comes
// through show(): one window per target key in the whole program, brought to
// the front when asked for again, from any main window. It opens as a
// window-modal sheet over a main window of its model (the one showing the
// target, else the key one, else the first), or free-standing and centred
// when none is free. The registry of open windows keeps each controller
// alive until its window closes. Main thread only.
class SharingWindowController : public QObject {
    Q_OBJECT

public:
    static void show(AppModel& model, const ShareTarget& target);
    // The open windows' controllers, in the order they were opened.
    static std::vector<SharingWindowController*> openControllers();
    // Sign-out: closes every sharing window and empties the registry.
    static void closeAll();
    // The main window to hang the sheet on; none when the model shows none.
    static QWidget* parentWindow(const ShareTarget& target, AppModel& model);

    SharingWindowController(AppModel& model, ShareTarget target);
    ~SharingWindowController() override;

    void present();
    // The window is visible, or hangs as a sheet on its main window.
    bool isShowing() const;
    // Ends the sheet or closes the window, then tears down.
    void close();
    // Stops the state listening and leaves the registry; again does nothing.
    void tearDown();

    AppModel* model() const;
    SharingState& state() const { return *state_; }
    SharingSheetHost* window() const;
    // The main window the sheet hangs on; none for a free-standing window.
    QWidget* sheetParent() const;

private:
    static bool showsTarget(AppModel& model, const ShareTarget& target);
    static bool hasSheet(const QWidget* window);
    void connectState();

    QPointer<AppModel> model_;
    std::unique_ptr<SharingState> state_;
    // A sheet's main window deletes it with itself.
    QPointer<SharingSheetHost> window_;
};

} // namespace tf::app
