#pragma once

#include <QString>

#include <map>
#include <memory>

class QWidget;

namespace tf::kit {
class RowTable;
} // namespace tf::kit

namespace tf::app {

// The view of each row of a table as the table would show it: the live one
// where the table keeps it, else one made for the asking. A made view
// belongs to no table and no window that is on screen, so what looks for
// drawn rows never meets it; one is made per kind of row and configured
// again for each row asked about, so a long list costs one view per kind.
// Main thread only.
class MadeRowViews {
public:
    explicit MadeRowViews(kit::RowTable& table);
    ~MadeRowViews();

    MadeRowViews(const MadeRowViews&) = delete;
    MadeRowViews& operator=(const MadeRowViews&) = delete;

    // The row's view, valid until the next call; none for a row past the
    // table's end or one that shows no view.
    QWidget* view(int row);

private:
    QWidget* made(const QString& identifier);

    kit::RowTable& table_;
    std::map<QString, std::unique_ptr<QWidget>> made_;
};

} // namespace tf::app
