/*
 * Saves pictures of the month grid, the reminder day picker and a switch row in up to two themes,
 * each light and dark. Each widget is framed in a card on a window in the theme's colours and
 * saved under a name made of the piece and the look. The test checks only how many pictures were
 * saved, so their appearance is left to whoever views them.
 */
#include "app/due/DayCell.h"
#include "app/due/MonthGrid.h"
#include "app/due/ReminderDayPicker.h"
#include "app/due/WhenCard.h"
#include "app/due/WhenRow.h"
#include "app/due/WhenSwitch.h"
#include "app/shell/ThemeColor.h"
#include "testing/app/Gallery.h"
#include "testing/app/MonthGridFixture.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// Two themes of the catalogue, light and dark.
std::vector<std::pair<QString, Palette>> looks()
{
    std::vector<std::pair<QString, Palette>> out;
    const std::vector<Theme>& themes = Theme::all();
    // The minimum keeps the index in range when the catalogue has fewer than two themes; two
    // themes give four looks.
    for (std::size_t i = 0; i < std::min<std::size_t>(2, themes.size()); ++i) {
        for (bool dark : {false, true}) {
            const Appearance appearance(themes[i], dark ? Appearance::Mode::dark : Appearance::Mode::light,
                QStringLiteral("theme"), false);
            out.emplace_back(themes[i].id + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")),
                Palette::make(appearance, dark));
        }
    }
    return out;
}

// A card in the palette's raised colour holding `content`, shown and active.
struct Framed {
    QWidget window;
    // The card is a child of the window and the layout makes the content a child of the card, so
    // widgets made with a bare new are freed with the frame.
    WhenCard* card = new WhenCard(&window);

    Framed(QWidget* content, const Palette& palette)
    {
        QPalette colours = window.palette();
        colours.setColor(QPalette::Window, themeColor(palette.colors.bgBase));
        window.setPalette(colours);
        window.setAutoFillBackground(true);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(10, 10, 10, 10);
        outer->addWidget(card);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(6, 6, 6, 6);
        inner->addWidget(content);
        card->setFill(themeColor(palette.colors.bgRaised));
        activate(window);
    }
};

} // namespace

TEST(DueGallery, GridsPickersAndRowsInTwoThemesLightAndDark)
{
    // The grid takes its day names from the default locale; fixing it keeps the pictures alike on
    // every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Gallery gallery(QStringLiteral("due"));
    struct Month {
        const char* name;
        const char* month;
        int firstWeekday;
    };
    // Chosen to cover each row count: February fills exactly four weeks from a Sunday, March needs
    // six from a Monday and August five from a Saturday.
    const Month months[] = {{"feb2026-sunday", "2026-02-01", 1}, {"mar2026-monday", "2026-03-01", 2},
        {"aug2026-saturday", "2026-08-01", 7}};
    int saved = 0;
    for (const auto& [look, palette] : looks()) {
        for (const Month& m : months) {
            auto* grid = new MonthGrid;
            grid->setFixedWidth(238);
            grid->setFirstWeekday(m.firstWeekday);
            grid->show(QLatin1String(m.month), QStringLiteral("2026-03-18"), QStringLiteral("2026-03-10"), palette);
            Framed framed(grid, palette);
            // Comes after the framing, which activates the window, so that the picture can include
            // the focus ring.
            if (DayCell* focus = cellOf(*grid, QStringLiteral("2026-03-12"))) {
                focus->setFocus();
            }
            saved += gallery.save(framed.window, QStringLiteral("grid-%1-%2").arg(QLatin1String(m.name), look));
        }

        auto* picker = new ReminderDayPicker(palette, 2, QStringLiteral("2026-03-10"));
        picker->setDay(QStringLiteral("2026-03-18"));
        picker->setShown(QStringLiteral("2026-03-01"));
        picker->refresh();
        Framed pickerFrame(picker, palette);
        saved += gallery.save(pickerFrame.window, QStringLiteral("picker-") + look);

        for (bool on : {false, true}) {
            auto* row = new WhenRow(QStringLiteral("bell"), QStringLiteral("Remind Me"));
            row->setIconTint(themeColor(palette.colors.fgSecondary));
            row->toggle()->setOn(on);
            // The switch does not pick its fill from its state, so the colour has to be changed
            // along with setOn.
            row->toggle()->setFill(themeColor(on ? palette.colors.buttons : palette.colors.fillBase));
            row->setFixedWidth(260);
            Framed rowFrame(row, palette);
            saved += gallery.save(rowFrame.window, QStringLiteral("row-%1-%2").arg(on ? "on" : "off", look));
        }
    }
    // Six for each look: three months, one picker and two rows, so 24 with two themes.
    EXPECT_EQ(saved, int(looks().size()) * 6);
}
