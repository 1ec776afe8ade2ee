#include "app/page/PageDrop.h"

#include "testing/app/DragData.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace tf::app;

TEST(PageDrop, FirstNonEmptySourceWins)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"));
    const QUrl web(QStringLiteral("https://example.com/x"));
    const QUrl script(QStringLiteral("javascript:alert(1)"));
    struct Case {
        std::unique_ptr<QMimeData> data;
        PageDrop::Contents expected;
    };
    std::vector<Case> cases;
    cases.push_back({tf::testing::dragData({QStringLiteral("t1"), QStringLiteral("t2")}, {file, web}), {{QStringLiteral("t1"), QStringLiteral("t2")}, {}, {}}});
    cases.push_back({tf::testing::dragData({}, {web, file}), {{}, {file}, {}}});
    cases.push_back({tf::testing::dragData({}, {web, script}), {{}, {}, {web}}});
    cases.push_back({tf::testing::dragData({}, {}, QStringLiteral("just words")), {}});
    cases.push_back({tf::testing::dragData({}, {script}), {}});
    for (const Case& c : cases) {
        EXPECT_EQ(PageDrop::contents(*c.data), c.expected);
    }
}

TEST(PageDrop, TaskIDsRoundTripAndBlankLinesAreDropped)
{
    const QStringList ids{QStringLiteral("a"), QStringLiteral("b-2")};
    EXPECT_EQ(PageDrop::decodeTaskIDs(PageDrop::encodeTaskIDs(ids)), ids);
    EXPECT_TRUE(PageDrop::decodeTaskIDs("\n \n").isEmpty());
    QMimeData blank;
    blank.setData(PageDrop::tasksType, "\n");
    blank.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
    EXPECT_EQ(PageDrop::contents(blank).files.size(), 1u);
    EXPECT_TRUE(PageDrop::draggedTypes().contains(PageDrop::tasksType));
}
