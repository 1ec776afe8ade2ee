#pragma once

#include "kit/actions/Responder.h"

#include <QPointer>
#include <QWidget>

namespace tf::kit {

// What the key window itself answers, after its view controllers and its
// window controller: Close, Minimize, Zoom and full screen. Its full-screen
// item reads "Exit Full Screen" while the window fills the screen.
class WindowCommands : public Responder {
public:
    explicit WindowCommands(QWidget* window) : window_(window) {}
    QWidget* window() const { return window_; }

    bool handles(const QString& selector) const override;
    bool validate(QAction* item) override;
    void perform(const QString& selector, QAction* sender) override;

private:
    QPointer<QWidget> window_;
};

} // namespace tf::kit
