#pragma once

#include "kit/actions/FieldCommands.h"

#include <QLineEdit>

#include <functional>

namespace tf::app {

// A one-line text field that tells its owner when focus arrives or editing
// ends, one turn of the event loop later, once focus has settled: the owner
// then reads the field's state (to show its well's ring, say). A field that
// is gone by then calls nothing.
class FocusField : public QLineEdit {
    Q_OBJECT

public:
    explicit FocusField(QWidget* parent = nullptr);

    void setOnFocus(std::function<void()> onFocus) { onFocus_ = std::move(onFocus); }
    // Return, Tab and Escape go to the owner first; one it did not handle
    // does what the field does by itself.
    void setCommandHandler(kit::FieldCommandHandler handler) { onCommand_ = std::move(handler); }

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void scheduleOnFocus();

    std::function<void()> onFocus_;
    kit::FieldCommandHandler onCommand_;
    bool scheduled_ = false;
};

} // namespace tf::app
