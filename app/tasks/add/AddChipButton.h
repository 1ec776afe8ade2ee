#pragma once

#include <QColor>
#include <QPushButton>

#include <optional>

namespace tf::app {

// One chip of the add field's bar: a capsule filled when its choice is on,
// else outlined by a dashed line, with its symbol before the label.
class AddChipButton : public QPushButton {
    Q_OBJECT

public:
    explicit AddChipButton(QWidget* parent = nullptr);

    // The capsule's fill; none leaves it clear.
    void setFill(std::optional<QColor> fill);
    const std::optional<QColor>& fill() const { return fill_; }
    // The dashed outline; none draws no outline.
    void setDashed(std::optional<QColor> dashed);
    const std::optional<QColor>& dashed() const { return dashed_; }
    void setInk(const QColor& ink);
    const QColor& ink() const { return ink_; }

    QSize sizeHint() const override;

    static constexpr int height = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> fill_;
    std::optional<QColor> dashed_;
    QColor ink_;
};

} // namespace tf::app
