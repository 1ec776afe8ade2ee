// The share sheet as a person uses it: what it proposes, what Add writes
// into the shared inbox, the remembered list, a failed save and how the
// request ends.

#include "extensions/share/ShareDefaults.h"
#include "extensions/share/ShareViewController.h"
#include "testing/app/Gallery.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::share {
namespace {

// Gives each test its own temporary container, so inbox files and remembered lists can't leak from
// one test to the next. A test acts through open() and the sheet, then reads back with items()
// what reached the disk. The container is declared before the sheet and so outlives it when the
// fixture is destroyed.
class ShareSheet : public ::testing::Test {
protected:
    QTemporaryDir container;
    std::unique_ptr<ShareViewController> sheet;
    // The codes from the ended signal in the order they came, so a request that ended twice shows
    // as two elements. open() does not clear it; a test that opens several sheets and checks the
    // codes clears it in between.
    std::vector<int> ended;

    // Replaces any earlier sheet and returns once the reader has nothing pending. It shows the
    // sheet before it reads the inputs, the same order as in main().
    void open(const std::vector<ShareInput>& inputs)
    {
        sheet = std::make_unique<ShareViewController>(container.path());
        QObject::connect(sheet.get(), &ShareViewController::ended, [this](int code) { ended.push_back(code); });
        sheet->show();
        sheet->readInputs(inputs);
        QElapsedTimer guard;
        guard.start();
        // No exec() runs in a test, so this loop has to turn the event loop itself while the
        // reader works. After 10 seconds it gives up without failing; the expectations that follow
        // then report what is missing.
        while (sheet->reader().pending() > 0 && guard.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }

    void writeLists(const std::vector<SharedInbox::ListChoice>& lists) const
    {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(SharedInbox::saveLists(lists, container.path()));
    }

    std::vector<SharedInbox::Item> items() const { return SharedInbox::pending(container.path()); }

    // A drag that enters the sheet and is dropped on it.
    static void dropOn(QWidget& target, const QMimeData& data)
    {
        // The events go straight to the widget, without a real drag. The enter event has to be
        // accepted first, or the helper returns before the drop. The mime data stays the caller's.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &drop);
    }

    // Puts a program name in front, because main() hands fromArguments the full argument list,
    // whose first element is the program.
    static std::vector<ShareInput> args(const QStringList& rest)
    {
        return ShareInput::fromArguments(QStringList{QStringLiteral("tallyforge-share")} + rest);
    }
};

// The address comes in twice: plain as the argument and with ?ref=x in the page data. The note
// shows the plain one, while the saved item carries the page's.
TEST_F(ShareSheet, APageFillsTheTitleAndTheNoteAndAddWritesItsItem)
{
    writeLists({{QStringLiteral("inbox"), QStringLiteral("Inbox")}, {QStringLiteral("home"), QStringLiteral("Home")}});
    open(args({QStringLiteral("https://example.com/recipe"), QStringLiteral("--page-json"),
        QStringLiteral(R"({"url":"https://example.com/recipe?ref=x","title":"Lentil soup","selection":"2 cups lentils","site":"Example"})")}));
    EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("Lentil soup"));
    EXPECT_EQ(sheet->noteText(), QStringLiteral("https://example.com/recipe"));
    EXPECT_EQ(sheet->titleField()->placeholderText(), QStringLiteral("To-do"));
    EXPECT_EQ(sheet->addButton()->text(), QStringLiteral("Add"));
    EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(sheet->listPopup()->isVisible());
    // Nothing was remembered in this fresh container, so the first list is preselected.
    EXPECT_EQ(sheet->listPopup()->currentText(), QStringLiteral("Inbox"));

    // Moves away from the preselected list, so that "home" in the item and in the remembered list
    // can only come from this choice.
    sheet->listPopup()->setCurrentIndex(1);
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    EXPECT_EQ(ended, std::vector<int>{0});
    const auto written = items();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].title, QStringLiteral("Lentil soup"));
    EXPECT_EQ(written[0].url, QStringLiteral("https://example.com/recipe?ref=x"));
    EXPECT_EQ(written[0].text, QStringLiteral("2 cups lentils"));
    EXPECT_EQ(written[0].listID, QStringLiteral("home"));
    EXPECT_EQ(ShareDefaults::lastList(container.path()), QStringLiteral("home"));
}

// Two passes over the same shared text, whose first line becomes the proposed title. Typing "
// Parcel  " saves "Parcel", trimmed; leaving the field empty saves "Pick up the parcel".
TEST_F(ShareSheet, TheUsersTitleWinsAndAnEmptiedFieldKeepsTheProposedOne)
{
    for (const bool edited : {true, false}) {
        // Removes the item of the previous pass, so that a size of 1 below counts this pass alone.
        QDir(container.filePath(QStringLiteral("SharedInbox"))).removeRecursively();
        ended.clear();
        open(args({QStringLiteral("--text"), QStringLiteral("Pick up the parcel\nat the post office")}));
        EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("Pick up the parcel"));
        EXPECT_EQ(sheet->noteText(), QString());
        // No lists were written, so the popup stays hidden and the item later carries no list id.
        EXPECT_FALSE(sheet->listPopup()->isVisibleTo(sheet.get()));
        sheet->titleField()->clear();
        if (edited)
            QTest::keyClicks(sheet->titleField(), QStringLiteral("  Parcel  "));
        // Return in the title field has to act like Add.
        QTest::keyClick(sheet->titleField(), Qt::Key_Return);
        EXPECT_EQ(ended, std::vector<int>{0});
        ASSERT_EQ(items().size(), 1u);
        EXPECT_EQ(items()[0].title, edited ? QStringLiteral("Parcel") : QStringLiteral("Pick up the parcel"));
        EXPECT_EQ(items()[0].listID, std::nullopt);
    }
}

// With no input there is no proposed title to fall back on. A typed title is saved and ends with
// 0; one of blanks only makes add() end with 1, as a cancel does, and writes nothing.
TEST_F(ShareSheet, NothingShareableTakesTheTypedTitleOrCancels)
{
    open({});
    EXPECT_EQ(sheet->titleField()->text(), QString());
    QTest::keyClicks(sheet->titleField(), QStringLiteral("Water the plants"));
    sheet->add();
    EXPECT_EQ(ended, std::vector<int>{0});
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].title, QStringLiteral("Water the plants"));

