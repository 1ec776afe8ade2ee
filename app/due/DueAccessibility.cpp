#include "app/due/DueAccessibility.h"

#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/due/WhenRow.h"
#include "app/due/WhenSwitch.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace tf::app {
namespace {

class DayCellAccessible : public QAccessibleWidget {
public:
    explicit DayCellAccessible(DayCell* cell) : QAccessibleWidget(cell, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return static_cast<DayCell*>(widget())->accessibleValue();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && widget()->isEnabled()) {
            static_cast<DayCell*>(widget())->click();
        }
    }
};

class WhenRowAccessible : public QAccessibleWidget {
public:
    explicit WhenRowAccessible(WhenRow* row) : QAccessibleWidget(row, QAccessible::CheckBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return row()->label()->text();
        }
        if (kind == QAccessible::Value) {
            return row()->toggle()->isOn() ? QStringLiteral("1") : QStringLiteral("0");
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = row()->toggle()->isOn();
        return s;
    }

    QStringList actionNames() const override { return {toggleAction()}; }

    void doAction(const QString& action) override
    {
        if (action == toggleAction() && widget()->isEnabled()) {
            row()->click();
        }
    }

private:
    WhenRow* row() const { return static_cast<WhenRow*>(widget()); }
};

QAccessibleInterface* dueInterface(const QString&, QObject* object)
{
    if (auto* cell = qobject_cast<DayCell*>(object)) {
        return new DayCellAccessible(cell);
    }
    if (auto* row = qobject_cast<WhenRow*>(object)) {
        return new WhenRowAccessible(row);
    }
    if (auto* grid = qobject_cast<MonthGrid*>(object)) {
        return new QAccessibleWidget(grid, QAccessible::Table);
    }
    return nullptr;
}

} // namespace

void installDueAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(dueInterface);
        return true;
    }();
    (void)installed;
}

} // namespace tf::app
