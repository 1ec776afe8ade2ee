#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tf::kit {

// A small panel that opens under (or, without room, over) a rectangle of an
// anchor view. It closes on a mouse-down anywhere outside it (the click is
// not passed on) and on Escape; it gives the keyboard to its content while
// open and hands it back to the widget that had it. Dragging it by its
// background tears it off into a window of its own.
class Popover : public QWidget {
    Q_OBJECT

public:
    enum class Edge { below, above };
    // Answers the window the popover becomes when it is torn off, or null to
    // stay a popover. The window usually builds its own copy of the content.
    using WindowFactory = std::function<QWidget*(Popover& popover)>;

    static constexpr int gap = 4;
    static constexpr int tearOffDistance = 12;

    explicit Popover(QWidget* content = nullptr);
    ~Popover() override;

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // Opens relative to `anchorRect` in `anchor`'s coordinates (its whole
    // rectangle when null), on the preferred edge when there is room.
    void showRelativeTo(QWidget* anchor, QRect anchorRect = {}, Edge preferred = Edge::below);
    // Open and in a visible window.
    bool isShown() const;
    Edge shownEdge() const { return edge_; }

    void setWindowFactory(WindowFactory factory);
    // Tears the popover off: the factory's window (or, without a factory, a
    // plain window that takes over the content) shows where the popover
    // was, and the popover closes. False when the factory gave no window.
    bool detach();

signals:
    void closed();
    void detached(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QRect anchorGlobal, Edge preferred);
    void focusContent();

    QPointer<QWidget> content_;
    QPointer<QWidget> previousFocus_;
    WindowFactory factory_;
    Edge edge_ = Edge::below;
    QPoint pressAt_;
    bool pressed_ = false;
    bool filtering_ = false;
    // Whether the desktop shows what lies behind the rounded corners.
    bool seeThrough_ = true;
};

} // namespace tf::kit
