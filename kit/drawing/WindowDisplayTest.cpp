/*
 * Counts the paint events of plain widgets to check which of them layOutAndDisplayVisibleWindows()
 * draws, and that a pending layout is applied first. Each case starts from a window already drawn
 * with its counts at zero, so a count afterwards comes from the change under test.
 */
#include "kit/drawing/WindowDisplay.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace tf::kit;

namespace {

// Counts its paints.
class Counted : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A shown window of two panes, drawn once, its counts back at zero.
struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by the window: adding them to its layout makes them its children.
    Counted* left = new Counted;
    Counted* right = new Counted;

    Window()
    {
        auto* layout = new QHBoxLayout(window.get());
        layout->addWidget(left);
        layout->addWidget(right);
        window->resize(200, 100);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Draws whatever showing the window left marked, so that it is not counted as part of a
        // case.
        layOutAndDisplayVisibleWindows();
        left->paints = 0;
        right->paints = 0;
    }
};

TEST(WindowDisplay, DrawsWhatWasMarkedAtOnceAndNothingElse)
{
    struct Case {
        const char* name;
        std::function<void(Window&)> change;
        // The paints expected of each pane after the change.
        int left;
        int right;
    };
    const std::vector<Case> cases = {
        {"a window at rest", [](Window&) {}, 0, 0},
        {"one pane marked", [](Window& w) { w.left->update(); }, 1, 0},
        {"a part of one pane", [](Window& w) { w.right->update(QRect(0, 0, 4, 4)); }, 0, 1},
        {"both panes", [](Window& w) { w.left->update(); w.right->update(); }, 1, 1},
        {"a hidden window", [](Window& w) { w.window->hide(); w.left->update(); }, 0, 0},
    };
    for (const Case& c : cases) {
        Window w;
        c.change(w);
        // No turn of the event loop between: the frame is drawn by the call.
        layOutAndDisplayVisibleWindows();
        EXPECT_EQ(w.left->paints, c.left) << c.name;
        EXPECT_EQ(w.right->paints, c.right) << c.name;
    }
}

TEST(WindowDisplay, LaysOutBeforeItDraws)
{
    Window w;
    auto* added = new Counted;
    w.window->layout()->addWidget(added);
    // A widget added to a shown window does not become visible at once, and no event loop runs
    // here to show it later.
    added->show();
    layOutAndDisplayVisibleWindows();
    EXPECT_GT(added->width(), 0);
    EXPECT_EQ(added->paints, 1);
    // The two old panes already filled the 200 pixels, so three fit only if the layout ran again.
    EXPECT_LT(w.left->width() + w.right->width() + added->width(), 200 + 1);
}

} // namespace
