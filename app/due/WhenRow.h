#pragma once

#include <QAbstractButton>

class QLabel;

namespace tf::app {

class WhenSwitch;

// A whole-row button of the When popover: icon, title, a value line kept for
// the owner, and a switch on the right. Its parts take no clicks, so a click
// anywhere on the row is one click of the row. Assistive technology sees a
// check box, checked while the switch is on.
class WhenRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int rowHeight = 34;
    static constexpr int iconWidth = 17;
    static constexpr int symbolSize = 12;

    WhenRow(const QString& symbol, const QString& title, QWidget* parent = nullptr);

    QLabel* icon() const { return icon_; }
    QLabel* label() const { return label_; }
    QLabel* valueLabel() const { return valueLabel_; }
    WhenSwitch* toggle() const { return toggle_; }
    const QString& symbol() const { return symbol_; }

    const QString& value() const { return value_; }
    void setValue(const QString& value) { value_ = value; }
    // Draws the icon in `tint`.
    void setIconTint(const QColor& tint);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor tint_;
    QLabel* icon_;
    QLabel* label_;
    QLabel* valueLabel_;
    WhenSwitch* toggle_;
    QString value_;
};

} // namespace tf::app
