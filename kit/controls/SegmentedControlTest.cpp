/*
 * Drives the segmented control with simulated mouse and key events, and checks how a grid lines up
 * labels and controls. The first test keeps one control and one signal spy throughout, so each
 * step starts from the selection and signal count the last one left. The second shows a grid, lets
 * its layout settle, then compares baselines in the grid's own coordinates.
 */
#include "kit/controls/SegmentedControl.h"

#include "kit/controls/BaselineGrid.h"
#include "kit/controls/FirstBaseline.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// A click or an arrow picks and says so; code sets the selection silently;
// each segment can be found by its label and rectangle.
TEST(SegmentedControl, PicksByClickAndArrowsAndSetsSilentlyFromCode)
{
    kit::SegmentedControl chip({QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")});
    chip.show();
    QSignalSpy picked(&chip, &kit::SegmentedControl::segmentPicked);
    EXPECT_EQ(chip.selectedSegment(), -1);

    // With three segments, 7 is out of range and clears the selection to -1 instead of keeping 1.
    // Neither call may reach the spy.
    chip.setSelectedSegment(1);
    chip.setSelectedSegment(7);
    EXPECT_EQ(chip.selectedSegment(), -1);
    EXPECT_TRUE(picked.isEmpty());

    QTest::mouseClick(&chip, Qt::LeftButton, {}, chip.segmentRect(2).center());
    EXPECT_EQ(chip.selectedSegment(), 2);
    // From segment 2 the three presses report 1, 0 and 0: the last stays at the first segment but
    // still signals. With the click that makes four picks.
    QTest::keyClick(&chip, Qt::Key_Left);
    QTest::keyClick(&chip, Qt::Key_Left);
    QTest::keyClick(&chip, Qt::Key_Left);
    // Stops the test on a wrong count, since at(3) below needs four entries.
    ASSERT_EQ(picked.size(), 4);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 2);
    EXPECT_EQ(picked.at(3).at(0).toInt(), 0);
    EXPECT_EQ(chip.selectedSegment(), 0);

    // A press on one segment released over another picks nothing.
    QTest::mousePress(&chip, Qt::LeftButton, {}, chip.segmentRect(0).center());
    QTest::mouseRelease(&chip, Qt::LeftButton, {}, chip.segmentRect(1).center());
    EXPECT_EQ(picked.size(), 4);

    // Holds the expected left edge of the next segment. QRect::right() is left + width - 1, so
    // adding one gives the edge where a neighbour without gap or overlap begins.
    int right = 0;
    for (int i = 0; i < chip.count(); ++i) {
        const QRect segment = chip.segmentRect(i);
        EXPECT_EQ(segment.left(), right);
        EXPECT_GT(segment.width(), chip.fontMetrics().horizontalAdvance(chip.label(i)));
        right = segment.right() + 1;
    }
    // After the loop this is the total width of the segments, which the size hint must match
    // exactly.
    EXPECT_EQ(chip.sizeHint().width(), right);

    chip.setLabel(0, QStringLiteral("System (follows the desktop)"));
    EXPECT_GT(chip.sizeHint().width(), right);
}

// A label beside a control whose text sits lower is moved down to the same
// baseline, whichever of the two is taller.
TEST(BaselineGrid, LinesUpEachLabelWithItsControl)
{
    kit::BaselineGrid grid;
    auto* name = new QLabel(QStringLiteral("Start the week on:"));
    name->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* popUp = new QComboBox;
    popUp->addItem(QStringLiteral("Monday"));
    auto* tall = new QLabel(QStringLiteral("Font:"));
    tall->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont big = tall->font();
    // Makes this label's text far larger than the control's, so the second row covers the opposite
    // case to the first.
    big.setPixelSize(30);
    tall->setFont(big);
    auto* chip = new kit::SegmentedControl({QStringLiteral("Theme"), QStringLiteral("Serif")});
    grid.addRow(name, popUp);
    grid.addRow(tall, chip);
    grid.addRow(nullptr, new QLabel(QStringLiteral("A note")));
    grid.show();
    // Lets pending layout work run before positions are read.
    QCoreApplication::processEvents();
    // Stops before the third row, which has no label to compare.
    for (int row = 0; row < 2; ++row) {
        QWidget* label = grid.label(row);
        QWidget* control = grid.control(row);
        const int left = label->mapTo(&grid, QPoint(0, kit::firstBaseline(*label))).y();
        const int right = control->mapTo(&grid, QPoint(0, kit::firstBaseline(*control))).y();
        // One pixel of difference is allowed for rounding.
        EXPECT_LE(std::abs(left - right), 1) << row;
    }
    EXPECT_GT(grid.label(0)->mapTo(&grid, QPoint()).x() + grid.label(0)->width(), 0);
    EXPECT_EQ(grid.label(2), nullptr);
}

} // namespace
} // namespace tf::testing
