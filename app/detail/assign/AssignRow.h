#pragma once

#include "core/present/MemberName.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

class QLabel;

namespace tf::kit {
class ElidedLabel;
}

namespace tf::app {
class AppModel;
class HoverTracker;
struct Palette;
} // namespace tf::app

namespace tf::app::detail {

// One row of the assignee picker: the person's face, name (an agent's owner
// in the secondary colour) and a checkmark on the current assignee; the
// "Unassign" row has no face and its name in the danger colour. A click
// anywhere on it presses it; the hover fill shows only in the active window.
class AssignRow : public QAbstractButton {
    Q_OBJECT

public:
    // `id` empty: the "Unassign" row.
    AssignRow(AppModel& model, const QString& id, const QString& name, bool selected, const Palette& palette,
        const std::optional<MemberName>& member, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    bool hovering() const;
    const QColor& hoverFill() const { return hoverFill_; }
    kit::ElidedLabel& nameLabel() const { return *name_; }
    // An agent's owner after its name; null otherwise.
    kit::ElidedLabel* ownerLabel() const { return owner_; }
    // Shown only on the current assignee.
    QLabel& checkmark() const { return *check_; }

    static constexpr int rowHeight = 38;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString id_;
    QColor hoverFill_ = Qt::transparent;
    kit::ElidedLabel* name_;
    kit::ElidedLabel* owner_ = nullptr;
    QLabel* check_;
    HoverTracker* tracker_;
};

} // namespace tf::app::detail
