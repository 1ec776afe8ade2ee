#pragma once

#include "kit/actions/FieldCommands.h"

#include <QLineEdit>

#include <functional>

namespace tf::app {

// The line a sidebar row's title turns into while it is renamed. Return,
// Tab and Escape go to its owner first (Tab too, which a field would
// otherwise spend on moving the focus); losing the focus to something else
// in the window ends the edit.
class SidebarRenameField : public QLineEdit {
    Q_OBJECT

public:
    explicit SidebarRenameField(QWidget* parent = nullptr);

    kit::FieldCommandHandler onCommand;
    std::function<void()> onFocusLost;

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace tf::app
