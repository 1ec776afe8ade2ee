#pragma once

#include "core/present/TaskRowContent.h"

#include <QWidget>

class QLabel;

namespace tf::app {

// The content of a to-do row, reused by the identifier "TaskCell": for now
// the to-do's title on one line.
class TaskCell : public QWidget {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("TaskCell");

    explicit TaskCell(QWidget* parent = nullptr);

    void configure(const TaskRowContent& content, const QColor& ink, const QFont& font);
    const TaskRowContent& content() const { return content_; }
    QLabel* title() const { return title_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTitle();

    TaskRowContent content_;
    QLabel* title_;
};

} // namespace tf::app
