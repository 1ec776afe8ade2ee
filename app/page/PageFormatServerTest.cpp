#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageFormatBar.h"
#include "app/page/PageTextView.h"
#include "core/sync/PageReads.h"
#include "kit/text/TextStorage.h"
#include "testing/app/TwoPageEditorsFixture.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Style = PageBlock::Style;
using Mark = PageMark::Name;

// Ann marks and styles her page with the keys and the bar; Bob's device
// gets the page from the stand-in server.
class PageFormattedOnTwoDevices : public TwoPageEditorsFixture {
protected:
    std::optional<QByteArray> body(app::AppModel& m) const
    {
        const auto page = PageReads::page(m.store(), task);
        return page ? std::optional(page->body) : std::nullopt;
    }
};

TEST_F(PageFormattedOnTwoDevices, TheMarkedPageReopensOnTheSecondDeviceByteForByte)
{
    shareOneToDoAndSync(list, task);
    annsPage = open(*anns, annsHost, QSize(400, 300));
    annsHost.show();
    annsHost.activateWindow();
    ASSERT_TRUE(runUntil([&] { return annsHost.isActiveWindow(); }));
    annsPage->textView()->setFocus(Qt::OtherFocusReason);
    annsPage->textView()->setSelectedRange({0, 0});
    keys(*annsPage, QStringLiteral("Weekend\nPaint the fence\nBuy nails\nCall Sam"));
    // Marked and styled before the first save: typed lines carry their
    // block from the first key.
    annsPage->textView()->setSelectedRange({14, 5});
    QTest::keyClick(annsPage->textView(), Qt::Key_B, Qt::ControlModifier);
    annsPage->formatBar().pressMark(Mark::underline);
    annsPage->textView()->setSelectedRange({2, 0});
    annsPage->formatBar().chooseStyle(QStringLiteral("Heading"));
    annsPage->textView()->setSelectedRange({10, 20});
    annsPage->formatBar().chooseStyle(QStringLiteral("Bulleted List"));
    // And she goes on typing at the end while the marks wait to be saved.
    annsPage->textView()->setSelectedRange({annsPage->storage().length(), 0});
    keys(*annsPage, QStringLiteral(" today"));
    save();

    ASSERT_TRUE(syncUntil([&] { return !annsPage->hasUnsavedText() && body(*bobs) && body(*bobs) == body(*anns); }));
    const std::vector<PageBlock> blocks = anns->store().read([&](sql::Handle& h) { return PageReads::blocks(task, h); });
    ASSERT_EQ(blocks.size(), 3U);
    EXPECT_EQ(blocks[0].style, Style::heading);
    EXPECT_EQ(blocks[1].text, QStringLiteral("Paint the fence\nBuy nails"));
    EXPECT_EQ(blocks[1].style, Style::bullet);
    EXPECT_EQ(blocks[1].allMarks(), (std::vector<PageMark>{PageMark(Mark::bold, 6, 11), PageMark(Mark::underline, 6, 11)}));
    EXPECT_EQ(blocks[2].text, QStringLiteral("Call Sam today"));

    bobsPage = open(*bobs, bobsHost, QSize(400, 300));
    ASSERT_TRUE(runUntil([&] { return bobsPage->describeLines(bobsPage->textView()) == annsPage->describeLines(annsPage->textView()); }));
    EXPECT_EQ(app::PageEditorTesting::signature(*bobsPage, bobsPage->storage().attributedText()),
        app::PageEditorTesting::signature(*annsPage, annsPage->storage().attributedText()));
}

} // namespace
} // namespace tf::testing
