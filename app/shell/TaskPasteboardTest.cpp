/*
 * Checks drag payloads in both directions. Payloads written by TaskPasteboard are read back
 * through its own readers, which shows that order, titles and row keys survive and that the two
 * kinds of drag stay apart. Hand-made bytes are then fed straight to the readers, to show which
 * lines count as entries and which are passed over.
 */
#include "app/shell/TaskPasteboard.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

using namespace tf::app;

namespace {

// The two ids differ only in their last character, and first sorts before second. A payload
// listing second ahead of first therefore shows that drag order is kept, not sorted order.
const QString first = QStringLiteral("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
const QString second = QStringLiteral("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c");

// Builds a payload of one format holding exactly these bytes, so that a reader can meet input the
// writers would not give it.
std::unique_ptr<QMimeData> raw(const QString& type, const QByteArray& bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(type, bytes);
    return data;
}

TEST(TaskPasteboardPayload, SeveralToDosTravelAsOnePayloadInDragOrderWithTheirTitlesAsText)
{
    // The line break in the second title must come out as a space: the text has one title per
    // line, so a break kept inside a title would read as a third to-do.
    const std::unique_ptr<QMimeData> data(
        TaskPasteboard::tasksData({{second, QStringLiteral("Buy milk")}, {first, QStringLiteral("Call\nMum")}}));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("com.corvane.tallyforge.tasks")));
    EXPECT_EQ(TaskPasteboard::taskIDs(data.get()), (QStringList{second, first}));
    EXPECT_EQ(data->text(), QStringLiteral("Buy milk\nCall Mum"));
    EXPECT_TRUE(TaskPasteboard::hasTasks(data.get()));
    EXPECT_FALSE(TaskPasteboard::hasSidebarItems(data.get()));
    EXPECT_TRUE(TaskPasteboard::sidebarItems(data.get()).isEmpty());
}

TEST(TaskPasteboardPayload, ReadersTakeOnlyEntriesOfTheRightForm)
{
    struct Case {
        const char* name;
        QByteArray tasks;
        QStringList ids;
        QByteArray items;
        QStringList keys;
    };
    const QByteArray a = first.toUtf8();
    const QByteArray b = second.toUtf8();
    // A line counts only as a whole: an id with "/../x" or "?" after it gives nothing, not the id
    // at its start. The mixed case also ends a line with "\r\n" and has a blank line, yet still
    // gives second and then first.
    const Case cases[] = {
        {"empty", "", {}, "", {}},
        {"foreign words", "hello\n../lists\n?x=1", {}, "smart:today\nsearch\nheader:lists", {}},
        {"path tricks around an id", a + "/../x\n" + a + "?", {}, "list:" + a + "/x\nlist:", {}},
        {"mixed, in order", "junk\n" + b + "\r\n\n" + a, {second, first}, "folder:" + b + "\nnope\nlist:" + a,
            {QStringLiteral("folder:") + second, QStringLiteral("list:") + first}},
        {"repeats once", a + "\n" + a, {first}, "list:" + a + "\nlist:" + a, {QStringLiteral("list:") + first}},
        {"not text", QByteArray("\xff\xfe\x00", 3), {}, QByteArray("\xff\x00", 2), {}},
    };
    for (const Case& c : cases) {
        const auto tasks = raw(TaskPasteboard::tasksType, c.tasks);
        EXPECT_EQ(TaskPasteboard::taskIDs(tasks.get()), c.ids) << c.name;
        const auto items = raw(TaskPasteboard::sidebarItemType, c.items);
        EXPECT_EQ(TaskPasteboard::sidebarItems(items.get()), c.keys) << c.name;
    }
    // A null payload reads as an empty list, so callers need no check of their own.
    EXPECT_TRUE(TaskPasteboard::taskIDs(nullptr).isEmpty());
    const auto text = raw(QStringLiteral("text/plain"), a);
    EXPECT_TRUE(TaskPasteboard::taskIDs(text.get()).isEmpty()) << "a bare id as text is no drag of to-dos";
}

TEST(TaskPasteboardPayload, SidebarRowsRoundTrip)
{
    const QStringList keys{QStringLiteral("folder:") + first, QStringLiteral("list:") + second};
    const std::unique_ptr<QMimeData> data(TaskPasteboard::sidebarItemData(keys));
    EXPECT_TRUE(TaskPasteboard::hasSidebarItems(data.get()));
    EXPECT_EQ(TaskPasteboard::sidebarItems(data.get()), keys);
    EXPECT_FALSE(TaskPasteboard::hasTasks(data.get()));
}

} // namespace
