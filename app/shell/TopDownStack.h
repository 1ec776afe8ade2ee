#pragma once

#include <QMargins>
#include <QRect>

#include <vector>

// The geometry of a column of views placed from the top down, as panes and
// sign-in forms stack their parts: a hidden view takes no room, and the
// spacing after it goes with it.
namespace tf::app::TopDownStack {

struct Item {
    int height = 0;
    bool hidden = false;
    int spacingAfter = 0; // to the next shown view
};

struct Placement {
    std::vector<QRect> frames; // one per item; an empty rectangle for a hidden one
    int height = 0;            // the column's height with its margins
};

Placement place(const std::vector<Item>& items, int width, const QMargins& margins);

} // namespace tf::app::TopDownStack
