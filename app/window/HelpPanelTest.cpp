/*
 * Opens help windows by kind through HelpPanel::show, finds them again in HelpPanel::openPanels,
 * and reads their grid layouts back as text. The list of open panels outlives a single case, so
 * the fixture closes whatever a case left behind and drains events before the next one starts.
 * Expected rows are counted from CommandBar::shortcuts, so the indexes move with that table.
 */
#include "app/window/HelpPanel.h"

#include "core/themes/CommandBar.h"
#include "kit/actions/KeyChord.h"
#include "testing/app/AppModelFixture.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::HelpPanel;

class HelpPanelTest : public ::testing::Test {
protected:
    ~HelpPanelTest() override
    {
        // The loop walks a copy, so it stays valid even when closing a window changes the list of
        // open panels.
        for (HelpPanel* panel : std::vector<HelpPanel*>(HelpPanel::openPanels())) {
            panel->window()->close();
        }
        drainEvents();
    }

    // Null when no panel of that kind is open, which is how the first case checks that a closed
    // one is gone.
    static HelpPanel* panelOf(HelpPanel::Kind kind)
    {
        for (HelpPanel* panel : HelpPanel::openPanels()) {
            if (panel->kind() == kind) {
                return panel;
            }
        }
        return nullptr;
    }

    // The texts of the window's two columns, row by row.
    static std::vector<std::pair<QString, QString>> shownRows(const QWidget& window)
    {
        // The casts are unchecked: the window must have a QGridLayout with a QLabel in columns 0
        // and 1 of every row, since an empty cell has no item to ask for its widget.
        const auto* grid = static_cast<const QGridLayout*>(window.layout());
        std::vector<std::pair<QString, QString>> rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const auto* keys = static_cast<QLabel*>(grid->itemAtPosition(r, 0)->widget());
            const auto* meaning = static_cast<QLabel*>(grid->itemAtPosition(r, 1)->widget());
            rows.emplace_back(keys->text(), meaning->text());
        }
        return rows;
    }
};

TEST_F(HelpPanelTest, OneWindowPerKindBroughtForwardAndRebuiltAfterClosing)
{
    HelpPanel::show(HelpPanel::Kind::shortcuts);
    HelpPanel::show(HelpPanel::Kind::shortcuts);
    ASSERT_EQ(HelpPanel::openPanels().size(), 1U);
    // A QPointer turns null once the widget is destroyed, so the later check tells a deleted
    // window from one that is merely hidden.
    QPointer<QWidget> first = panelOf(HelpPanel::Kind::shortcuts)->window();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "Keyboard Shortcuts");
    EXPECT_FALSE(first->windowFlags() & Qt::WindowStaysOnTopHint);

    HelpPanel::show(HelpPanel::Kind::quickAdd);
    ASSERT_EQ(HelpPanel::openPanels().size(), 2U);
    EXPECT_EQ(panelOf(HelpPanel::Kind::quickAdd)->window()->windowTitle(), "Quick Add Tips");
    EXPECT_NE(panelOf(HelpPanel::Kind::quickAdd)->window(), first);

    first->close();
    drainEvents();
    EXPECT_EQ(panelOf(HelpPanel::Kind::shortcuts), nullptr);
    EXPECT_FALSE(first);
    HelpPanel::show(HelpPanel::Kind::shortcuts);
    ASSERT_NE(panelOf(HelpPanel::Kind::shortcuts), nullptr);
    EXPECT_TRUE(panelOf(HelpPanel::Kind::shortcuts)->window()->isVisible());
}

TEST_F(HelpPanelTest, RowsInOrderWithTheKeysInTheDesktopsForm)
{
    const HelpPanel::Rows& rows = HelpPanel::shortcutRows();
    // The command bar's rows come first, then 16 more. With the twenty-six rows counted in the
    // last case, that is 10 + 16, so index 10 is the "New to-do" row and index 18 the "Delete"
    // row.
    ASSERT_EQ(rows.size(), CommandBar::shortcuts().size() + 16);
    EXPECT_EQ(rows.front(), (std::pair<QString, QString>("⌘K", "Command bar")));
    EXPECT_EQ(rows[CommandBar::shortcuts().size()], (std::pair<QString, QString>("⌘N", "New to-do (in the add field)")));
    EXPECT_EQ(rows.back(), (std::pair<QString, QString>("⌘/", "This panel")));

    HelpPanel::show(HelpPanel::Kind::shortcuts);
    const auto shown = shownRows(*panelOf(HelpPanel::Kind::shortcuts)->window());
    ASSERT_EQ(shown.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The rows keep their keys in the table's form and KeyChord::shown converts them, so "⌘K"
        // is displayed as "Ctrl+K". The second column is converted too, because a meaning can name
        // a chord, as "Delete" does.
        EXPECT_EQ(shown[i].first, kit::KeyChord::shown(rows[i].first));
        EXPECT_EQ(shown[i].second, kit::KeyChord::shown(rows[i].second));
    }
    EXPECT_EQ(shown.front().first, "Ctrl+K");
    EXPECT_EQ(shown[CommandBar::shortcuts().size() + 8].second, "Delete (Ctrl+Z brings it back)");
    const auto* grid = static_cast<const QGridLayout*>(panelOf(HelpPanel::Kind::shortcuts)->window()->layout());
    EXPECT_TRUE(grid->itemAtPosition(0, 0)->alignment() & Qt::AlignRight);

    HelpPanel::show(HelpPanel::Kind::quickAdd);
    const auto tips = shownRows(*panelOf(HelpPanel::Kind::quickAdd)->window());
    ASSERT_EQ(tips.size(), 6U);
    EXPECT_EQ(tips.front().first, "tomorrow");
    EXPECT_EQ(tips.back(), (std::pair<QString, QString>("@Helper …", "Assign it to that member (an agent works it)")));
}

TEST_F(HelpPanelTest, TheWindowIsSizedToItsRows)
{
    HelpPanel::show(HelpPanel::Kind::shortcuts);
    HelpPanel::show(HelpPanel::Kind::quickAdd);
    const QWidget* shortcuts = panelOf(HelpPanel::Kind::shortcuts)->window();
    const QWidget* tips = panelOf(HelpPanel::Kind::quickAdd)->window();
    EXPECT_EQ(shortcuts->size(), shortcuts->sizeHint());
    EXPECT_EQ(tips->size(), tips->sizeHint());
    // Twenty-six rows stand taller than six, whatever the first 380 × 300.
    EXPECT_GT(shortcuts->height(), 300);
    EXPECT_LT(tips->height(), shortcuts->height());
}

} // namespace
} // namespace tf::testing
