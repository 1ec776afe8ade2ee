/*
 * Tests the theme grid and its cards against a real model, with a recording output in place of the
 * speakers. The fixture redirects the shared sound player for each test and restores it
 * afterwards. Marks are read back through the cards' accessible description, repaints are counted
 * by an event filter, and colours are sampled from a grabbed picture.
 */
#include "app/settings/ThemeGrid.h"

#include "app/settings/ThemeCard.h"
#include "app/shell/ThemeColor.h"
#include "core/themes/Appearance.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/desktop/ScrollBarWaits.h"
#include "testing/themes/RecordingSoundOutput.h"

#include <QGridLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Counts what each card paints.
class PaintCounter : public QObject {
public:
    std::map<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
        }
        // Returning false lets the event go on to the card, so counting does not stop it from
        // painting.
        return false;
    }
    int total() const
    {
        int sum = 0;
        for (const auto& [card, count] : paints) {
            sum += count;
        }
        return sum;
    }
};

class ThemeCards : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    RecordingSoundOutput sounds;

    ThemeCards() { ThemeSoundPlayer::shared().setOutput(&sounds); }
    ~ThemeCards() override
    {
        // The player is shared by the whole process and must let go of `sounds` before that member
        // is destroyed.
        ThemeSoundPlayer::shared().setOutput(nullptr);
        blockOn(model->shutdown());
    }

    // Names the cards marked as selected, in grid order. A list rather than one name lets a test
    // notice two marked cards at once.
    static QStringList ringed(const app::ThemeGrid& grid)
    {
        QStringList out;
        for (const app::ThemeCard* card : grid.cards()) {
            if (card->accessibleDescription() == QLatin1String("selected")) {
                out << card->theme().name;
            }
        }
        return out;
    }
};

// Two cards a row; an odd catalogue ends in one card and an empty cell.
TEST_F(ThemeCards, TwoCardsARowAndALeftOverCardBesideAnEmptyCell)
{
    struct Case {
        std::size_t themes;
        int rows;
    };
    // Four rows for the full catalogue means seven or eight themes. Three themes give two rows,
    // the second with one card and the filler, so both cells of every row must be occupied in
    // either case.
    for (const Case& c : {Case{Theme::all().size(), 4}, Case{3, 2}}) {
        const std::vector<Theme> themes(Theme::all().begin(), Theme::all().begin() + long(c.themes));
        app::ThemeGrid grid(*model, themes);
        auto* layout = qobject_cast<QGridLayout*>(grid.widget()->layout());
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->rowCount(), c.rows);
        for (int row = 0; row < c.rows; ++row) {
            EXPECT_TRUE(layout->itemAtPosition(row, 0) && layout->itemAtPosition(row, 1)) << row;
        }
        // The filler must not be counted as a card.
        EXPECT_EQ(grid.cards().size(), c.themes);
        EXPECT_EQ(grid.cards().front()->size(), QSize(150, 72));
        const QString tip = grid.cards().front()->toolTip();
        EXPECT_EQ(tip, themes.front().name + QStringLiteral(" \u00B7 \u266A ") + label(themes.front().sound()));
    }
}

// Marks redraw only the cards they change; one card carries "selected",
// none for a name outside the catalogue.
TEST_F(ThemeCards, MarksRedrawOnlyTheCardsTheyChange)
{
    app::ThemeGrid grid(*model);
    grid.show();
    PaintCounter counter;
    for (app::ThemeCard* card : grid.cards()) {
        card->installEventFilter(&counter);
    }
    const QString first = Theme::all()[0].name;
    const QString second = Theme::all()[1].name;
    grid.markSelected(first, false, Theme::Font::rounded);
    // Lets the first paints after `show` happen now, so that clearing the counter leaves only what
    // later marks cause.
    drainEvents();
    EXPECT_EQ(ringed(grid), QStringList{first});

    counter.paints.clear();
    grid.markSelected(first, false, Theme::Font::rounded);
    drainEvents();
    EXPECT_EQ(counter.total(), 0);

    grid.markSelected(second, false, Theme::Font::rounded);
    drainEvents();
    EXPECT_EQ(ringed(grid), QStringList{second});
    // One card loses the mark and the other gains it. Both sit in the first row, inside the
    // viewport; a card scrolled out of view would get no paint event.
    EXPECT_EQ(counter.paints.size(), 2u);
    EXPECT_TRUE(counter.paints.count(grid.cards()[0]) && counter.paints.count(grid.cards()[1]));

    grid.markSelected(QStringLiteral("No Such Theme"), false, Theme::Font::rounded);
    // No event draining is needed here, as the description changes at once and only painting is
    // queued.
    EXPECT_TRUE(ringed(grid).isEmpty());
}

