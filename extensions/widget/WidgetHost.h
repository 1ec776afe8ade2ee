#pragma once

#include "core/handoff/WidgetSnapshot.h"
#include "extensions/widget/CompleteTaskIntent.h"
#include "extensions/widget/WidgetInstance.h"
#include "extensions/widget/WidgetWindow.h"

#include <QCoro/QCoroTask>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QObject>
#include <QTimeZone>
#include <QTimer>

#include <memory>
#include <vector>

namespace tf {
class Clock;
class SessionState;
class TimeChanges;
namespace kit {
class AppearanceService;
}
} // namespace tf

namespace tf::widget {

class WidgetOpener;

// The program: every widget instance's window, drawn from "widget.json" in
// the group container. It reads the file again when the folder changes
// (the main program replaces the file whole), at the next midnight, on a
// wake, a set clock or a new zone, and after a tick; a burst of changes in
// one turn of the event loop is one read, and a read that changes nothing
// draws nothing.
class WidgetHost : public QObject {
    Q_OBJECT

public:
    struct Setup {
        std::optional<QString> base;
        Clock* clock = nullptr;
        // None: the system's zone, read at every draw.
        std::optional<QTimeZone> zone;
        TimeChanges* time = nullptr;
        SessionState* session = nullptr;
        kit::AppearanceService* appearance = nullptr;
        WidgetOpener* opener = nullptr;
        CompleteTaskIntent::Setup ticks;
    };

    explicit WidgetHost(Setup setup, QObject* parent = nullptr);
    ~WidgetHost() override;

    // Brings back every saved widget (none saved: one Today widget) and
    // shows them.
    void start();

    const std::vector<std::unique_ptr<WidgetWindow>>& windows() const { return windows_; }
    // How many times the widgets were drawn anew.
    int redraws() const { return redraws_; }
    CompleteTaskIntent& ticks() { return ticks_; }

    // Reads the file and draws every widget that shows something new.
    void reload();
    void addWidget(WidgetKind kind);
    // Shows every widget again and brings it forward.
    void showAll();

signals:
    // The last widget was closed.
    void allClosed();

private:
    WidgetWindow& addWindow(const WidgetInstance& instance);
    void wire(WidgetWindow& window);
    void scheduleReload();
    void timeMoved();
    void redraw(WidgetWindow& window);
    void redrawAll();
    void save();
    void closeWindow(WidgetWindow* window);
    void showMenu(WidgetWindow* window, const QPoint& at);
    void waitForMidnight();
    static QCoro::Task<void> sleepUntil(QPointer<WidgetHost> host, std::shared_ptr<const int> generation, Clock* clock,
        QDateTime deadline);
    QTimeZone zone() const;
    bool dark() const;

    Setup setup_;
    CompleteTaskIntent ticks_;
    std::vector<std::unique_ptr<WidgetWindow>> windows_;
    QFileSystemWatcher watcher_;
    QTimer coalesce_;
    std::optional<WidgetSnapshot> snapshot_;
    // What the last draw showed: the file, the day and the colour scheme.
    std::optional<std::tuple<std::optional<WidgetSnapshot>, QString, bool>> drawn_;
    std::shared_ptr<const int> midnightWait_;
    QDateTime waitingFor_;
    int redraws_ = 0;
};

} // namespace tf::widget
