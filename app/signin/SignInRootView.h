#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace tf::app {

// The sign-in window itself: it paints the ground, tells its owner when the
// program turns light or dark, lets the window be moved by dragging its
// background, and hands Return to the step shown.
class SignInRootView : public QWidget {
public:
    explicit SignInRootView(QWidget* parent = nullptr);

    QColor ground() const { return ground_; }
    void setGround(const QColor& color);

    std::function<void()> onAppearanceChange;
    std::function<void()> onReturn;
    std::function<void()> onClose;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QColor ground_;
    bool dark_;
};

} // namespace tf::app
