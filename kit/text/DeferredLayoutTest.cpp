#include "kit/text/DeferredLayout.h"

#include "kit/actions/UndoManager.h"
#include "kit/text/AttributedText.h"
#include "kit/text/ParagraphStyle.h"
#include "kit/text/TextStorage.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tf::kit;

namespace {

const QString layoutBlockKey = QStringLiteral("tfPageBlock");

QString longText(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1 of a long paste, long enough to wrap now and then in a narrow text").arg(i);
    return text.join(u'\n');
}

// The blocks shown follow one another down the text, none over another:
// what is hidden leaves no gap and moves nothing out of order.
bool shownInOrder(const QTextDocument& document)
{
    const QAbstractTextDocumentLayout& layout = *document.documentLayout();
    double bottom = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QRectF rect = layout.blockBoundingRect(block);
        if (rect.isEmpty() || rect.top() < bottom)
            return false;
        bottom = rect.bottom();
    }
    return true;
}

// The lines hidden are one run of them: none shown in their midst.
bool hiddenInOneRun(const QTextDocument& document)
{
    int runs = 0;
    bool hidden = false;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        runs += !block.isVisible() && !hidden ? 1 : 0;
        hidden = !block.isVisible();
    }
    return runs <= 1;
}

void runSlices(const DeferredLayout& deferred)
{
    QElapsedTimer timer;
    timer.start();
    while (deferred.isPending() && timer.elapsed() < 20000)
        QCoreApplication::processEvents();
}

// A long typed insertion is laid out in slices, whatever the text goes
// through meanwhile: an edit among the hidden lines keeps what it writes
// hidden with them, one before them moves them, one that takes them away
// ends the wait. Once the slices are done the text is laid out as a whole
// layout of it would be.
TEST(DeferredLayout, ALongInsertionShownInSlicesEndsAsAWholeLayout)
{
    struct Case {
        const char* name;
        std::function<void(TextStorage&)> meanwhile;
        // Whether the edit writes where lines are hidden, and at the end.
        bool amongHidden;
        bool atTheEnd;
    };
    const auto typeAt = [](int position, const QString& text) {
        return [position, text](TextStorage& storage) {
            QTextCursor cursor(storage.document());
            cursor.setPosition(position < 0 ? storage.length() + 1 + position : position);
            cursor.insertText(text);
        };
    };
    const Case cases[] = {
        {"nothing", [](TextStorage&) {}, false, false},
        {"looks over every line", [](TextStorage& storage) {
             storage.setAttribute(layoutBlockKey, QStringLiteral("b2"), {0, storage.length()});
         }, true, false},
        {"a word at the end", typeAt(-1, QStringLiteral(" more")), true, true},
        {"lines at the end", typeAt(-1, QStringLiteral("\none\ntwo\n")), true, true},
        {"lines at the first hidden line", [](TextStorage& storage) {
             const int at = storage.deferredLayout().hidden()->location;
             QTextCursor cursor(storage.document());
             cursor.setPosition(at);
             cursor.insertText(QStringLiteral("a\nb\n"));
         }, true, false},
        {"lines at the top", typeAt(2, QStringLiteral("x\ny\n")), false, false},
        {"the hidden lines taken away", [](TextStorage& storage) {
             QTextCursor cursor(storage.document());
             cursor.setPosition(storage.deferredLayout().hidden()->location - 1);
             cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             cursor.removeSelectedText();
         }, false, false},
    };
    for (const Case& c : cases) {
        TextStorage storage;
        storage.document()->setTextWidth(300);
        storage.setAttributedText(AttributedText("Notes", {{layoutBlockKey, "b1"}}, ParagraphStyle{7, 7, 4, 4, 0, 2, 21}));
        QTextCursor cursor(storage.document());
        cursor.setPosition(storage.length());
        storage.insertTyped(cursor, u'\n' + longText(1000));
        const DeferredLayout& deferred = storage.deferredLayout();
        ASSERT_TRUE(deferred.isPending()) << c.name;
        EXPECT_TRUE(storage.document()->findBlockByNumber(TextStorage::shownLines - 1).isVisible()) << c.name;
        EXPECT_FALSE(storage.document()->findBlockByNumber(TextStorage::shownLines).isVisible()) << c.name;

        QSignalSpy grew(&deferred, &DeferredLayout::progressed);
        c.meanwhile(storage);
        EXPECT_TRUE(shownInOrder(*storage.document())) << c.name;
        EXPECT_TRUE(hiddenInOneRun(*storage.document())) << c.name;
        if (c.atTheEnd) {
            EXPECT_FALSE(storage.document()->lastBlock().isVisible()) << c.name << ": written where nothing shows";
        }
        if (c.amongHidden) {
            EXPECT_TRUE(deferred.isPending()) << c.name;
        }
        const double early = storage.document()->documentLayout()->documentSize().height();
        runSlices(deferred);
        ASSERT_FALSE(deferred.isPending()) << c.name;
        if (c.amongHidden) {
            EXPECT_GT(grew.count(), 1) << c.name << ": shown in one go";
        }

        std::unique_ptr<QTextDocument> whole(storage.document()->clone());
        whole->setTextWidth(300);
        const QAbstractTextDocumentLayout& reference = *whole->documentLayout();
        const QAbstractTextDocumentLayout& laidOut = *storage.document()->documentLayout();
        EXPECT_EQ(laidOut.documentSize(), reference.documentSize()) << c.name;
        EXPECT_LE(early, laidOut.documentSize().height()) << c.name;
        int misplaced = 0;
        for (QTextBlock a = storage.document()->firstBlock(), b = whole->firstBlock(); a.isValid();
             a = a.next(), b = b.next())
            misplaced += !a.isVisible() || laidOut.blockBoundingRect(a) != reference.blockBoundingRect(b) ? 1 : 0;
        EXPECT_EQ(misplaced, 0) << c.name;
    }
}

// A short insertion is laid out at once, as are the lines a long one shows
// first; the lines it makes past them wait for their slices.
TEST(DeferredLayout, OnlyLongInsertionsWait)
{
    struct Case {
        int lines;
        bool waits;
    };
    const Case cases[] = {{10, false}, {2 * TextStorage::shownLines - 1, false}, {2 * TextStorage::shownLines + 1, true}};
    for (const Case& c : cases) {
        TextStorage storage;
        storage.document()->setTextWidth(300);
        QTextCursor cursor(storage.document());
        storage.insertTyped(cursor, longText(c.lines));
        EXPECT_EQ(storage.deferredLayout().isPending(), c.waits) << c.lines;
        EXPECT_EQ(storage.document()->lastBlock().isVisible(), !c.waits) << c.lines;
        runSlices(storage.deferredLayout());
    }
}

} // namespace
