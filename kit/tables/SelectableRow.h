#pragma once

namespace tf::kit {

// A row widget that draws its own selected look (a card, a tinted chip)
// implements this; its RowTable tells it whenever the widget is filled for
// a row and whenever that row's selected state changes.
class SelectableRow {
public:
    virtual ~SelectableRow() = default;
    virtual void setRowSelected(bool selected) = 0;
};

} // namespace tf::kit