// In dark mode the selected card is ringed 3 pixels wide in the dark set's
// button colour on its dark ground.
TEST_F(ThemeCards, TheSelectedCardInDarkModeShowsTheDarkColours)
{
    const Theme& theme = Theme::all()[2];
    // The empty callback will do, since this card is never clicked.
    app::ThemeCard card(theme, {});
    card.setSelected(true);
    card.setDark(true);
    const QImage picture = card.grab().toImage();
    const ColorSet::Colors colors = Appearance(theme, Appearance::Mode::dark, QStringLiteral("rounded"), true).colors(false);
    // Allows each channel to differ by up to 12, so slight blending or rounding does not fail the
    // comparison.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
            std::abs(a.blue() - b.blue()) <= 12;
    };
    const double ratio = picture.devicePixelRatio();
    // Takes card coordinates and scales them to the picture's device pixels: at a ratio of 2, (2,
    // 36) reads pixel (4, 72).
    const auto at = [&](int x, int y) { return picture.pixelColor(int(x * ratio), int(y * ratio)); };
    // Halfway down the left edge, clear of the rounded corners, x = 2 lies inside the 3 pixel ring
    // but beyond the 1 pixel border. That is why the same spot must lose the button colour once
    // the card is deselected.
    EXPECT_TRUE(near(at(2, 36), app::themeColor(colors.buttons))) << at(2, 36).name().toStdString();
    EXPECT_TRUE(near(at(75, 30), app::themeColor(colors.bgBase))) << at(75, 30).name().toStdString();
    card.setSelected(false);
    const QImage plain = card.grab().toImage();
    EXPECT_FALSE(near(plain.pixelColor(int(2 * ratio), int(36 * ratio)), app::themeColor(colors.buttons)));
}

// A click stores the theme, the one in force included, and always plays
// its sound; the marks wait for the store.
TEST_F(ThemeCards, AClickStoresTheThemeAndPlaysItsSoundWithSoundsOff)
{
    model->engine().settings().setSetting(QStringLiteral("sounds"), QStringLiteral("false"));
    app::ThemeGrid grid(*model);
    grid.show();
    // The same card is clicked twice, so the second pass picks the theme already in force. The
    // store check then holds from the start, and the sound is what shows that the click was acted
    // on.
    for (std::size_t i : {std::size_t(4), std::size_t(4)}) {
        // Without this the first pass's sound would satisfy the second.
        sounds.played.clear();
        const Theme& theme = grid.cards()[i]->theme();
        QTest::mouseClick(grid.cards()[i], Qt::LeftButton);
        // Stays empty in both passes because nothing in this test calls `markSelected`.
        EXPECT_TRUE(ringed(grid).isEmpty());
        ASSERT_TRUE(runUntil([&] { return model->store().setting(QStringLiteral("theme")) == theme.name; }));
        ASSERT_TRUE(runUntil([&] { return !sounds.played.isEmpty(); }));
        EXPECT_EQ(sounds.played, QStringList{rawValue(theme.sound())});
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(ThemeCards, TheGridsScrollBarPaintsWhileQtsPoolIsHeld)
{
    app::ThemeGrid grid(*model);
    for (const qreal ratio : {1.0, 2.0}) {
        const ScrollBarWaits waits = scrollBarWaits(grid, ratio);
        // One bar is expected because the grid turns the horizontal one off, and the full
        // catalogue's four rows are taller than the 250 pixel view.
        EXPECT_EQ(waits.bars, 1) << ratio;
        EXPECT_EQ(waits.waited, 0) << ratio;
    }
}

} // namespace
} // namespace tf::testing
