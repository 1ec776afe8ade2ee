#pragma once

#include "app/shell/Palette.h"
#include "app/sidebar/SidebarNode.h"
#include "app/views/controls/ThemeDrawn.h"
#include "kit/tables/SelectableRow.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace tf::kit {
class ElidedLabel;
}

namespace tf::app {

class SidebarRenameField;

// One row of the sidebar: icon (a folder's chevron, a list's own emoji or
// the node's symbol), title, then the shared mark and the count (or an
// invitation's dot) at the trailing end; an open folder the user may add to
// shows its add button where a one-digit count would stand. The selected
// row is a rounded tint. Every part is a named field: "icon", "title",
// "rename", "shared", "count", "add".
class SidebarCell : public QWidget, public ThemeDrawn, public kit::SelectableRow {
    Q_OBJECT

public:
    static inline const QString identifier = QStringLiteral("SidebarCell");
    // Row heights with the 2 pixels between rows folded in.
    static constexpr int rowHeight = 38;
    static constexpr int headerRowHeight = 36;

    explicit SidebarCell(QWidget* parent = nullptr);

    // `selected`: the node is the window's place; `expanded`: an open
    // folder; `canAdd`: the user may add lists to this folder.
    // False when the cell already shows exactly this: it is left as drawn.
    bool configure(const SidebarNode& node, const Palette& palette, bool selected, bool expanded, bool canAdd);
    std::optional<QString> drawnTheme() const override { return drawnTheme_; }
    void setRowSelected(bool selected) override;
    void setTint(const QColor& tint);

    const std::optional<SidebarNode>& node() const { return node_; }
    bool canAdd() const { return canAdd_; }
    // The symbol's name, or the emoji drawn in its place; empty for none.
    const QString& iconName() const { return iconName_; }

    kit::ElidedLabel* title() const { return title_; }
    QLabel* count() const { return count_; }
    QToolButton* sharedMark() const { return sharedMark_; }
    QToolButton* addButton() const { return addButton_; }
    SidebarRenameField* textField() const { return field_; }

    // The title turns into the rename field, holding `text` all selected.
    void beginEditing(const QString& text);
    // The title shows again; answers what the field held.
    QString endEditing();
    bool isEditing() const;

signals:
    void shareFromMark();
    void newListInFolder();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void configureHeader(const SidebarNode& node, const Palette& palette);
    void configureIcon(const SidebarNode& node, const Palette& palette, bool selected, bool expanded);
    void configureCount(const SidebarNode& node, const Palette& palette, bool expanded);
    void layoutParts();

    // What the cell was last configured with, until a rename takes its title.
    struct Shown {
        SidebarNode node;
        Palette palette;
        bool selected = false;
        bool expanded = false;
        bool canAdd = false;
        qreal ratio = 1;
    };

    std::optional<QString> drawnTheme_;
    std::optional<SidebarNode> node_;
    std::optional<Shown> shown_;
    bool canAdd_ = false;
    bool rowSelected_ = false;
    QColor tint_ = Qt::transparent;
    // The inks and icons last given to the parts, so that a restyle sets
    // only what changed.
    QColor titleInk_;
    QColor countInk_;
    qint64 addIcon_ = 0;
    qint64 markIcon_ = 0;
    QString iconName_;
    // Where a one-digit count's centre would stand, from the trailing edge.
    int addCentreInset_ = 24;

    QLabel* icon_;
    kit::ElidedLabel* title_;
    SidebarRenameField* field_;
    QToolButton* sharedMark_;
    QLabel* count_;
    QToolButton* addButton_;
};

} // namespace tf::app
