/*
 * Checks how a field reports focus and how the well round it treats clicks and the pointer, using
 * real widgets in an activated window. Focus reports wait for the event loop, so the tests call
 * `processEvents()` at the point where a report may come.
 */
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/FocusField.h"
#include "testing/app/WidgetPixels.h"

#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// A well framing a field, and a second field to move focus to.
struct FieldFixture : ::testing::Test {
    // Owns the widgets below through Qt's parents, so the raw pointers need no deleting.
    QWidget window;
    FieldWell* well;
    FocusField* field;
    FocusField* other;
    std::vector<bool> focusSeen; // the field's focus at each onFocus call

    FieldFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        well = new FieldWell(&window);
        well->setFixedHeight(40);
        field = new FocusField(well);
        // Leaves the well's left 20 pixels bare, so the clicks at (5, 20) land on the well and not
        // on the field.
        field->setGeometry(20, 8, 120, 24);
        field->setText(QStringLiteral("Buy milk"));
        well->setField(field);
        other = new FocusField(&window);
        layout->addWidget(well);
        layout->addWidget(other);
        window.resize(200, 100);
        field->setOnFocus([this] { focusSeen.push_back(field->hasFocus()); });
    }
};

} // namespace

TEST_F(FieldFixture, OnFocusComesOneTurnAfterFocusArrivesOrEditingEnds)
{
    ASSERT_TRUE(activate(window));
    // Starts with focus elsewhere and drops the reports that activating the window may have
    // caused.
    other->setFocus();
    QApplication::processEvents();
    focusSeen.clear();

    field->setFocus();
    EXPECT_TRUE(focusSeen.empty()) << "not while focus is still moving";
    QApplication::processEvents();
    EXPECT_EQ(focusSeen, std::vector<bool>{true});

    // Losing focus also finishes editing, so two signals ask for a report within one turn.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(focusSeen, (std::vector<bool>{true, false})) << "leaving ends editing: one call for both";

    field->setEnabled(false);
    field->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(focusSeen.size(), 2u) << "a field that cannot take focus calls nothing";
}

TEST_F(FieldFixture, AFieldGoneBeforeItsTurnCallsNothing)
{
    ASSERT_TRUE(activate(window));
    // Lets focus changes from the activation pass before counting begins.
    QApplication::processEvents();
    int calls = 0;
    other->setOnFocus([&] { ++calls; });
    other->setFocus();
    // The report is scheduled but has not run; its timer is tied to the field and goes with it.
    delete other;
    QApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST_F(FieldFixture, AClickOnTheWellStartsEditingAtTheEndUnlessEditingIsUnderWay)
{
    ASSERT_TRUE(activate(window));
    other->setFocus();
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(5, 20));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    EXPECT_FALSE(field->hasSelectedText());

    // A selection shows whether the well interferes: moving the caret to the end would clear it.
    field->setSelection(0, 3);
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(5, 20));
    EXPECT_EQ(field->selectedText(), QStringLiteral("Buy")) << "the click belongs to the editing in progress";

    delete field;
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(5, 20));
    EXPECT_EQ(well->field(), nullptr) << "a field that is gone is forgotten";
}

TEST_F(FieldFixture, TheWellReportsThePointerOnlyWithAHandler)
{
    ASSERT_TRUE(activate(window));
    // No handler yet, so this visit must not turn up in the reports later.
    enter(*well);
    leave(*well);
    std::vector<bool> reports;
    well->setOnHover([&](bool hovering) { reports.push_back(hovering); });
    enter(*well);
    // Entering twice without leaving must give one report, not two.
    enter(*well);
    leave(*well);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));

    well->setOnHover(nullptr);
    enter(*well);
    EXPECT_EQ(reports.size(), 2u);
}