    ended.clear();
    QDir(container.filePath(QStringLiteral("SharedInbox"))).removeRecursively();
    open({});
    QTest::keyClicks(sheet->titleField(), QStringLiteral("   "));
    sheet->add();
    EXPECT_EQ(ended, std::vector<int>{1});
    EXPECT_TRUE(items().empty());
}

// Each row ends the request in its own way, and the add() and cancel() that follow must neither
// emit again nor change the exit code. In the "Add" row, for example, the later cancel() must not
// turn 0 into 1.
TEST_F(ShareSheet, TheRequestEndsOnceWhateverIsPressedAfter)
{
    struct Case {
        const char* name;
        std::function<void(ShareViewController&)> end;
        int code;
    };
    const std::vector<Case> table = {
        {"Cancel", [](ShareViewController& s) { QTest::mouseClick(s.cancelButton(), Qt::LeftButton); }, 1},
        {"Escape", [](ShareViewController& s) { QTest::keyClick(&s, Qt::Key_Escape); }, 1},
        {"the window closed", [](ShareViewController& s) { s.close(); }, 1},
        {"Add", [](ShareViewController& s) { s.add(); }, 0},
    };
    for (const Case& c : table) {
        ended.clear();
        open(args({QStringLiteral("https://example.com")}));
        c.end(*sheet);
        sheet->add();
        sheet->cancel();
        EXPECT_EQ(ended, std::vector<int>{c.code}) << c.name;
        EXPECT_EQ(sheet->exitCode(), c.code) << c.name;
    }
}

// The remembered list is "b", the second one, so seeing "Work" proves that it was looked up and
// not just defaulted to. The id "deleted" matches no list, so "Errands" is chosen, and Add then
// stores "a" in its place.
TEST_F(ShareSheet, AForgottenListFallsBackToTheFirstAndIsRememberedAnew)
{
    writeLists({{QStringLiteral("a"), QStringLiteral("Errands")}, {QStringLiteral("b"), QStringLiteral("Work")}});
    ASSERT_TRUE(ShareDefaults::setLastList(QStringLiteral("b"), container.path()));
    open(args({QStringLiteral("https://example.com")}));
    EXPECT_EQ(sheet->listPopup()->currentText(), QStringLiteral("Work"));
    sheet->cancel();

    ASSERT_TRUE(ShareDefaults::setLastList(QStringLiteral("deleted"), container.path()));
    open(args({QStringLiteral("https://example.com")}));
    EXPECT_EQ(sheet->listPopup()->currentText(), QStringLiteral("Errands"));
    sheet->add();
    EXPECT_EQ(ShareDefaults::lastList(container.path()), QStringLiteral("a"));
    EXPECT_EQ(items().at(0).listID, QStringLiteral("a"));
}

