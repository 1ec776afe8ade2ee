#pragma once

// Test code only: a month grid in a shown window between two fields, in the
// English of the United States, with its owner's browse step (refill for
// the asked month) and the days it reported.

#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/shell/Palette.h"
#include "testing/app/WidgetPixels.h"

#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace tf::testing {

inline app::Palette defaultPalette(bool dark = false)
{
    return app::Palette::make(Appearance::defaultAppearance(), dark);
}

// The cell that shows `day` and is not hidden, else null.
inline app::DayCell* cellOf(const app::MonthGrid& grid, const QString& day)
{
    for (app::DayCell* cell : grid.days()) {
        if (cell->day() == day && !cell->isHidden()) {
            return cell;
        }
    }
    return nullptr;
}

struct MonthGridFixture : ::testing::Test {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    app::MonthGrid* grid = new app::MonthGrid(&window);
    QLineEdit* after = new QLineEdit(&window);
    app::Palette palette = defaultPalette();
    QString today = QStringLiteral("2026-03-10");
    std::optional<QString> due;
    std::vector<QString> picks;
    std::vector<QString> browses;

    MonthGridFixture()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        grid->setFixedWidth(238);
        grid->onPick = [this](const QString& day) { picks.push_back(day); };
        grid->onBrowse = [this](const QString& month) {
            browses.push_back(month);
            grid->show(month, due, today, palette);
        };
    }

    void show(const QString& month, int firstWeekday = 2)
    {
        grid->setFirstWeekday(firstWeekday);
        grid->show(month, due, today, palette);
    }

    bool shown() { return activate(window); }
};

} // namespace tf::testing
