#pragma once

#include "core/model/records/Device.h"
#include "core/model/records/SecurityEvent.h"

#include <QCoro/QCoroTask>
#include <QFont>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace tf::app {

class AppModel;

// The "Devices & Security" window: the account's signed-in devices, each
// with a button that signs it out, the recent security events, and a
// one-time code for signing in another device. Everything comes from the
// server; nothing is stored. One controller per process: `show` makes it
// on first use and keeps it, closed or not, until `drop` (sign-out) or a
// `show` with another window model. Its tasks hold it weakly.
class SecurityWindowController : public QObject {
    Q_OBJECT

public:
    // Makes the controller (again, for another model), shows the window in
    // front and reloads it.
    static SecurityWindowController& show(AppModel& model);
    // The process's controller, if one was made.
    static SecurityWindowController* current();
    // Closes the window and forgets the controller with its code.
    static void drop();

    ~SecurityWindowController() override;

    // Loads the devices and events and shows both, or, when either load
    // fails, says so under the lists as they were. When two overlap, the
    // one that finishes last wins.
    QCoro::Task<void> reload();
    // Fetches a sign-in code into the code label.
    void getCode();
    // Asks, then signs out the device of the button and reloads.
    void revoke(QPushButton* button);

    // Shows these lists in place of the rows shown.
    void showLists(const std::vector<Device>& devices, const std::vector<SecurityEvent>& events);

    AppModel* model() const { return model_.data(); }
    QWidget* window() const { return window_.get(); }
    QWidget* devicesStack() const { return devicesStack_; }
    QWidget* eventsStack() const { return eventsStack_; }
    QLabel* status() const { return status_; }
    QLabel* codeLabel() const { return codeLabel_; }
    QPushButton* codeButton() const { return codeButton_; }

    // What a device's "Sign Out…" button carries.
    static QString deviceID(const QPushButton* button);
    static QString deviceName(const QPushButton* button);

    // The window's size when it is first shown.
    static constexpr int windowWidth = 520;
    static constexpr int windowHeight = 520;

private:
    explicit SecurityWindowController(AppModel& model);

    void build();
    QWidget* buildCodeRow();
    QScrollArea* buildEvents();
    QWidget* deviceRow();
    void fillDeviceRow(QWidget* row, const Device& device);
    QWidget* eventRow();
    void fillEventRow(QWidget* row, const SecurityEvent& event);
    template <class Item, class Make, class Fill>
    void showRows(QWidget* stack, const std::vector<Item>& items, Make make, Fill fill);
    void startReload();
    static QCoro::Task<void> load(QPointer<SecurityWindowController> self);
    static QCoro::Task<void> fetchCode(QPointer<SecurityWindowController> self);
    static QCoro::Task<void> signOut(QPointer<SecurityWindowController> self, QString deviceID);

    QPointer<AppModel> model_;
    std::unique_ptr<QWidget> window_;
    QWidget* devicesStack_ = nullptr;
    QWidget* eventsStack_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* codeLabel_ = nullptr;
    QPushButton* codeButton_ = nullptr;
    QFont smallFont_;
    QFont timeFont_;
};

} // namespace tf::app
