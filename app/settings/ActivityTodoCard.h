#pragma once

#include "app/settings/ActivityClickable.h"
#include "app/shell/Palette.h"

#include <QString>

#include <optional>

namespace tf::app {

class ActivityCheckbox;
class ActivityText;

// The rounded card of one to-do line: its box (shown only for a line with a
// to-do) and its title, with the detail after it. A done card is struck
// through, grey and fainter. A card made without a title stays empty.
class ActivityTodoCard : public ActivityClickable {
    Q_OBJECT

public:
    ActivityTodoCard(bool done, Palette palette, QWidget* parent = nullptr);
    ActivityTodoCard(const QString& title, bool done, Palette palette, const std::optional<QString>& detail,
        bool showsCheckbox, QWidget* parent = nullptr);

    bool isDone() const { return done_; }
    ActivityCheckbox* checkbox() const { return checkbox_; }
    ActivityText* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool done_;
    Palette palette_;
    ActivityCheckbox* checkbox_ = nullptr;
    ActivityText* label_ = nullptr;
};

} // namespace tf::app
