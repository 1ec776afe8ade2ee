#pragma once

#include "app/settings/ActivityClickable.h"
#include "app/shell/Palette.h"

namespace tf::app {

class ActivityText;

// The rounded bubble of a comment: up to three lines of its text.
class ActivityBubble : public ActivityClickable {
    Q_OBJECT

public:
    ActivityBubble(const QString& text, Palette palette, QWidget* parent = nullptr);

    ActivityText* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Palette palette_;
    ActivityText* label_;
};

} // namespace tf::app
