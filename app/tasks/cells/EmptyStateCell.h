#pragma once

#include "app/tasks/cells/RowCellColors.h"

#include <QWidget>

class QLabel;

namespace tf::app {

// The single row of an empty list: its sentence, centred and wrapped with
// at least 20 pixels free on each side.
class EmptyStateCell : public QWidget {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("empty-state");

    explicit EmptyStateCell(QWidget* parent = nullptr);

    void configure(const QString& text, const RowCellColors& colors);
    QLabel* label() const { return label_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* label_;
};

} // namespace tf::app
