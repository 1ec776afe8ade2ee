#pragma once

#include <QPushButton>

#include <functional>

namespace tf::app {

// One tier's button in the Tip Jar tab; a click runs what the pane set,
// and nothing before that.
class TipButton : public QPushButton {
    Q_OBJECT

public:
    explicit TipButton(QWidget* parent = nullptr);

    std::function<void(TipButton&)> run;

private:
    void runClicked();
};

} // namespace tf::app
