/*
 * Runs two editors of one shared to-do against a server and checks that mouse actions on Ann's
 * page reach Bob's store and page while he types. The single test goes through ticking, dragging
 * and removing in turn, and later steps build on the page the earlier ones left. After an action
 * it syncs until a condition on both devices holds, since neither saving nor delivery is
 * immediate. The stores and the open pages are waited for separately, because a page may show a
 * change later than its store has it.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageEmbedCell.h"
#include "app/page/PageTextView.h"
#include "core/sync/PageReads.h"
#include "kit/text/TextStorage.h"
#include "testing/app/TwoPageEditorsFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;

// Ann ticks, moves and removes with the mouse while Bob, on a second
// device, has the same to-do open and types on it.
class PagePointerOnServer : public TwoPageEditorsFixture {
protected:
    std::vector<PageBlock> blocksIn(app::AppModel& m) const
    {
        return m.store().read([&](sql::Handle& h) { return PageReads::blocks(task, h); });
    }

    std::vector<QString> kindsAndTexts(app::AppModel& m) const
    {
        // Writes a block as its kind, a colon and its text. A block without text ends at the
        // colon, so a link card reads "link:" as long as it carries no text.
        std::vector<QString> out;
        for (const PageBlock& block : blocksIn(m))
            out.push_back(PageBlock::rawValue(block.kind) + u':' + block.text.value_or(QString()));
        return out;
    }

    // Also false when there is no subtask called Milk, so waiting on it covers both the subtask's
    // arrival and its tick.
    bool milkDone(app::AppModel& m) const
    {
        for (const SubtaskRecord& s : m.store().subtasks(task))
            if (s.title == QStringLiteral("Milk"))
                return s.completed;
        return false;
    }

    // A point at the given distance from the text's left inset, level with the first place the
    // text occurs. The text must be on Ann's page.
    QPointF onLine(const QString& text, double x) const
    {
        const int at = int(annsPage->storage().text().indexOf(text));
        return {app::PageTextView::insetX + x, annsPage->textView()->characterRect(at).center().y()};
    }

    // Finds the first embed placeholder character, which is the link card as long as that is the
    // only embed on the page.
    QRectF linkCard() const
    {
        const kit::TextStorage& text = annsPage->storage();
        return annsPage->textView()->characterRect(int(text.text().indexOf(QChar(0xFFFC))));
    }

    // Events go to the viewport, whose coordinates the rectangles use. Any type other than press
    // or release is sent as a move, and events are drained so that the next step sees the outcome.
    void mouse(QEvent::Type type, QPointF at)
    {
        QWidget* viewport = annsPage->textView()->viewport();
        if (type == QEvent::MouseButtonPress)
            QTest::mousePress(viewport, Qt::LeftButton, {}, at.toPoint());
        else if (type == QEvent::MouseButtonRelease)
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at.toPoint());
        else
            QTest::mouseMove(viewport, at.toPoint());
        drainEvents();
    }
};

TEST_F(PagePointerOnServer, TicksMovesAndRemovalsReachTheSecondDeviceWhileItTypes)
{
    shareOneToDoAndSync(list, task);
    annsPage = open(*anns, annsHost, QSize(400, 500));
    bobsPage = open(*bobs, bobsHost, QSize(400, 500));
    annsHost.resize(400, 500);
    annsHost.show();
    annsHost.activateWindow();
    // Typing and focus depend on the window being active, and the window system grants that some
    // time after the request.
    ASSERT_TRUE(runUntil([&] { return annsHost.isActiveWindow(); }));
    annsPage->textView()->setFocus();
    annsPage->textView()->setSelectedRange({0, 0});
    keys(*annsPage, QStringLiteral("Notes\n[ ] Milk\n[ ] Bread\nlink"));
    std::vector<app::PageEditor::Paragraph> lines = annsPage->paragraphs(nullptr, true);
    // Turns the typed line "link", the last paragraph, into a card for the address.
    annsPage->replaceLine(lines.size() - 1, lines, QUrl(QStringLiteral("http://127.0.0.1:9/recipe")));
    save();
    ASSERT_TRUE(syncUntil([&] {
        return blocksIn(*bobs) == blocksIn(*anns) && bobs->store().links(task).size() == 1
            && bobs->store().subtasks(task).size() == 2 && !annsPage->hasUnsavedText();
    }));
    ASSERT_TRUE(runUntil([&] { return bobsPage->storage().text() == annsPage->storage().text(); }));

    // A click on Milk's box ticks it.
    mouse(QEvent::MouseButtonPress, onLine(QStringLiteral("Milk"), 12));
    mouse(QEvent::MouseButtonRelease, onLine(QStringLiteral("Milk"), 12));
    ASSERT_TRUE(syncUntil([&] { return milkDone(*bobs); }));

    // Bread is dragged above Milk while Bob types into the first line.
    const QPointF bread = onLine(QStringLiteral("Bread"), 12);
    // Measured before the drag begins, while the lines are still in their places.
    const double milkTop = annsPage->textView()->characterRect(int(annsPage->storage().text().indexOf("Milk"))).top();
    mouse(QEvent::MouseButtonPress, bread);
    // A short move upwards turns the press into a drag; a press and release on the spot would tick
    // the box instead.
    mouse(QEvent::MouseMove, bread - QPointF(0, 8));
    mouse(QEvent::MouseMove, {bread.x(), milkTop + 2});
    mouse(QEvent::MouseButtonRelease, {bread.x(), milkTop + 2});
    // Position 5 is the end of "Notes". Bob types before Ann's move has been saved and synced, so
    // the two changes really do cross.
    bobsPage->textView()->setSelectedRange({5, 0});
    keys(*bobsPage, QStringLiteral(" for Sunday"));
    save();
    ASSERT_TRUE(syncUntil([&] {
        return blocksIn(*bobs) == blocksIn(*anns) && !annsPage->hasUnsavedText()
            && !bobsPage->hasUnsavedText() && bobsPage->storage().text() == annsPage->storage().text();
    })) << annsPage->storage().text().toStdString() << " / " << bobsPage->storage().text().toStdString();
    EXPECT_TRUE(bobsPage->storage().text().startsWith(QStringLiteral("Notes for Sunday\nBread\nMilk\n")));
    const std::vector<QString> kinds = kindsAndTexts(*bobs);
    // The page should hold four blocks: the text, Bread, Milk and the link. The check guards the
    // reading of kinds[3].
    ASSERT_GE(kinds.size(), 4U);
    EXPECT_EQ(kinds[0], QStringLiteral("text:Notes for Sunday"));
    EXPECT_EQ(kinds[3].left(5), QStringLiteral("link:"));
    const std::vector<PageBlock> blocks = blocksIn(*bobs);
    std::vector<QString> order;
    for (const PageBlock& block : blocks)
        if (block.kind == Kind::subtask)
            for (const SubtaskRecord& s : bobs->store().subtasks(task))
                if (block.ref && s.id.compare(*block.ref, Qt::CaseInsensitive) == 0)
                    order.push_back(s.title);
    EXPECT_EQ(order, (std::vector<QString>{"Bread", "Milk"}));

    // The link card's remove button takes the link off the page and out of the to-do.
    const QRectF card = linkCard();
    // The pointer has to rest on the card first, so that the card counts as hovered before its
    // remove button is pressed.
    mouse(QEvent::MouseMove, card.center());
    ASSERT_TRUE(annsPage->hoveredBlock());
    const QPointF button = app::PageEmbedCell::closeMarkRect(card).center();
    mouse(QEvent::MouseButtonPress, button);
    mouse(QEvent::MouseButtonRelease, button);
    save();
    ASSERT_TRUE(syncUntil([&] {
        return bobs->store().links(task).empty() && blocksIn(*bobs) == blocksIn(*anns) && !annsPage->hasUnsavedText();
    }));
    for (const QString& kind : kindsAndTexts(*bobs))
        EXPECT_FALSE(kind.startsWith(QStringLiteral("link:")));
    // The loop above looked at Bob's store; this waits until his open page has dropped the card
    // too.
    ASSERT_TRUE(runUntil([&] { return bobsPage->storage().text() == annsPage->storage().text(); }));
}

} // namespace
} // namespace tf::testing
