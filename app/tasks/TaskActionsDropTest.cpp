/*
 * Checks what a drop on the to-do pane adds to the shown list, and how dropped text and mail
 * addresses are taken apart. The fixture makes a Groceries list and an inbox and selects
 * Groceries, so its tests compare the titles there. Text and files are checked once the events are
 * drained; for mail and web links the tests wait up to 20 seconds for the title count to grow. The
 * TaskDropLines tests call static functions and need no fixture.
 */
#include "app/tasks/TaskActions.h"

#include "app/capture/AddToInbox.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"
#include "testing/app/TaskActionsFixture.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;
using app::TaskActions;

namespace {

class TaskDrop : public TaskActionsFixture {
protected:
    // Member initialisers run before the constructor body, so the list exists by the time show
    // selects it.
    QString groceries = list(QStringLiteral("Groceries"));
    QString inbox = addInbox(*model);

    TaskDrop() { show(Selection::list(groceries)); }

    QString file(const QString& name)
    {
        QFile made(root.filePath(name));
        made.open(QIODevice::WriteOnly);
        made.write("bytes");
        return made.fileName();
    }
    QStringList titles(const QString& listID) const
    {
        QStringList out;
        for (const TaskRecord& t : model->store().tasks(listID)) {
            out.append(t.title);
        }
        // Sorted, so the expected lists hold whatever order the store gives: Milk, Bread compares
        // as Bread, Milk.
        out.sort();
        return out;
    }
    bool dropFoldersLeft() const
    {
        return !QDir(app::captureFolders()).entryList({QStringLiteral("tf-drop-*")}, QDir::Dirs).isEmpty();
    }
};

TEST(TaskDropLines, DroppedTextKeepsItsNonBlankLinesUpToTheCap)
{
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
    };
    // Lines of white space are dropped and the others trimmed. U+2028 splits lines as a line feed
    // does, which is why Bread and Eggs come out apart.
    const Case cases[] = {
        {"blank and white lines", QStringLiteral("  Milk \n\n \t \r\nBread\u2028Eggs"), {"Milk", "Bread", "Eggs"}},
        {"marks stay as typed", QStringLiteral("- [ ] Milk"), {"- [ ] Milk"}},
        {"nothing", QStringLiteral("\n \n"), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskActions::droppedLines(c.text), c.lines) << c.name;
    }
    QStringList many;
    for (int i = 0; i < 250; ++i) {
        many.append(QStringLiteral("line %1").arg(i));
        many.append(QStringLiteral("   "));
    }
    const QStringList kept = TaskActions::droppedLines(many.join(QLatin1Char('\n')));
    ASSERT_EQ(kept.size(), TaskActions::pasteLineLimit);
    EXPECT_EQ(kept.back(), QStringLiteral("line 199"));
}

TEST(TaskDropLines, AMailAddressNamesItsMessage)
{
    struct Case {
        const char* address;
        const char* id;
    };
    // Percent codes, angle brackets and the slashes after the scheme may be there or not; the five
    // forms give the same bare id.
    const Case cases[] = {
        {"message://%3Cabc@example.com%3E", "abc@example.com"},
        {"message://<abc@example.com>", "abc@example.com"},
        {"message:%3Cabc@example.com%3E", "abc@example.com"},
        {"message:abc@example.com", "abc@example.com"},
        {"message://abc%40example.com", "abc@example.com"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskActions::mailMessageID(QString::fromUtf8(c.address)), QString::fromUtf8(c.id)) << c.address;
    }
}

