#pragma once

#include "kit/tables/RowTable.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <set>
#include <vector>

namespace tf::kit {

class OutlineTable;

// Where a drag would drop in a tree: onto an item (a folder takes it in),
// or between items: as child `index` of `parent` (empty parent: the top
// level).
struct OutlineDrop {
    enum class Kind { onItem, between };
    Kind kind = Kind::between;
    QString item;   // onItem
    QString parent; // between
    int index = 0;  // between
    bool operator==(const OutlineDrop&) const = default;
};

// The tree an OutlineTable shows, by item keys; the empty key is the
// invisible root.
class OutlineSource {
public:
    virtual ~OutlineSource() = default;

    virtual QStringList children(const OutlineTable& outline, const QString& parent) const = 0;
    virtual bool isExpandable(const OutlineTable& outline, const QString& item) const = 0;
    virtual int heightOfItem(const OutlineTable& outline, const QString& item) const = 0;
    virtual QString identifierOfItem(const OutlineTable& outline, const QString& item) const = 0;
    virtual QWidget* makeItemWidget(OutlineTable& outline, const QString& identifier) = 0;
    // `level` counts from 0 for top-level items; the outline has already
    // indented the widget by its left contents margin.
    virtual void configureItemWidget(OutlineTable& outline, QWidget* widget, const QString& item, int level) = 0;

    virtual bool shouldSelectItem(const OutlineTable& outline, const QString& item) const
    {
        (void)outline;
        (void)item;
        return true;
    }
    virtual void selectionDidChange(OutlineTable& outline) { (void)outline; }
    // Every press of the button on a row, selectable or not (after the
    // selection moved); `item` is empty below the last row. The second
    // press of a double click comes as doubleClickedItem alone.
    virtual void clickedItem(OutlineTable& outline, const QString& item, Qt::KeyboardModifiers modifiers)
    {
        (void)outline;
        (void)item;
        (void)modifiers;
    }
    virtual void doubleClickedItem(OutlineTable& outline, const QString& item)
    {
        (void)outline;
        (void)item;
    }
    virtual QMimeData* dragData(OutlineTable& outline, const QStringList& items)
    {
        (void)outline;
        (void)items;
        return nullptr;
    }
    // Whether some drop on the outline could take the drag's data; by
    // default any drag may be taken somewhere.
    virtual bool mayTakeDrag(const OutlineTable& outline, const QMimeData* data) const
    {
        (void)outline;
        (void)data;
        return true;
    }
    // May move the drop; refused by default.
    virtual Qt::DropAction validateDrop(OutlineTable& outline, const QMimeData* data, bool fromThisOutline,
                                        OutlineDrop& drop)
    {
        (void)outline;
        (void)data;
        (void)fromThisOutline;
        (void)drop;
        return Qt::IgnoreAction;
    }
    // The context menu of `item` (none: the background); a menu left empty
    // does not open.
    virtual void fillContextMenu(OutlineTable& outline, QMenu& menu, const std::optional<QString>& item)
    {
        (void)outline;
        (void)menu;
        (void)item;
    }
    virtual bool acceptDrop(OutlineTable& outline, const QMimeData* data, const OutlineDrop& drop)
    {
        (void)outline;
        (void)data;
        (void)drop;
        return false;
    }
};

// A RowTable over a tree flattened into rows: folders open and close (their
// children slide in and out), each level indents its rows by the owner's
// indentation per level, and the selection stays on the same items whatever
// opens, closes or reloads.
class OutlineTable : public QWidget, private RowTableSource {
    Q_OBJECT

public:
    static constexpr int defaultIndentPerLevel = 16;

    explicit OutlineTable(QWidget* parent = nullptr, Clock& clock = Clock::system());

    void setSource(OutlineSource* source);
    OutlineSource* outlineSource() const { return source_; }
    // How far each level's rows move right; drops between rows pick their
    // level by the same step. Rows in view take a new value at once.
    void setIndentPerLevel(int pixels);
    int indentPerLevel() const { return indentPerLevel_; }
    RowTable& table() { return *table_; }
    const RowTable& table() const { return *table_; }

    // Reads the tree again, keeping open folders open and the selection on
    // its items where they still exist.
    void reloadData();
    // Configures the shown rows of these items again, where they stand; the
    // tree's shape must be as it was.
    void reloadItems(const QStringList& items);
    // Reads the tree again as reloadData does, without animation, but the
    // rows of items that stay keep their widgets: rows come and go as one
    // batch, and of those that stay the ones in `items` and those that
    // moved to another parent or level are configured again.
    void reloadShape(const QStringList& items);

    bool isExpanded(const QString& item) const { return expanded_.count(item) > 0; }
    void expand(const QString& item, bool animated = true);
    void collapse(const QString& item, bool animated = true);
    void toggle(const QString& item, bool animated = true);

    // The shown items in row order.
    const QStringList& rows() const { return keys_; }
    int rowOf(const QString& item) const;
    QString itemAt(int row) const;
    int levelOf(const QString& item) const;
    QString parentOf(const QString& item) const;

    QStringList selectedItems() const;
    void selectItems(const QStringList& items);

    // The drop a table target means in the tree. Between rows the pointer's
    // x picks the level, from the lower row's up to the upper row's (one
    // deeper into an open folder with nothing shown in it): each level
    // `indentPerLevel()` further right.
    OutlineDrop dropFor(const DropTarget& target, int pointerX = 0) const;

signals:
    void selectionChanged();

private:
    struct Node {
        QString key;
        QString parent;
        int level = 0;
    };

    std::vector<Node> flatten() const;
    void flattenInto(const QString& parent, int level, std::vector<Node>& out) const;
    void present(std::vector<Node> nodes, bool animated);
    void selectKeys(const QStringList& items);
    int indexAmongSiblings(const Node& node) const;
    OutlineDrop dropAfterLevel(int row, int level) const;
    DropTarget targetFor(const OutlineDrop& drop) const;

    int numberOfRows(const RowTable& table) const override;
    int heightOfRow(const RowTable& table, int row) const override;
    QString identifierOfRow(const RowTable& table, int row) const override;
    QWidget* makeRowWidget(RowTable& table, const QString& identifier) override;
    void configureRowWidget(RowTable& table, QWidget* widget, int row) override;
    bool shouldSelectRow(const RowTable& table, int row) const override;
    void selectionDidChange(RowTable& table) override;
    void clickedRow(RowTable& table, int row, Qt::KeyboardModifiers modifiers) override;
    void doubleClickedRow(RowTable& table, int row) override;
    QMimeData* dragData(RowTable& table, const std::vector<int>& rows) override;
    bool mayTakeDrag(const RowTable& table, const QMimeData* data) const override;
    Qt::DropAction validateDrop(RowTable& table, const QMimeData* data, bool fromThisTable, DropTarget& target) override;
    bool acceptDrop(RowTable& table, const QMimeData* data, const DropTarget& target) override;
    void fillContextMenu(RowTable& table, QMenu& menu, int row) override;

    RowTable* table_;
    OutlineSource* source_ = nullptr;
    std::vector<Node> nodes_;
    QStringList keys_;
    std::set<QString> expanded_;
    QStringList selectedKeys_;
    bool applyingSelection_ = false;
    int indentPerLevel_ = defaultIndentPerLevel;
    // The drop the source last validated, by the table target it came from.
    OutlineDrop lastDrop_;
};

} // namespace tf::kit
