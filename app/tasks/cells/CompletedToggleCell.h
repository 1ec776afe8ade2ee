#pragma once

#include "app/tasks/cells/RowCellColors.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace tf::app {

// The row under the open to-dos that shows or hides the completed ones.
class CompletedToggleCell : public QWidget {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("completed-toggle");

    explicit CompletedToggleCell(std::function<void()> toggle, QWidget* parent = nullptr);

    void configure(bool shown, const RowCellColors& colors);
    QPushButton* button() const { return button_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* button_;
};

} // namespace tf::app
