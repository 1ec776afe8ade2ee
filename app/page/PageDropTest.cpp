/*
 * Checks how a drag is read, without any editor: which source wins, how to-do ids are packed and
 * unpacked, and how mail addresses are kept and reduced to their ids.
 */
#include "app/page/PageDrop.h"

#include "testing/app/DragData.h"
#include "testing/app/ForeignDrag.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace tf::app;

TEST(PageDrop, FirstNonEmptySourceWins)
{
    // The path need not exist, as reading a drag doesn't look at the disk.
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"));
    const QUrl web(QStringLiteral("https://example.com/x"));
    const QUrl script(QStringLiteral("javascript:alert(1)"));
    struct Case {
        std::unique_ptr<QMimeData> data;
        PageDrop::Contents expected;
    };
    // From case to case the strongest source is taken away, so the next one must win: ids, then
    // files, then addresses, then words. The expected lists stand in the order of the Contents
    // members.
    std::vector<Case> cases;
    const QString words = QStringLiteral("just words");
    cases.push_back({tf::testing::dragData({QStringLiteral("t1"), QStringLiteral("t2")}, {file, web}, words),
        {{QStringLiteral("t1"), QStringLiteral("t2")}, {}, {}, {}, {}}});
    cases.push_back({tf::testing::dragData({}, {web, file}, words), {{}, {file}, {}, {}, {}}});
    cases.push_back({tf::testing::dragData({}, {web, script}, words), {{}, {}, {}, {web.toString()}, {}}});
    cases.push_back({tf::testing::dragData({}, {}, words), {{}, {}, {}, {}, {words}}});
    // An address that no link may hold doesn't block the words beside it. In the next case there
    // are no words, and the script address must not come back as text.
    cases.push_back({tf::testing::dragData({}, {script}, words), {{}, {}, {}, {}, {words}}});
    cases.push_back({tf::testing::dragData({}, {script}), {}});
    for (const Case& c : cases) {
        // Contents compares every list, so a second list filled by mistake fails too.
        EXPECT_EQ(PageDrop::contents(*c.data), c.expected);
    }
}

TEST(PageDrop, TaskIDsRoundTripAndBlankLinesAreDropped)
{
    const QStringList ids{QStringLiteral("a"), QStringLiteral("b-2")};
    EXPECT_EQ(PageDrop::decodeTaskIDs(PageDrop::encodeTaskIDs(ids)), ids);
    EXPECT_TRUE(PageDrop::decodeTaskIDs("\n \n").isEmpty());
    QMimeData blank;
    // The format is present but holds no id, so the file must be read instead.
    blank.setData(PageDrop::tasksType, "\n");
    blank.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
    EXPECT_EQ(PageDrop::contents(blank).files.size(), 1u);
    EXPECT_TRUE(PageDrop::draggedTypes().contains(PageDrop::tasksType));
}

TEST(PageDrop, AMailMessageIdIsDecodedAndLosesItsAngleBrackets)
{
    struct Case {
        const char* address;
        QString id;
    };
    // With and without slashes, with doubled brackets, and with a byte that is no UTF-8, where the
    // text stays encoded and so keeps its "%3E".
    const Case cases[] = {
        {"message://%3Cm1@example.com%3E", QStringLiteral("m1@example.com")},
        {"message://m1@example.com", QStringLiteral("m1@example.com")},
        {"message:%3C%3Cm2%20x@example.com%3E%3E", QStringLiteral("m2 x@example.com")},
        {"message://%FF%3E", QStringLiteral("%FF%3E")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageDrop::mailMessageID(QString::fromLatin1(c.address)), c.id) << c.address;
    }
}

TEST(PageDrop, AMailMessageKeepsTheAddressItWasDraggedWith)
{
    // The comment line and the carriage returns must go while the encoded brackets stay. The words
    // "Invoice" are ignored because an address was found.
    const auto data = tf::testing::foreignDrag({{QStringLiteral("text/uri-list"),
        "# from the mail program\r\nmessage://%3Cm1@example.com%3E\r\n"}, {QStringLiteral("text/plain"), "Invoice"}});
    EXPECT_EQ(PageDrop::contents(*data).addresses, QStringList{QStringLiteral("message://%3Cm1@example.com%3E")});
    // The space in the host makes the URL invalid. It isn't a mail message and the drag has no
    // text, so nothing is left.
    const auto broken = tf::testing::foreignDrag({{QStringLiteral("text/uri-list"), "https://exa mple.com/<x>\r\n"}});
    EXPECT_TRUE(PageDrop::contents(*broken).isEmpty()) << "only a mail message is kept when Qt cannot read it";
}
