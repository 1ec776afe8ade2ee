/*
 * Answers accessibility queries about the date controls by wrapping each widget in an interface
 * that reads its live state. Once the factory is installed, Qt hands objects to dueInterface,
 * which picks a wrapper by property and type. Other buttons join in through setAccessibleValue,
 * which keeps their text in a dynamic property read by both the factory and
 * ValuedButtonAccessible. Qt caches one interface per object, so the first value given to a button
 * has to discard an interface made earlier.
 */
#include "app/due/DueAccessibility.h"

#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/due/WhenRow.h"
#include "app/due/WhenSwitch.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QToolButton>

namespace tf::app {
namespace {

// The presence of this property, not its content, makes a button a valued one.
constexpr const char* valueKey = "tfAccessibleValue";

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
        // click() takes the same path as a mouse click, so the cell's clicked signal reaches its
        // listeners.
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
        // An accessible name set on the row wins; the visible label is the fallback.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return row()->label()->text();
        }
        if (kind == QAccessible::Value) {
            return row()->toggle()->isOn() ? QStringLiteral("1") : QStringLiteral("0");
        }
        if (kind == QAccessible::Help) {
            return row()->toggle()->isOn() ? row()->value() : QString();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        // Starts from the base state so flags such as focused and disabled survive, then adds the
        // check box ones. The switch, not the row's own checked flag, is the source.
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

// A button with a value beside its name: a pull-down (a button with a
// menu) or a plain one.
class ValuedButtonAccessible : public QAccessibleWidget {
public:
    // The role is fixed here, while actionNames() and doAction() look for the menu on each call. A
    // menu set later would change the actions but not the role, so set the menu before the
    // interface is made.
    explicit ValuedButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, hasMenu(button) ? QAccessible::ButtonMenu : QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return widget()->property(valueKey).toString();
        }
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return button()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return hasMenu(button()) ? QStringList{showMenuAction(), pressAction()} : QStringList{pressAction()};
    }

    void doAction(const QString& action) override
    {
        if (!widget()->isEnabled() || (action != pressAction() && action != showMenuAction())) {
            return;
        }
        // A pull-down opens its menu when pressed.
        if (hasMenu(button())) {
            // The cast holds because hasMenu() is true only for a QToolButton. showMenu() returns
            // only when the menu has closed, so nothing is done after it.
            static_cast<QToolButton*>(widget())->showMenu();
        } else {
            button()->click();
        }
    }

private:
    static bool hasMenu(const QAbstractButton* button)
    {
        const auto* tool = qobject_cast<const QToolButton*>(button);
        return tool && tool->menu();
    }
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The property test comes first, so any button with a value gets the valued wrapper, even a
// DayCell or WhenRow. Null lets Qt go on to its other factories.
QAccessibleInterface* dueInterface(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<QAbstractButton*>(object); button && button->property(valueKey).isValid()) {
        return new ValuedButtonAccessible(button);
    }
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
    // The initialiser of a local static runs once per process, so later calls cost nothing.
    static const bool installed = [] {
        QAccessible::installFactory(dueInterface);
        return true;
    }();
    (void)installed;
}

void setAccessibleValue(QAbstractButton* button, const QString& value)
{
    installDueAccessibility();
    const QVariant before = button->property(valueKey);
    if (before.isValid() && before.toString() == value) {
        return;
    }
    // Set before the query below: an interface created by that query is then already the valued
    // kind and is kept.
    button->setProperty(valueKey, value);
    if (!before.isValid()) {
        // What was made for the button before it had a value does not
        // report one: the next question gets an interface that does.
        QAccessibleInterface* made = QAccessible::queryAccessibleInterface(button);
        if (made && !dynamic_cast<ValuedButtonAccessible*>(made)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
    } else {
        QAccessibleValueChangeEvent changed(button, value);
        QAccessible::updateAccessibility(&changed);
    }
}

} // namespace tf::app