TEST_F(TaskDrop, TextBecomesToDosAndFilesWinOverText)
{
    QMimeData text;
    text.setText(QStringLiteral("Milk\n\n  Bread  \n"));
    EXPECT_TRUE(actions().dropItems(text));
    drainEvents();
    EXPECT_EQ(titles(groceries), (QStringList{"Bread", "Milk"}));

    QDir(root.path()).mkdir(QStringLiteral("folder"));
    QMimeData both;
    both.setUrls({QUrl::fromLocalFile(file(QStringLiteral("Plan.txt"))), QUrl::fromLocalFile(root.filePath(QStringLiteral("folder")))});
    both.setText(QStringLiteral("Should not be added"));
    EXPECT_TRUE(actions().dropItems(both));
    drainEvents();
    EXPECT_EQ(titles(groceries), (QStringList{"Bread", "Milk", "Plan.txt"})) << "the folder is skipped, the text ignored";

    // A drop with nothing to add answers false: a folder by itself, a bare image type, and text of
    // blank lines.
    QMimeData folderOnly;
    folderOnly.setUrls({QUrl::fromLocalFile(root.filePath(QStringLiteral("folder")))});
    EXPECT_FALSE(actions().dropItems(folderOnly));
    QMimeData foreign;
    foreign.setData(QStringLiteral("image/png"), "x");
    EXPECT_FALSE(actions().dropItems(foreign));
    QMimeData blank;
    blank.setText(QStringLiteral(" \n "));
    EXPECT_FALSE(actions().dropItems(blank));
}

TEST_F(TaskDrop, MailMessagesComeInAsEmailItems)
{
    // The first as the desktop hands it over: an address Qt cannot parse,
    // with its text beside it.
    const std::function<void(QMimeData&)> drops[] = {
        [](QMimeData& m) {
            m.setUrls({QUrl(QStringLiteral("message://%3Cabc@example.com%3E"))});
            m.setText(QStringLiteral("message://%3Cabc@example.com%3E"));
        },
        [](QMimeData& m) { m.setUrls({QUrl(QStringLiteral("message:%3Cdef@example.com%3E"))}); },
    };
    for (const auto& fill : drops) {
        const qsizetype before = titles(groceries).size();
        QMimeData data;
        fill(data);
        EXPECT_TRUE(actions().dropItems(data));
        EXPECT_TRUE(QTest::qWaitFor([&] { return titles(groceries).size() == before + 1; }, 20000));
    }
    EXPECT_EQ(titles(groceries), (QStringList{"Email", "Email"}));
    // Both drops must end in the same address form, with slashes and encoded brackets, although
    // the second came without slashes. The titles are alike, so the links tell the two apart.
    QStringList addresses;
    for (const TaskRecord& task : model->store().tasks(groceries)) {
        for (const LinkRecord& link : model->store().links(task.id)) {
            addresses.append(link.url);
        }
    }
    addresses.sort();
    EXPECT_EQ(addresses, (QStringList{"message://%3Cabc@example.com%3E", "message://%3Cdef@example.com%3E"}));
}

TEST_F(TaskDrop, WebLinksAreImportedWithTheirTextWhenItDiffersAndTheFolderGoes)
{
    struct Case {
        const char* name;
        QString text;
        QString title;
    };
    const QString address = QStringLiteral("http://127.0.0.1:9/page");
    // Text equal to the address is no title of its own, so that to-do is named by host and path,
    // without scheme or port.
    const Case cases[] = {
        {"text that is the address", address, QStringLiteral("127.0.0.1/page")},
        {"a title beside it", QStringLiteral("Our page"), QStringLiteral("Our page")},
    };
    for (const Case& c : cases) {
        const QStringList before = titles(groceries);
        QMimeData data;
        // The ftp address rides along in each drop; a count that grows by one per drop shows that
        // it adds nothing.
        data.setUrls({QUrl(address), QUrl(QStringLiteral("ftp://127.0.0.1/x"))});
        data.setText(c.text);
        EXPECT_TRUE(actions().dropItems(data)) << c.name;
        // The new to-do and the removal of the tf-drop- folder are waited for together, so the
        // check does not rest on which comes last.
        EXPECT_TRUE(QTest::qWaitFor([&] { return titles(groceries).size() == before.size() + 1 && !dropFoldersLeft(); }, 20000))
            << c.name;
        EXPECT_TRUE(titles(groceries).contains(c.title)) << c.name << ": " << titles(groceries).join(", ").toStdString();
    }
    EXPECT_EQ(titles(groceries).size(), 2) << "the ftp address is no web link";
}

} // namespace
