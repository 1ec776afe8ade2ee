#pragma once

#include <QPushButton>

#include <optional>

namespace tf::app::detail {

// One person offered above the comment well: "@" and the name, and for an
// agent its owner's name after it in the secondary colour. The name it
// completes is its object name.
class MentionButton : public QPushButton {
    Q_OBJECT

public:
    MentionButton(const QString& name, const std::optional<QString>& owner, QWidget* parent = nullptr);

    QString name() const { return objectName(); }
    const std::optional<QString>& owner() const { return owner_; }
    // The chip's fill, its name's ink and the owner's ink.
    void setLook(const QColor& fill, const QColor& ink, const QColor& ownerInk);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString ownerRun() const;

    static constexpr int padding = 10;

    std::optional<QString> owner_;
    QColor fill_;
    QColor ink_;
    QColor ownerInk_;
};

} // namespace tf::app::detail
