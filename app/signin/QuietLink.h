#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tf::app {

// A text link: its title alone in 12-pixel type and `ink` (dimmed while
// pressed), as large as the text and 4 pixels taller, under a pointing hand.
class QuietLink : public QAbstractButton {
public:
    explicit QuietLink(const QString& title = QString(), QWidget* parent = nullptr);

    QColor ink() const { return ink_; }
    void setInk(const QColor& color);
    // The colour the title is drawn in now.
    QColor shownInk() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor ink_;
    // Measuring shapes the text: done once per title and font.
    mutable QString measured_;
    mutable QSize hint_;
};

} // namespace tf::app