TEST_F(ShareSheet, AFailedSaveSaysSoAndASecondAddCanSucceed)
{
    // A file where the inbox folder belongs.
    QFile blocker(container.filePath(QStringLiteral("SharedInbox")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open(args({QStringLiteral("https://example.com/a")}));
    sheet->add();
    // A failed save must not end the request: the sheet stays open with the message in place of
    // the note, and the same sheet can try again.
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->noteText(), QStringLiteral("Couldn't save it. Open Tallyforge once, then try again."));
    // With the file gone the inbox folder can be created, so the second add() ends with 0 and
    // leaves exactly one item.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    sheet->add();
    EXPECT_EQ(ended, std::vector<int>{0});
    EXPECT_EQ(items().size(), 1u);
}

TEST_F(ShareSheet, HugeTextIsKeptWholeUnderAShortTitle)
{
    // The first line has 16 characters and a line break, so the text is 1,000,017 characters long.
    // The title takes that line alone, while the item keeps everything, the first line included.
    const QString huge = QStringLiteral("A very long note\n") + QString(1'000'000, QLatin1Char('x'));
    open(args({QStringLiteral("--text"), huge}));
    EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("A very long note"));
    sheet->add();
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].text, huge);

    // One huge line: the title takes its first 250 characters.
    QDir(container.filePath(QStringLiteral("SharedInbox"))).removeRecursively();
    open(args({QStringLiteral("--text"), QString(300'000, QLatin1Char('y'))}));
    EXPECT_EQ(sheet->titleField()->text(), QString(250, QLatin1Char('y')));
}

TEST_F(ShareSheet, ADropFillsWhatIsStillEmptyAndLeavesATypedTitle)
{
    open({});
    QMimeData dropped;
    dropped.setUrls({QUrl(QStringLiteral("https://example.com/dropped"))});
    // The drop offers both an address and a text; the note and title below must come from the
    // address.
    dropped.setText(QStringLiteral("ignored: the address comes first"));
    dropOn(*sheet, dropped);
    QElapsedTimer guard;
    guard.start();
    while (sheet->noteText().isEmpty() && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(sheet->noteText(), QStringLiteral("https://example.com/dropped"));
    EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("example.com/dropped"));
    // Typing after the proposed title makes it the user's own, so the second drop must leave it
    // alone.
    QTest::keyClicks(sheet->titleField(), QStringLiteral(" later"));
    QMimeData text;
    text.setText(QStringLiteral("Some text"));
    dropOn(*sheet, text);
    guard.restart();
    while (sheet->reader().pending() > 0 && guard.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // One more turn for events still queued when the reader's count reached zero; a late change to
    // the title would show here.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("example.com/dropped later"));
}

TEST_F(ShareSheet, ReviewPicture)
{
    writeLists({{QStringLiteral("inbox"), QStringLiteral("Inbox")}});
    open(args({QStringLiteral("https://example.com/articles/how-to-grow-tomatoes-on-a-balcony-in-a-small-city-flat"),
        QStringLiteral("--title"), QStringLiteral("How to grow tomatoes on a balcony")}));
    EXPECT_TRUE(testing::Gallery(QStringLiteral("share")).save(*sheet, QStringLiteral("sheet")));
    sheet->add();
    QFile blocker(container.filePath(QStringLiteral("SharedInbox")));
    // The add() above left a folder by this name, and a file can't be opened for writing until it
    // is gone. The file then makes the next save fail, for the second picture.
    QDir(blocker.fileName()).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open(args({QStringLiteral("https://example.com")}));
    sheet->add();
    EXPECT_TRUE(testing::Gallery(QStringLiteral("share")).save(*sheet, QStringLiteral("sheet-save-failed")));
}

} // namespace
} // namespace tf::share
