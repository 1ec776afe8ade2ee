#pragma once

#include "kit/actions/FieldCommands.h"

#include <QLineEdit>

#include <functional>

namespace tf::app {

// The list's title above its to-dos, renamed in place: exactly as wide as
// its text, also while typing, so that the controls beside it stay close.
// Return, Tab and Escape go to the owner first; focus arriving tells it at
// once.
class ListTitleField : public QLineEdit {
    Q_OBJECT

public:
    explicit ListTitleField(QWidget* parent = nullptr);

    // Runs each time the field takes the focus.
    void setOnFocus(std::function<void()> onFocus) { onFocus_ = std::move(onFocus); }
    void setCommandHandler(kit::FieldCommandHandler handler) { onCommand_ = std::move(handler); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    std::function<void()> onFocus_;
    kit::FieldCommandHandler onCommand_;
};

} // namespace tf::app
