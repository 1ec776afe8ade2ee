#pragma once

#include "app/settings/ActivityClickable.h"

#include <QColor>
#include <QLabel>

namespace tf::app {

// The small link under an event: show more or fewer lines, or open the
// comments. The row puts its symbols and text in.
class ActivityLink : public ActivityClickable {
    Q_OBJECT

public:
    explicit ActivityLink(QWidget* parent = nullptr);

    // A symbol at 9 pixels (small) or 12, in `tint`; empty for a name the
    // symbols do not know.
    static QLabel* symbolView(const QString& name, bool small, const QColor& tint, QWidget* parent);
};

} // namespace tf::app
