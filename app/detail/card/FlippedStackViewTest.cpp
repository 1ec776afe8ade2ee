/*
 * Checks the positions of stacked views, the height reported for them and which added views become
 * visible. Fixed heights keep the numbers independent of fonts, and the stack owns the views once
 * they are added.
 */
#include "app/detail/card/FlippedStackView.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace tf::app::detail;

TEST(FlippedStackView, StacksShownViewsFromTheTopAndReportsEachPass)
{
    FlippedStackView stack;
    int passes = 0;
    stack.onLayout = [&] { ++passes; };
    auto* first = new QWidget;
    first->setFixedHeight(30);
    auto* middle = new QWidget;
    middle->setFixedHeight(50);
    auto* last = new QLabel(QStringLiteral("<b>plain</b>"));
    last->setTextFormat(Qt::PlainText);
    last->setFixedHeight(20);
    stack.addArrangedView(first, 6);
    stack.addArrangedView(middle, 10);
    stack.addArrangedView(last);
    stack.resize(200, 300);
    stack.show();
    QApplication::processEvents();
    // Each top is the previous top plus height plus spacing: 0 + 30 + 6 = 36, then 36 + 50 + 10 =
    // 96.
    EXPECT_EQ(first->geometry(), QRect(0, 0, 200, 30));
    EXPECT_EQ(middle->geometry(), QRect(0, 36, 200, 50));
    EXPECT_EQ(last->geometry(), QRect(0, 96, 200, 20));
    EXPECT_GT(passes, 0);

    const int before = passes;
    middle->hide();
    QApplication::processEvents();
    // Hiding the middle view takes away its 50 and the 10 after it, so the content ends at 36 + 20
    // = 56.
    EXPECT_EQ(last->geometry().top(), 36);
    EXPECT_EQ(stack.minimumHeight(), 56);
    EXPECT_GT(passes, before);

    middle->show();
    QApplication::processEvents();
    EXPECT_EQ(last->geometry().top(), 96);
    EXPECT_EQ(stack.heightForWidth(200), 116);
}

TEST(FlippedStackView, ViewsAddedToAShownStackShowUnlessHiddenOnPurpose)
{
    FlippedStackView stack;
    stack.resize(200, 300);
    stack.show();
    QApplication::processEvents();
    auto* made = new QWidget;
    made->setFixedHeight(30);
    auto* hidden = new QWidget;
    hidden->setFixedHeight(40);
    hidden->hide();
    auto* after = new QWidget;
    after->setFixedHeight(20);
    stack.addArrangedViews({made, hidden, after}, 5);
    QApplication::processEvents();
    EXPECT_TRUE(made->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(after->geometry(), QRect(0, 35, 200, 20));
    // The spacing after the last shown view isn't counted, nor are the hidden view's 40 and its
    // spacing.
    EXPECT_EQ(stack.minimumHeight(), 30 + 5 + 20);
}
