#pragma once

#include <QString>

namespace tf::app {

// How one add chip shows: its label and symbol, whether its choice is on,
// and what using it does (the tooltip).
struct AddChipFace {
    QString label;
    QString symbol;
    bool on = false;
    QString actionTitle;

    bool operator==(const AddChipFace&) const = default;
};

} // namespace tf::app
