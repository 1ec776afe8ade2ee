#pragma once

#include "app/shell/Palette.h"
#include "core/present/MemberName.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace tf::app {

class AppModel;
class AvatarView;

// A small filled button showing one property of a to-do: a symbol or a
// person's avatar, then a short text. The whole chip answers clicks.
class ChipButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int chipHeight = 28;
    static constexpr int symbolSide = 16;
    static constexpr int avatarSide = 18;

    explicit ChipButton(const QString& symbol, QWidget* parent = nullptr);

    // `on`: the chip carries a value. With a model the chip shows the avatar
    // of `userID` instead of its symbol; with a member the label shows the
    // member's name and owner.
    void update(const QString& title, bool on, bool alert, const Palette& palette, AppModel* model,
        const std::optional<QString>& userID, const std::optional<MemberName>& member);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    AvatarView* avatar() const { return avatar_; }
    QLabel* label() const { return label_; }
    QLabel* ownerLabel() const { return owner_; }
    QLabel* icon() const { return icon_; }
    int leftInset() const;
    bool hovering() const { return hovering_; }
    const QColor& fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void setHovering(bool hovering);
    void setSymbolTint(const QColor& tint);
    static void passClicks(QWidget* child);

    QString symbol_;
    QLabel* icon_;
    QLabel* label_;
    QLabel* owner_;
    AvatarView* avatar_ = nullptr;
    QHBoxLayout* stack_;
    QColor fill_ = Qt::transparent;
    bool hovering_ = false;
};

} // namespace tf::app
