#pragma once

#include <QMargins>
#include <QRect>
#include <QWidget>

namespace tf::app {

// What the format bar draws: a translucent rounded panel with a soft
// shadow around it (no blur behind it), its buttons in a row. The widget
// is the panel and its shadow's margin; it never takes the keyboard.
class PageFormatPanel : public QWidget {
    Q_OBJECT

public:
    explicit PageFormatPanel(QWidget* window);

    void setDark(bool dark);
    bool isDark() const { return dark_; }
    // The drawn panel inside the widget.
    QRect panelRect() const;
    // Room for the shadow on each side of the panel.
    static QMargins shadowMargins();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dark_ = false;
};

} // namespace tf::app
