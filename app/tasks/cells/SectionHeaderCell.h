#pragma once

#include "app/tasks/cells/RowCellColors.h"

#include <QWidget>

#include <optional>

namespace tf::app {

// A section's title on the bottom of its row; an agent's section adds its
// owner's name after a space, lighter.
class SectionHeaderCell : public QWidget {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("header");

    explicit SectionHeaderCell(QWidget* parent = nullptr);

    void configure(const QString& title, const std::optional<QString>& owner, const RowCellColors& colors);
    // What shows, the two runs joined by their space.
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::optional<QString> owner_;
    QColor ink_;
    QFont bold_;
    QFont regular_;
};

} // namespace tf::app
