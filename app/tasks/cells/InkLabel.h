#pragma once

#include <QColor>
#include <QLabel>

namespace tf::app {

// A one-line label of plain text drawn in an ink of its own, as a label
// with a colour style sheet draws it. The ink holds whatever palette the
// application sets, and changing it only draws again: a style sheet
// polishes the label anew at each change, dearer than the rest of a row.
class InkLabel : public QLabel {
    Q_OBJECT

public:
    explicit InkLabel(QWidget* parent = nullptr);

    QColor ink() const { return ink_; }
    void setInk(const QColor& ink);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor ink_;
};

} // namespace tf::app
