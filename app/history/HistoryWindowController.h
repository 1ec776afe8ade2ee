#pragma once

#include "core/activity/HistorySubject.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <vector>

class QWidget;

namespace tf::kit {
class Popover;
} // namespace tf::kit

namespace tf::app {

class AppModel;
class HistoryPanel;

// A window showing the change history of one to-do or list: one per subject
// in the whole program, listed while it is open, newest last. The list on
// screen also shows its history in a popover under the list's menu button,
// which tears off into such a window; the popover shown last is held
// weakly. Main thread only.
class HistoryWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr QSize contentSize{408, 560};
    static constexpr int shortest = 240;

    HistoryWindowController(AppModel& model, HistorySubject subject, const QString& title);
    ~HistoryWindowController() override;

    QWidget* window() const;
    HistoryPanel* panel() const { return panel_; }
    // "History of “…”".
    static QString windowTitle(const QString& subjectTitle);

    // Brings the subject's open window forward, or opens one, and fetches
    // its history again.
    static void show(AppModel& model, const HistorySubject& subject, const QString& title);
    // The list menu's history item, anchored to `from`: closes the list's
    // history window while it is the key window, brings it forward while it
    // is visible, else closes a shown popover (of whichever list), else shows
    // the list's history in a popover.
    static void toggleListHistory(AppModel& model, const QString& listID, QWidget* from);
    // The open windows in the order they were opened.
    static std::vector<HistoryWindowController*> openHistoryWindows();
    // Adds a window made elsewhere (a tear-off) to the open ones.
    static void append(HistoryWindowController* controller);
    // Sign-out: every window and the popover close, and the fetched entries
    // are forgotten.
    static void closeAll();

    // The history popover shown last, while it exists.
    static kit::Popover* shownPopover();
    static void setShownPopover(kit::Popover* popover);
    // Closes the last popover at once when it shows attached to its anchor;
    // a history torn off into a window stays open.
    static void closeAttachedPopover();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showWindow();
    void retitle(const QString& subjectTitle);
    void close();
    void windowWillClose();

    QPointer<QWidget> window_;
    HistoryPanel* panel_ = nullptr;
};

} // namespace tf::app
