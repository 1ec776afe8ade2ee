// The row operations every tab is built from, and the tabs themselves.

#include "app/settings/SettingsWindowController.h"

#include "app/settings/SettingsTabs.h"
#include "kit/controls/BaselineGrid.h"
#include "kit/controls/SegmentedControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tf::app {
namespace {

// Builds tabs out of pairs of label and control. The row functions make a control, name it after
// its setting's key, register it in controls_ for reload and append it to the rows. addTab runs a
// builder to collect those rows, lays them out in a BaselineGrid and hands the finished pane to
// the window, while addPaneTab takes a pane made elsewhere. Sizes taken then can go stale, so
// measureTabs aligns and measures the grids again.
QLabel* rowLabel(const QString& text)
{
    auto* label = new QLabel(text + QLatin1Char(':'));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

} // namespace

void SettingsWindowController::addCheckboxRow(Rows& rows, const QString& key, const QString& title, const QString& label)
{
    auto* box = new QCheckBox(title);
    box->setObjectName(key);
    // clicked, not the check box's own toggled signal, which setChecked would also send: reload
    // would then write back what it had just read.
    connect(box, &QCheckBox::clicked, this, [this, box] { toggled(box); });
    controls_[key] = box;
    rows.emplace_back(label.isEmpty() ? nullptr : rowLabel(label), box);
}

void SettingsWindowController::addPopUpRow(Rows& rows, const QString& key, const QString& label, const Options& options)
{
    auto* popUp = new QComboBox;
    for (const auto& [title, value] : options) {
        // The value travels as the item's data, which reload searches and picked writes; the title
        // is only for show.
        popUp->addItem(title, value);
    }
    popUp->setObjectName(key);
    connect(popUp, &QComboBox::activated, this, [this, popUp] { picked(popUp); });
    controls_[key] = popUp;
    rows.emplace_back(rowLabel(label), popUp);
}

void SettingsWindowController::addNoteRow(Rows& rows, const QString& text)
{
    auto* note = new QLabel(text);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setFixedWidth(320);
    QFont small = note->font();
    small.setPixelSize(11);
    // The font has to be set before the height is measured below, since heightForWidth reckons
    // with it.
    note->setFont(small);
    note->setForegroundRole(QPalette::PlaceholderText);
    // Its whole text: a wrapped label inside the grid's cells is given its
    // height for this width only when it asks for it.
    note->setFixedHeight(note->heightForWidth(320));
    rows.emplace_back(nullptr, note);
}

// Only registers the chip; the caller places it in a row. Titles and values must match in length
// and order, because a segment's number is used as the index into the values.
void SettingsWindowController::addChip(const QString& key, const QStringList& titles, const QStringList& values)
{
    auto* chip = new kit::SegmentedControl(titles);
    chip->setObjectName(key);
    connect(chip, &kit::SegmentedControl::segmentPicked, this, [this, chip] { chipPicked(chip); });
    chips_[key] = chip;
    chipValues_[key] = values;
}

void SettingsWindowController::addTab(const QString& title, const QString& symbol,
    const std::function<void(Rows&)>& build)
{
    Rows rows;
    build(rows);
    auto* grid = new kit::BaselineGrid;
    for (const auto& [label, control] : rows) {
        grid->addRow(label, control);
    }
    // The order of addTab calls is kept here, and showPush realigns the first grid.
    grids_.push_back(grid);
    auto* pane = new QWidget;
    pane->setObjectName(title);
    auto* stack = new QVBoxLayout(pane);
    stack->setSpacing(20);
    stack->setContentsMargins(30, 24, 30, 24);
    stack->addWidget(grid, 0, Qt::AlignTop);
    // Takes up the spare height, so the rows stay at the top of a taller pane.
    stack->addStretch();
    window_->addTab(title, symbol, pane, pane->sizeHint());
}

void SettingsWindowController::addPaneTab(const QString& title, const QString& symbol, QWidget* pane)
{
    // A pane without a layout is passed with an invalid size in place of a measured one.
    window_->addTab(title, symbol, pane, pane->layout() ? pane->sizeHint() : QSize());
}

void SettingsWindowController::measureTabs()
{
    for (kit::BaselineGrid* grid : grids_) {
        // The order matters: aligning can change the rows' heights, invalidating drops the
        // layout's cached size, and only then does sizeHint give the new one.
        grid->alignRows();
        for (int i = 0; i < window_->count(); ++i) {
            // Adding the grid to the pane's layout made the pane its parent, which is how its tab
            // is found.
            if (window_->pane(i) == grid->parentWidget()) {
                window_->pane(i)->layout()->invalidate();
                window_->setPreferredSize(i, window_->pane(i)->sizeHint());
            }
        }
    }
    window_->fitWindowToSelectedTab();
}

} // namespace tf::app
