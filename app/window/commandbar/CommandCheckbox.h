#pragma once

#include <QColor>
#include <QWidget>

namespace tf::app {

// The checkbox a to-do's row starts with: the themed checkbox at rest, ticked
// or empty, with no hover look and no clicks of its own.
class CommandCheckbox : public QWidget {
    Q_OBJECT

public:
    CommandCheckbox(bool on, QColor empty, QColor fill, QColor tick, QWidget* parent = nullptr);

    bool isOn() const { return on_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_;
    QColor empty_;
    QColor fill_;
    QColor tick_;
};

} // namespace tf::app
