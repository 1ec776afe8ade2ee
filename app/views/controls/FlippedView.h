#pragma once

#include <QWidget>

namespace tf::app {

// A plain container whose coordinates grow downwards from its top-left
// corner. Every Qt widget already counts that way; the type keeps its name
// so that panes and the automation mode's dumps say what the container is.
class FlippedView : public QWidget {
    Q_OBJECT

public:
    explicit FlippedView(QWidget* parent = nullptr);
};

} // namespace tf::app
