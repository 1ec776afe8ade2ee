#pragma once

#include <QToolButton>

class QMenu;

namespace tf::app {

// The sheet's "…" button: the ellipsis symbol in the label colour, borderless,
// opening its menu on a press, with no menu arrow.
class EllipsisButton : public QToolButton {
    Q_OBJECT

public:
    EllipsisButton(QMenu* menu, const QString& accessibleName, QWidget* parent = nullptr);
};

} // namespace tf::app
