#pragma once

#include <QPixmap>
#include <QToolButton>

namespace tf::app {

// A pull-down of the When popover: its title, a space and an up-down
// chevron in the title's colour, drawn from a known inset so that a line can
// start the title where the labels under it start. The title is also what
// assistive technology reads as its value. The menu opens on a press.
class PullDown : public QToolButton {
    Q_OBJECT

public:
    // From the button's leading edge to its title's.
    static constexpr int titleInset = 4;
    static constexpr int chevronSize = 10;

    PullDown(const QString& name, QWidget* parent = nullptr);

    // The title in the button's font and its ButtonText colour, with the
    // chevron in `colour`.
    void setTitle(const QString& title, const QColor& colour);
    const QString& title() const { return title_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int titleWidth() const;

    QString title_;
    QPixmap chevron_;
};

} // namespace tf::app
