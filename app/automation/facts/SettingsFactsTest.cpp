/*
 * Checks the settings facts at three levels: the formatter on plain numbers, the measuring
 * functions on a small window built by hand, and the JSON entry points on the program's own
 * settings window. The hand-built window has rows with known flaws, and lower() shifts one cell's
 * content by a set number of points to produce a chosen misalignment. The last fixture goes
 * through the shared settings controller, so it signs out before and after its test.
 */
#include "app/automation/facts/SettingsFacts.h"

#include "app/automation/facts/AgentsPaneFacts.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "kit/controls/BaselineGrid.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace tf::testing {
namespace {

TEST(SettingsMisalignment, MoreThanAPointOffIsRoundedHalvesAwayFromZero)
{
    struct Case {
        double diff;
        std::optional<QString> entry;
    };
    // 1.01 and 1 stand on either side of the limit: the first passes it yet prints as 1, the
    // second gives no entry. NaN must give none either.
    const std::vector<Case> cases{
        {2.5, "Sound off by 3"},
        {-2.5, "Sound off by -3"},
        {1.5, "Sound off by 2"},
        {1.01, "Sound off by 1"},
        {-14.49, "Sound off by -14"},
        {1, std::nullopt},
        {-1, std::nullopt},
        {0, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::SettingsFacts::misalignment(QStringLiteral("Sound"), c.diff), c.entry) << c.diff;
    }
}

// A settings window of one pane: a grid of a label and a control per row,
// and a grid of labels alone.
class SettingsGridFixture : public ::testing::Test {
protected:
    // The fixture deletes none of the widgets made with new below; the constructor hands them to
    // the grids, the column layout and the tabs.
    app::SettingsTabs tabs;
    QWidget* pane = new QWidget;
    kit::BaselineGrid* grid = new kit::BaselineGrid;
    kit::BaselineGrid* labels = new kit::BaselineGrid;
    QLabel* name = new QLabel(QStringLiteral("Name"));
    QLabel* sound = new QLabel(QStringLiteral("Sound"));
    QLabel* blank = new QLabel;
    QLineEdit* field = new QLineEdit(QStringLiteral("Ann"));
    QComboBox* sounds = new QComboBox;
    QComboBox* other = new QComboBox;
    QLineEdit* typed = new QLineEdit(QStringLiteral("Typed"));
    QComboBox* third = new QComboBox;
    QLabel* alone = new QLabel(QStringLiteral("Alone"));

    SettingsGridFixture()
    {
        sounds->addItem(QStringLiteral("Pop"));
        other->addItem(QStringLiteral("Chime"));
        third->addItem(QStringLiteral("Bell"));
        grid->addRow(name, field);
        grid->addRow(sound, sounds);
        // The next two rows have controls but no usable label: one label has no text, the other is
        // a line edit that can be typed in.
        grid->addRow(blank, other);
        grid->addRow(typed, third);
        // With no control there is nothing to compare, so these rows must stay out of the result.
        labels->addRow(alone, nullptr);
        auto* column = new QVBoxLayout(pane);
        column->addWidget(grid);
        column->addWidget(labels);
        tabs.addTab(QStringLiteral("General"), QStringLiteral("gearshape"), pane, QSize(420, 200));
        tabs.show();
        // Fitting gives the window the height the fit test starts from, and the events are run so
        // that positions are settled before a test moves a cell.
        tabs.fitWindowToSelectedTab();
        QCoreApplication::processEvents();
    }

