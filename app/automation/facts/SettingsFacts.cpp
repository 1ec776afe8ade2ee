/*
 * Measures the open settings window for automation: whether its content height matches the
 * selected pane's preferred height, and which rows have a label and a control on different
 * baselines. The two entry points look up the current window and hand it to the functions of the
 * SettingsFacts namespace, which take the window as a parameter and so also work on one built by
 * hand. Both start from the same test for a visible window with a valid selected tab. The row
 * check then activates the pane's layouts before reading a position, and one formatter decides
 * which signed differences become entries.
 */
#include "app/automation/facts/SettingsFacts.h"

#include "app/automation/finders/ScriptFinders.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "kit/controls/BaselineGrid.h"
#include "kit/controls/FirstBaseline.h"
#include "kit/controls/SegmentedControl.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace tf::app {

namespace {

SettingsTabs* settingsWindow()
{
    SettingsWindowController* settings = SettingsWindowController::current();
    return settings ? settings->window() : nullptr;
}

// The selected pane of a shown window.
QWidget* shownPane(const SettingsTabs* window)
{
    if (!window || !window->isVisible()) {
        return nullptr;
    }
    const int selected = window->selectedIndex();
    // An index outside the tabs, such as -1, counts as no pane, so pane() is not asked for it.
    return selected >= 0 && selected < window->count() ? window->pane(selected) : nullptr;
}

// Baselines are read from widget positions, which are out of date while a layout is pending. The
// pane's own layout goes first, since it sets the sizes the inner ones divide.
void layOutTree(QWidget& view)
{
    if (view.layout()) {
        view.layout()->activate();
    }
    for (QWidget* child : view.findChildren<QWidget*>()) {
        if (child->layout()) {
            child->layout()->activate();
        }
    }
}

QList<kit::BaselineGrid*> grids(QWidget* pane)
{
    if (auto* grid = qobject_cast<kit::BaselineGrid*>(pane)) {
        return {grid};
    }
    return ScriptFinders::views<kit::BaselineGrid>(pane);
}

int columns(const kit::BaselineGrid& grid)
{
    const auto* layout = qobject_cast<const QGridLayout*>(grid.layout());
    return layout ? layout->columnCount() : 0;
}

// A label: text no one edits, not empty.
QString labelText(const QWidget* view)
{
    if (const auto* label = qobject_cast<const QLabel*>(view)) {
        return label->text();
    }
    // An editable line edit falls through to the empty string, which rowMisalignment() takes as no
    // label.
    if (const auto* field = qobject_cast<const QLineEdit*>(view); field && field->isReadOnly()) {
        return field->text();
    }
    return QString();
}

bool isControl(const QWidget* view)
{
    return qobject_cast<const QAbstractButton*>(view) || qobject_cast<const QComboBox*>(view) ||
           qobject_cast<const QLineEdit*>(view) || qobject_cast<const QAbstractSpinBox*>(view) ||
           qobject_cast<const QAbstractSlider*>(view) || qobject_cast<const kit::SegmentedControl*>(view);
}

bool hiddenWithin(const QWidget* view, const QWidget& grid)
{
    // isHidden() reports a widget's own flag and not a hidden parent's, so the walk climbs through
    // the wrappers between the content and the grid.
    for (const QWidget* w = view; w && w != &grid; w = w->parentWidget()) {
        if (w->isHidden()) {
            return true;
        }
    }
    return false;
}

// The baseline's height above the window's bottom edge.
double baselineFromBottom(const QWidget& view, int baseline)
{
    const QWidget* window = view.window();
    // Qt's y grows downwards, so this flips it. In a window 400 high, a label baseline at y 100 is
    // 300 up and a control's at y 103 is 297 up: the difference is 3, label above.
    return window->height() - view.mapTo(window, QPoint(0, baseline)).y();
}

std::optional<QString> rowMisalignment(const kit::BaselineGrid& grid, int row)
{
    const QWidget* label = grid.label(row);
    const QWidget* control = grid.control(row);
    if (!label || !control || hiddenWithin(label, grid) || hiddenWithin(control, grid)) {
        return std::nullopt;
    }
    const QString text = labelText(label);
    if (text.isEmpty() || !isControl(control)) {
        return std::nullopt;
    }
    const int labelBaseline = kit::firstBaseline(*label);
    const int controlBaseline = kit::firstBaseline(*control);
    if (labelBaseline <= 0 || controlBaseline <= 0) {
        return std::nullopt;
    }
    return SettingsFacts::misalignment(
        text, baselineFromBottom(*label, labelBaseline) - baselineFromBottom(*control, controlBaseline));
}

} // namespace

QJsonValue settingsFits(MainWindowController&)
{
    const std::optional<bool> fits = SettingsFacts::fits(settingsWindow());
    // No answer becomes JSON null, which a script can tell from false.
    return fits ? QJsonValue(*fits) : QJsonValue();
}

QJsonValue settingsMisalignments(MainWindowController&)
{
    return QJsonArray::fromStringList(SettingsFacts::misalignments(settingsWindow()));
}

namespace SettingsFacts {

std::optional<bool> fits(const SettingsTabs* window)
{
    if (!shownPane(window)) {
        return std::nullopt;
    }
    const int preferred = window->preferredSize(window->selectedIndex()).height();
    return std::abs(window->contentHeight() - preferred) <= 1;
}

QStringList misalignments(SettingsTabs* window)
{
    QWidget* pane = shownPane(window);
    QStringList out;
    if (!pane) {
        return out;
    }
    layOutTree(*pane);
    for (const kit::BaselineGrid* grid : grids(pane)) {
        if (columns(*grid) < 2) {
            continue;
        }
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (const std::optional<QString> entry = rowMisalignment(*grid, row)) {
                out << *entry;
            }
        }
    }
    return out;
}

std::optional<QString> misalignment(const QString& label, double diff)
{
    // The finite test is needed for NaN: it compares false with 1, would pass as a misalignment,
    // and llround() has no defined result for it.
    if (!std::isfinite(diff) || std::abs(diff) <= 1) {
        return std::nullopt;
    }
    return label + QStringLiteral(" off by ") + QString::number(std::llround(diff));
}

} // namespace SettingsFacts
} // namespace tf::app
