#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tf::app {

// A push button 36 pixels tall drawn as a rounded rectangle in `fill`
// (`pressedFill` while pressed, at 55 % while disabled) with its title
// centred in `ink`.
class FilledButton : public QAbstractButton {
public:
    static constexpr int buttonHeight = 36;

    explicit FilledButton(const QString& title = QString(), QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    QColor pressedFill() const { return pressedFill_; }
    QColor ink() const { return ink_; }
    void setFill(const QColor& color);
    void setPressedFill(const QColor& color);
    void setInk(const QColor& color);

    // The colour the button is filled with now.
    QColor shownFill() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    mutable QString measured_;
    mutable int titleWidth_ = -1;
    QColor fill_;
    QColor pressedFill_;
    QColor ink_;
};

} // namespace tf::app