    // Moves a cell's content down within its row.
    static void lower(QWidget* content, int by)
    {
        // Relies on the grid having put the content in a parent widget with its own layout. The
        // shift is added to the present top margin, so repeated calls add up.
        QLayout* cell = content->parentWidget()->layout();
        const QMargins margins = cell->contentsMargins();
        cell->setContentsMargins(margins.left(), margins.top() + by, margins.right(), margins.bottom());
    }
    QStringList misaligned() { return app::SettingsFacts::misalignments(&tabs); }
};

TEST_F(SettingsGridFixture, OnlyRowsOfALabelAndAControlAreCompared)
{
    struct Case {
        const char* name;
        QWidget* moved;
    };
    // Six points is well past the limit, so the moved rows would be reported if their labels
    // counted. An empty result shows that they were left out.
    const std::vector<Case> cases{
        {"lined up by the grid", nullptr},
        {"an empty label is no label", other},
        {"a text someone edits is no label", third},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->alignRows();
        if (c.moved) {
            lower(c.moved, 6);
        }
        EXPECT_TRUE(misaligned().isEmpty()) << misaligned().join(", ").toStdString();
    }
}

TEST_F(SettingsGridFixture, ALabelLoweredAPointAtATimeIsOffOnlyPastAPointEitherWay)
{
    // The control starts lowered, so the label begins above it, and each step then brings the
    // label down a point. From a difference of 6 the entries would run from 6 to -6, with a dash
    // at 1, 0 and -1. The exact start may vary, so the test looks for the first dash.
    lower(sounds, 6);
    QStringList entries;
    for (int step = 0; step <= 12; ++step) {
        const QStringList row = misaligned();
        entries << (row.isEmpty() ? QStringLiteral("-") : row.join(QStringLiteral("; ")));
        lower(sound, 1);
    }
    // Somewhere on the way down: 3 and 2 points above, three steps within
    // a point, then 2 and 3 points below, where the difference is negative.
    const qsizetype within = entries.indexOf(QStringLiteral("-"));
    // Two entries must come before the first dash for mid() to start in range. This also stops the
    // test when indexOf() finds no dash and gives -1.
    ASSERT_GE(within, 2) << entries.join(" | ").toStdString();
    EXPECT_EQ(entries.mid(within - 2, 7), (QStringList{"Sound off by 3", "Sound off by 2", "-", "-", "-",
                                             "Sound off by -2", "Sound off by -3"}))
        << entries.join(" | ").toStdString();
    // A further dash outside the seven entries compared above would mean a row that dropped out
    // instead of being measured.
    EXPECT_EQ(entries.count(QStringLiteral("-")), 3);
}

TEST_F(SettingsGridFixture, HiddenRowsAndClosedWindowsGiveNothing)
{
    lower(sound, 6);
    // The row has to be reported first, or the empty lists below would prove nothing.
    ASSERT_EQ(misaligned().size(), 1);
    sounds->hide();
    EXPECT_TRUE(misaligned().isEmpty()) << "a hidden row";
    // The control is shown again so that the closed window is the sole reason left for an empty
    // list.
    sounds->show();
    tabs.hide();
    EXPECT_TRUE(misaligned().isEmpty()) << "the window closed";
    EXPECT_EQ(app::SettingsFacts::fits(&tabs), std::nullopt);
    EXPECT_TRUE(app::SettingsFacts::misalignments(nullptr).isEmpty());
    EXPECT_EQ(app::SettingsFacts::fits(nullptr), std::nullopt);
}

TEST_F(SettingsGridFixture, TheWindowFitsWhileItsContentIsWithinAPointOfThePanesHeight)
{
    ASSERT_EQ(app::SettingsFacts::fits(&tabs), true);
    const int height = tabs.contentHeight();
    struct Case {
        int preferred;
        bool fits;
    };
    // The window is not fitted again after the preference changes, so its content keeps the first
    // height: one point either way still fits, two points do not.
    for (const Case& c : std::vector<Case>{{height + 1, true}, {height - 1, true}, {height + 2, false}, {height - 9, false}}) {
        tabs.setPreferredSize(0, QSize(420, c.preferred));
        EXPECT_EQ(app::SettingsFacts::fits(&tabs), c.fits) << c.preferred - height;
    }
}

// The settings controller is reached through static functions and could carry over from one test
// to the next. Signing out at both ends, with events drained, prevents that.
class SettingsWindowFacts : public ScriptStepsFixture {
protected:
    void SetUp() override
    {
        ScriptStepsFixture::SetUp();
        app::SettingsWindowController::signOut();
        drainEvents();
    }
    void TearDown() override
    {
        app::SettingsWindowController::signOut();
        drainEvents();
        ScriptStepsFixture::TearDown();
    }
};

TEST_F(SettingsWindowFacts, TheProgramsOwnSettingsFitAndLineUpAndClosedTheyGiveTheEmptyValues)
{
    EXPECT_TRUE(app::settingsFits(*window).isNull()) << "no settings yet";
    EXPECT_EQ(app::settingsMisalignments(*window), QJsonValue(QJsonArray()));
    EXPECT_EQ(app::agentsPaneFacts(*window), QJsonValue(QJsonObject()));

    app::SettingsWindowController::show(*model);
    drainEvents();
    app::SettingsTabs& tabs = *app::SettingsWindowController::current()->window();
    for (int tab = 0; tab < tabs.count(); ++tab) {
        SCOPED_TRACE(tabs.title(tab).toStdString());
        tabs.setSelectedIndex(tab);
        drainEvents();
        EXPECT_EQ(app::settingsFits(*window), QJsonValue(true));
        EXPECT_EQ(app::settingsMisalignments(*window), QJsonValue(QJsonArray()));
    }
    const QJsonObject open = app::agentsPaneFacts(*window).toObject();
    EXPECT_EQ(open.value("window_open"), QJsonValue(true));
    // The loop above ends on the last tab, so that is the pane reported.
    EXPECT_EQ(open.value("pane"), QJsonValue(tabs.count() - 1));

    tabs.close();
    drainEvents();
    // The controller still hands out its window here, so the empty values below come from the
    // visibility test and not from a missing window.
    ASSERT_NE(app::SettingsWindowController::current(), nullptr) << "the controller stays";
    EXPECT_TRUE(app::settingsFits(*window).isNull());
    EXPECT_EQ(app::settingsMisalignments(*window), QJsonValue(QJsonArray()));
    const QJsonObject closed = app::agentsPaneFacts(*window).toObject();
    EXPECT_EQ(closed.value("window_open"), QJsonValue(false));
    EXPECT_EQ(closed.value("prompt"), QJsonValue(QString()));
}

} // namespace
} // namespace tf::testing
