#include "app/automation/facts/report/MadeRowViews.h"

#include "kit/tables/RowTable.h"
#include "kit/tables/RowTableSource.h"

#include <QWidget>

namespace tf::app {

MadeRowViews::MadeRowViews(kit::RowTable& table) : table_(table) {}

MadeRowViews::~MadeRowViews() = default;

QWidget* MadeRowViews::view(int row)
{
    if (row < 0 || row >= table_.numberOfRows()) {
        return nullptr;
    }
    if (QWidget* live = table_.widgetForRow(row)) {
        return live;
    }
    kit::RowTableSource* source = table_.source();
    if (!source) {
        return nullptr;
    }
    const QString identifier = source->identifierOfRow(table_, row);
    QWidget* view = identifier.isEmpty() ? nullptr : made(identifier);
    if (!view) {
        return nullptr;
    }
    // Sized before it is filled: cells lay their parts out as they fill.
    view->resize(table_.rectOfRow(row).size());
    source->configureRowWidget(table_, view, row);
    return view;
}

QWidget* MadeRowViews::made(const QString& identifier)
{
    std::unique_ptr<QWidget>& slot = made_[identifier];
    if (!slot) {
        slot.reset(table_.source()->makeRowWidget(table_, identifier));
        if (!slot) {
            return nullptr;
        }
        slot->setParent(nullptr);
        // Shown only to the toolkit, so that sizes reach the parts and
        // layouts run as in a table, while no window appears.
        slot->setAttribute(Qt::WA_DontShowOnScreen);
        slot->show();
    }
    return slot.get();
}

} // namespace tf::app
