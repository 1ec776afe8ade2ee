#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tf::kit {

class Scrim;

// A panel that floats over a window on a scrim, such as the command bar:
// the panel (a child of the window, placed by its owner) lies above a scrim
// over the whole window. It closes on a click on the scrim, on a mouse-down
// anywhere outside the panel (which does not reach what was clicked), and
// when its window stops being active. Open, the panel has the keyboard;
// closed, the widget that had it before gets it back. Keys such as Escape
// stay the panel's own business.
class FloatingPanel : public QObject {
    Q_OBJECT

public:
    FloatingPanel(QWidget* window, QWidget* panel, QColor scrimColor, QObject* parent = nullptr);
    ~FloatingPanel() override;

    void open();
    void close();
    bool isOpen() const { return open_; }
    Scrim* scrim() const { return scrim_; }

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> panel_;
    QColor scrimColor_;
    QPointer<Scrim> scrim_;
    QPointer<QWidget> previousFocus_;
    bool open_ = false;
};

} // namespace tf::kit
