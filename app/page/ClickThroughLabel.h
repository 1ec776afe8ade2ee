#pragma once

#include <QLabel>

namespace tf::app {

// A label that lets every click through to the view beneath it (the page's
// placeholder over the page text).
class ClickThroughLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickThroughLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace tf::app
