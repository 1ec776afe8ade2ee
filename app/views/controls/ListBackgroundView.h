#pragma once

#include "core/themes/Theme.h"

#include <QWidget>

#include <optional>

namespace tf::app {

// The background of a to-do list in a theme's colours, light or dark. Its
// owner (the task list) sets the list, the theme and the dark flag
// together; the view never reads the list. It repaints only when the theme
// or the flag really changes, and names itself for assistive technology and
// the automation mode's dumps after both ("theme Classic dark").
class ListBackgroundView : public QWidget {
    Q_OBJECT

public:
    explicit ListBackgroundView(QWidget* parent = nullptr);

    const std::optional<QString>& listID() const { return listID_; }
    void setListID(std::optional<QString> listID) { listID_ = std::move(listID); }

    const Theme& theme() const { return theme_; }
    void setTheme(const Theme& theme);

    bool dark() const { return dark_; }
    void setDark(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void name();

    std::optional<QString> listID_;
    Theme theme_;
    bool dark_ = false;
};

} // namespace tf::app
