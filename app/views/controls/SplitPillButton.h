#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace tf::app {

// A capsule 26 pixels tall with two zones: its title on the left is an
// ordinary button; the last 22 pixels, behind a hairline divider, hold a
// chevron that asks the owner for a menu (`showMenu`). The title is drawn in
// `titleColor` when it has one; the divider and chevron take that colour
// too, else the secondary label colour. It draws everything itself.
class SplitPillButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int intrinsicHeight = 26;
    static constexpr int menuWidth = 22;

    using ShowMenu = std::function<void(SplitPillButton& button)>;

    explicit SplitPillButton(QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor& color);
    const std::optional<QColor>& titleColor() const { return titleColor_; }
    void setTitleColor(std::optional<QColor> color);
    void setShowMenu(ShowMenu showMenu) { showMenu_ = std::move(showMenu); }
    bool hasShowMenu() const { return bool(showMenu_); }
    // What a click in the menu zone or assistive technology's "show menu"
    // does: calls `showMenu` when there is one.
    bool requestMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor ink() const;

    QColor fill_;
    std::optional<QColor> titleColor_;
    ShowMenu showMenu_;
};

} // namespace tf::app
