#pragma once

// Test code only: a RowTable source that passes every question on to the
// real one and counts how often the table read its rows and filled its row
// widgets, so a test sees whether a redraw reloaded the table.
//
//   CountingRowSource counting(*table, *pane);   // the pane's table, counted
//   ... counting.rowReads, counting.fills ...     // the pane's own source again when it goes

#include "kit/tables/RowTable.h"
#include "kit/tables/RowTableSource.h"

namespace tf::testing {

class CountingRowSource final : public kit::RowTableSource {
public:
    CountingRowSource(kit::RowTable& table, kit::RowTableSource& real) : table_(table), real_(real)
    {
        table_.setSource(this);
        rowReads = 0;
        fills = 0;
    }
    ~CountingRowSource() override { table_.setSource(&real_); }
    CountingRowSource(const CountingRowSource&) = delete;
    CountingRowSource& operator=(const CountingRowSource&) = delete;

    // The table's reads of the row count (every reload reads it once).
    mutable int rowReads = 0;
    // Row widgets filled for a row, made or reused.
    int fills = 0;

    int numberOfRows(const kit::RowTable& table) const override
    {
        ++rowReads;
        return real_.numberOfRows(table);
    }
    int heightOfRow(const kit::RowTable& table, int row) const override { return real_.heightOfRow(table, row); }
    QString identifierOfRow(const kit::RowTable& table, int row) const override
    {
        return real_.identifierOfRow(table, row);
    }
    QWidget* makeRowWidget(kit::RowTable& table, const QString& identifier) override
    {
        return real_.makeRowWidget(table, identifier);
    }
    void configureRowWidget(kit::RowTable& table, QWidget* widget, int row) override
    {
        ++fills;
        real_.configureRowWidget(table, widget, row);
    }
    QString accessibleNameOfRow(const kit::RowTable& table, int row) const override
    {
        return real_.accessibleNameOfRow(table, row);
    }
    bool shouldSelectRow(const kit::RowTable& table, int row) const override
    {
        return real_.shouldSelectRow(table, row);
    }
    void selectionDidChange(kit::RowTable& table) override { real_.selectionDidChange(table); }
    void clickedRow(kit::RowTable& table, int row, Qt::KeyboardModifiers modifiers) override
    {
        real_.clickedRow(table, row, modifiers);
    }
    void doubleClickedRow(kit::RowTable& table, int row) override { real_.doubleClickedRow(table, row); }
    QMimeData* dragData(kit::RowTable& table, const std::vector<int>& rows) override
    {
        return real_.dragData(table, rows);
    }
    void dragEnded(kit::RowTable& table) override { real_.dragEnded(table); }
    QPixmap dragPictureOfRow(kit::RowTable& table, int row) override { return real_.dragPictureOfRow(table, row); }
    bool mayTakeDrag(const kit::RowTable& table, const QMimeData* data) const override
    {
        return real_.mayTakeDrag(table, data);
    }
    Qt::DropAction validateDrop(kit::RowTable& table, const QMimeData* data, bool fromThisTable,
                                kit::DropTarget& target) override
    {
        return real_.validateDrop(table, data, fromThisTable, target);
    }
    bool acceptDrop(kit::RowTable& table, const QMimeData* data, const kit::DropTarget& target) override
    {
        return real_.acceptDrop(table, data, target);
    }
    void fillContextMenu(kit::RowTable& table, QMenu& menu, int row) override
    {
        real_.fillContextMenu(table, menu, row);
    }

private:
    kit::RowTable& table_;
    kit::RowTableSource& real_;
};

} // namespace tf::testing
