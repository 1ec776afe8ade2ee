#pragma once

#include <QPixmap>
#include <QString>
#include <Qt>

#include <vector>

class QMenu;
class QMimeData;
class QWidget;

namespace tf::kit {

class RowTable;

// Where a drag would drop: on a row (row -1: on the whole table) or in the
// gap above a row (the row count: below the last row). A gap's line starts
// `indent` pixels further right, for a tree's deeper levels.
struct DropTarget {
    enum class Position { on, above };
    int row = -1;
    Position position = Position::on;
    int indent = 0;
    bool operator==(const DropTarget&) const = default;
};

// What a RowTable asks of its owner: the rows, their heights and kinds, and
// the real widget of each row. Widgets are made per reuse identifier and
// configured for a row each time one comes into view; the table keeps only
// the rows in view (and a small margin) alive. The owner also hears of
// selection changes and clicks.
class RowTableSource {
public:
    virtual ~RowTableSource() = default;

    virtual int numberOfRows(const RowTable& table) const = 0;
    virtual int heightOfRow(const RowTable& table, int row) const = 0;
    // The kind of widget the row shows ("task", "header"); empty: the row
    // has no widget (it stays blank).
    virtual QString identifierOfRow(const RowTable& table, int row) const = 0;
    // A new widget of that kind; the table owns it and reuses it for other
    // rows of the same kind. Null leaves the row blank.
    virtual QWidget* makeRowWidget(RowTable& table, const QString& identifier) = 0;
    // Fills a (new or reused) widget with the row's content.
    virtual void configureRowWidget(RowTable& table, QWidget* widget, int row) = 0;

    // What assistive technology reads for the row (its widget's accessible
    // name); empty leaves the name the widget gives itself.
    virtual QString accessibleNameOfRow(const RowTable& table, int row) const
    {
        (void)table;
        (void)row;
        return {};
    }

    virtual bool shouldSelectRow(const RowTable& table, int row) const
    {
        (void)table;
        (void)row;
        return true;
    }
    virtual void selectionDidChange(RowTable& table) { (void)table; }
    virtual void clickedRow(RowTable& table, int row, Qt::KeyboardModifiers modifiers)
    {
        (void)table;
        (void)row;
        (void)modifiers;
    }
    virtual void doubleClickedRow(RowTable& table, int row)
    {
        (void)table;
        (void)row;
    }

    // Dragging: what the rows carry (null: they cannot be dragged); the
    // table owns the result.
    virtual QMimeData* dragData(RowTable& table, const std::vector<int>& rows)
    {
        (void)table;
        (void)rows;
        return nullptr;
    }
    virtual void dragEnded(RowTable& table) { (void)table; }
    // A row's part of the drag's one picture, which stacks the dragged
    // rows in order; a null pixmap leaves the row out. By default the
    // row's live widget as drawn, none for a row out of view.
    virtual QPixmap dragPictureOfRow(RowTable& table, int row);
    // Whether the drag's data is of a kind some drop on the table could
    // take: the table accepts the drag's entry then and asks validateDrop
    // on each move. By default any drag may be taken somewhere.
    virtual bool mayTakeDrag(const RowTable& table, const QMimeData* data) const
    {
        (void)table;
        (void)data;
        return true;
    }
    // Whether a drop at `target` is taken, and how; the source may move the
    // target (the table then shows the moved one). Refused by default.
    virtual Qt::DropAction validateDrop(RowTable& table, const QMimeData* data, bool fromThisTable, DropTarget& target)
    {
        (void)table;
        (void)data;
        (void)fromThisTable;
        (void)target;
        return Qt::IgnoreAction;
    }
    virtual bool acceptDrop(RowTable& table, const QMimeData* data, const DropTarget& target)
    {
        (void)table;
        (void)data;
        (void)target;
        return false;
    }
    // The context menu of `row` (-1: the background under the rows); a
    // menu left empty does not open.
    virtual void fillContextMenu(RowTable& table, QMenu& menu, int row)
    {
        (void)table;
        (void)menu;
        (void)row;
    }
};

} // namespace tf::kit
