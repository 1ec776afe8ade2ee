/*
 * Tests the caret probes against a real editor in a shown, active window. Each test opens a page
 * first, then gives it focus, and checks the probe before and after a change such as scrolling or
 * hiding the placeholder. An empty optional means that the question does not apply, which the
 * tests keep apart from a plain false.
 */
#include "app/automation/facts/probes/LayoutProbes.h"

#include "app/page/ClickThroughLabel.h"
#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "testing/app/PageEditorFixture.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>


namespace tf::testing {
namespace {

// A page editor near the top of a tall sheet in a scroll area.
class CaretProbesTest : public PageEditorFixture {
protected:
    QScrollArea* area = new QScrollArea(&host);
    // Has no parent until openOver hands it to the scroll area, which owns it from then on. The
    // editor is in turn a child of the sheet.
    QWidget* sheet = new QWidget;
    app::PageEditor* editor = nullptr;

    // The editor over a page of `blocks`, in the shown, active host.
    void openOver(const std::vector<PageBlock>& blocks)
    {
        setPage(blocks);
        // Much taller than the area's 300, so the scroll bar has room for the jump to 1000 that
        // takes the editor out of view.
        sheet->resize(400, 3000);
        area->setWidget(sheet);
        area->resize(400, 300);
        editor = new app::PageEditor(*model, task, sheet);
        app::PageEditorTesting::setWriter(*editor, writer);
        app::PageEditorTesting::setDeferredWork(*editor, work);
        editor->setGeometry(0, 20, 400, 200);
        host.show();
        host.activateWindow();
        // A widget reports focus only in an active window, so the focus checks can't hold before
        // this.
        ASSERT_TRUE(runUntil([&] { return host.isActiveWindow(); }));
        drainEvents();
    }
    // The page's text, or its end line while the page is empty.
    app::PageTextView* shownView() const
    {
        // isVisible also depends on the ancestors being shown, so this gives the right view only
        // after openOver.
        return editor->textView()->isVisible() ? editor->textView() : editor->endView();
    }
    void focusPage()
    {
        shownView()->setFocus(Qt::OtherFocusReason);
        drainEvents();
    }
};

TEST_F(CaretProbesTest, TheCaretIsVisibleWhileItsLineIsInTheScrolledView)
{
    openOver({blockOf(QStringLiteral("b1"), QStringLiteral("Sand first"))});
    ASSERT_TRUE(editor->textView()->isVisible());
    EXPECT_EQ(app::LayoutProbes::isCaretVisible(*editor), std::nullopt) << "the page has no focus";
    focusPage();
    ASSERT_TRUE(editor->textView()->hasFocus());
    EXPECT_EQ(app::LayoutProbes::isCaretVisible(*editor), true);
    // The editor covers 20 to 220 on the sheet, so a view that starts at 1000 is well past it.
    area->verticalScrollBar()->setValue(1000);
    drainEvents();
    EXPECT_EQ(app::LayoutProbes::isCaretVisible(*editor), false) << "scrolled away";

    // setParent takes the editor out of the scroll area and hides it, so it has to be shown and
    // focused again before the probe is asked.
    editor->setParent(&host);
    editor->show();
    focusPage();
    EXPECT_EQ(app::LayoutProbes::isCaretVisible(*editor), std::nullopt) << "in no scroll area";
}

TEST_F(CaretProbesTest, ThePlaceholderOfAnEmptyPageSitsOnTheCaretsLine)
{
    openOver({});
    ASSERT_FALSE(editor->placeholder()->isHidden()) << "an empty page";
    EXPECT_EQ(app::LayoutProbes::caretOffsetFromPlaceholder(*editor), std::nullopt) << "no focus";
    focusPage();
    ASSERT_TRUE(editor->endView()->hasFocus()) << "an empty page writes on its end line";
    // Kept as a baseline because the value itself depends on fonts and layout; only the shift of
    // 10 is checked.
    const std::optional<double> offset = app::LayoutProbes::caretOffsetFromPlaceholder(*editor);
    ASSERT_TRUE(offset);
    editor->placeholder()->move(editor->placeholder()->pos() + QPoint(0, 10));
    EXPECT_DOUBLE_EQ(app::LayoutProbes::caretOffsetFromPlaceholder(*editor).value_or(0), *offset + 10)
        << "the placeholder's middle less the caret's";
    // The focus stays on the end line, so the hidden placeholder alone accounts for the empty
    // result.
    editor->placeholder()->hide();
    EXPECT_EQ(app::LayoutProbes::caretOffsetFromPlaceholder(*editor), std::nullopt) << "no placeholder shows";
}

} // namespace
} // namespace tf::testing
