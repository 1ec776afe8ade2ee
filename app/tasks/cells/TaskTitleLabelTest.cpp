/*
 * Checks that a label already showing a title repaints only when some part of that title changes,
 * and that it then holds the same document and text as a new label given the changed title. Each
 * case alters a copy of one base title and shows it on a label of its own.
 */
#include "app/tasks/cells/TaskTitleLabel.h"

#include "testing/app/LargestPaint.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using tf::app::TaskTitleLabel;
using Title = TaskTitleLabel::Title;

void turn()
{
    // The second pass handles what the first one left queued, such as a repaint requested late.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A row configured again keeps its title's layout and drawing only when
// nothing of the title moved: it then shows what a label given that title
// afresh shows.
TEST(TaskTitleLabelTest, ATitleShownAgainIsLaidOutAndDrawnAnewOnlyWhenSomethingMoved)
{
    const Title base{QStringLiteral("Buy #milk today"), QFont(), QColor(Qt::black), false, QColor(Qt::blue)};
    struct Case {
        const char* name;
        std::function<void(Title&)> change;
        bool drawnAgain;
    };
    const std::vector<Case> cases{
        {"nothing", [](Title&) {}, false},
        {"the text", [](Title& t) { t.text += QStringLiteral(" and #bread"); }, true},
        {"the font", [](Title& t) { t.font.setPointSize(t.font.pointSize() + 3); }, true},
        {"the ink", [](Title& t) { t.ink = QColor(Qt::red); }, true},
        {"the strike", [](Title& t) { t.struck = true; }, true},
        {"the tags' colour", [](Title& t) { t.tags = QColor(Qt::green); }, true},
        {"no tags' colour", [](Title& t) { t.tags.reset(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskTitleLabel label(tf::app::MotionContext{});
        label.resize(300, 20);
        // The label's own show(title, since) hides QWidget's show(), hence the qualified call; a
        // hidden widget would not paint.
        label.QWidget::show();
        label.show(base, std::nullopt);
        turn();
        // Created after the first title has been drawn, so that only the second show() can count.
        tf::testing::LargestPaint paints(&label);
        Title next = base;
        c.change(next);
        label.show(next, std::nullopt);
        turn();
        EXPECT_EQ(paints.take() > 0, c.drawnAgain);

        TaskTitleLabel fresh(tf::app::MotionContext{});
        fresh.show(next, std::nullopt);
        // The HTML carries the colours and the strike, which text() alone would not reveal.
        EXPECT_EQ(label.document().toHtml(), fresh.document().toHtml());
        EXPECT_EQ(label.text(), fresh.text());
    }
}

} // namespace
