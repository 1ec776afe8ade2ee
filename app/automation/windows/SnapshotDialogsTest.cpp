/*
 * Tests SnapshotDialogs against real Qt dialogs and sheets. The fixture's tests drive it as a
 * script would: step hands an action to handle, then exec() or a wait spins the event loop so that
 * the answering timer can tick, and the checks read the clicked button, the records and the
 * picture files. The state under test is shared by the whole process, so the fixture resets it
 * around each test, and loops that queue answers reset it per case. The plain tests at the end
 * check the helpers that recognise, describe, collect and name, with no main window.
 */
#include "app/automation/windows/SnapshotDialogs.h"

#include "kit/actions/DialogPrompter.h"
#include "kit/desktop/ApplicationPalette.h"
#include "platform/async/Blocking.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"

#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tf::app::SnapshotDialogs {
// googletest finds this by argument-dependent lookup, so it has to be in the namespace of Seen. A
// failed comparison then prints "title | text | pressed | field".
void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << QStringList{seen.title, seen.text, seen.pressed, seen.field}.join(QStringLiteral(" | ")).toStdString();
}
} // namespace tf::app::SnapshotDialogs

namespace tf::testing {
namespace {

namespace dialogs = app::SnapshotDialogs;

// A panel whose class name says it is an alert, though it is no dialog.
class ArchiveAlertPanel : public QWidget {
    Q_OBJECT
};

QMessageBox* confirm(const QString& message, const QStringList& buttons)
{
    auto* box = new QMessageBox;
    // The box frees itself when closed, so a test that merely shows it has nothing to delete. run
    // switches this off and takes over the ownership.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(message);
    for (const QString& title : buttons) {
        box->addButton(title, QMessageBox::ActionRole);
    }
    return box;
}

// What exec() ended with and which button was clicked.
struct Ended {
    int result = 0;
    QString clicked;
};

Ended run(QMessageBox* box)
{
    QPointer<QMessageBox> guard(box);
    // With the attribute left on, exec() would destroy the box before returning, and the clicked
    // button could no longer be read.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    Ended out;
    out.result = box->exec();
    // A box ended through done() has no clicked button, which is recorded as an empty string.
    out.clicked = box->clickedButton() ? box->clickedButton()->text() : QString();
    delete guard.data();
    return out;
}

// A dialog of labels and fields in the order a person reads them.
struct FieldDialog : QDialog {
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;

    // Children are created in the order they are laid out. The collecting walk follows creation
    // order, so that is also the order of the recorded texts.
    FieldDialog(const QStringList& labels, const QString& prefilled, bool hidden)
    {
        auto* layout = new QVBoxLayout(this);
        for (const QString& text : labels) {
            layout->addWidget(new QLabel(text, this));
        }
        // Placed ahead of the editable fields, so typing into the first line edit without looking
        // at read-only would be caught.
        auto* readOnly = new QLineEdit(QStringLiteral("Shown, not typed in"), this);
        readOnly->setReadOnly(true);
        layout->addWidget(readOnly);
        first = new QLineEdit(prefilled, this);
        first->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
        layout->addWidget(first);
        second = new QLineEdit(QStringLiteral("second"), this);
        layout->addWidget(second);
        // The mnemonic mark makes the queued title "OK" match only if the mark is removed first.
        auto* ok = new QPushButton(QStringLiteral("&OK"), this);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(ok);
    }
};

class SnapshotDialogsTest : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> window;
    QTemporaryDir folder;

    void SetUp() override
    {
        zone = QString();
        automation = true;
        model = primary();
        window = makeWindow(*model);
        // Comes last, so the test starts from an empty state whatever building the window left in
        // it.
        dialogs::resetForTest();
    }
    void TearDown() override { dialogs::resetForTest(); }

    bool step(const QString& name, const QString& argument, const QString& shot = QString())
    {
        // Blocks until the coroutine has finished, so the answers are queued before a test raises
        // its dialog.
        return blockOn(dialogs::handle(name, argument, *window, shot));
    }
    QString path(const QString& name) const { return folder.filePath(name); }
};

TEST_F(SnapshotDialogsTest, TwoQueuedAnswersGoToTwoDialogsInOrderEachPictured)
{
    struct Case {
        const char* shot;
        QStringList pictures;
    };
    // The run-wide number goes before a final ".png"; any other path is
    // used as it is, each picture replacing the one before.
    const Case cases[] = {{"run.png", {"run-dialog1.png", "run-dialog2.png"}}, {"run", {"run"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // Also restarts the picture numbers, which are counted from the dialogs seen so far.
        dialogs::resetForTest();
        // The reset dropped the observers, and without them noticed() would stay empty for the
        // check at the end of the case.
        dialogs::watch(nullptr);
        ASSERT_TRUE(step(QStringLiteral("answer"), QStringLiteral("Keep|Delete"), path(QString::fromLatin1(c.shot))));

        // "Delete" is the first button of both boxes, yet "Keep" is queued first, so a press by
        // position instead of by title would fail.
        const Ended first = run(confirm(QStringLiteral("Delete “Groceries”?"), {"Delete", "Keep"}));
        const Ended second = run(confirm(QStringLiteral("Delete “Errands”?"), {"Delete", "Keep"}));
        EXPECT_EQ(first.clicked, QStringLiteral("Keep"));
        EXPECT_EQ(second.clicked, QStringLiteral("Delete"));
        // The message is the one non-empty label of the box, so the text stays empty; there is no
        // line edit, so the field does too.
        const std::vector<dialogs::Seen> expected = {{"Delete “Groceries”?", "", "Keep", ""},
            {"Delete “Errands”?", "", "Delete", ""}};
        EXPECT_EQ(dialogs::seen(), expected);
        for (const QString& picture : c.pictures) {
            EXPECT_FALSE(QImage(path(picture)).isNull()) << picture.toStdString();
        }
        // Two answers make two pictures, so a third number would mean that a dialog was handled
        // twice.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("run-dialog3.png"))));
        EXPECT_TRUE(dialogs::noticed().contains(QStringLiteral("QMessageBox: Delete “Groceries”?")))
            << dialogs::noticed().join(" | ").toStdString();
    }
}

TEST_F(SnapshotDialogsTest, LabelsInReadingOrderAndTheFieldAsShownBeforeTyping)
{
    struct Case {
        const char* name;
        QStringList labels;
        bool hidden;
        dialogs::Seen expected;
        QString typedShows;
    };
    // The blank label of the first case is dropped instead of leaving an empty line in the text.
    // In the last case the record holds eight bullets although "Groceries" has nine letters.
    const Case cases[] = {
        {"question, blank, sentence", {"Rename list?", "", "Everyone sharing it sees the new name."}, false,
            {"Rename list?", "Everyone sharing it sees the new name.\nShown, not typed in", "OK", "Groceries"},
            "Weekly shop"},
        // The read-only field is the one label.
        {"no label", {}, false, {"Shown, not typed in", "", "OK", "Groceries"}, "Weekly shop"},
        // A field that hides its text is recorded masked, never as typed.
        {"hidden field", {"Password"}, true,
            {"Password", "Shown, not typed in", "OK", "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"},
            "Weekly shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs::resetForTest();
        FieldDialog dialog(c.labels, QStringLiteral("Groceries"), c.hidden);
        // Typing is requested before the answer, since the tick that presses the button is also
        // the one that types.
        ASSERT_TRUE(step(QStringLiteral("typeInDialog"), QStringLiteral("Weekly shop")));
        ASSERT_TRUE(step(QStringLiteral("answer"), QStringLiteral("OK"), path(QStringLiteral("rename.png"))));
        EXPECT_EQ(dialog.exec(), QDialog::Accepted) << "pressed through its mnemonic-free title";
        ASSERT_EQ(dialogs::seen().size(), 1u);
        EXPECT_EQ(dialogs::seen().front(), c.expected);
        // Read straight from the line edit, so the hidden field too shows the text it really
        // holds.
        EXPECT_EQ(dialog.first->text(), c.typedShows);
        EXPECT_EQ(dialog.second->text(), QStringLiteral("second")) << "only the first field is typed in";
    }
}

TEST_F(SnapshotDialogsTest, TypingWaitsForADialogWithAFieldAndAMissingButtonAborts)
{
    const Gallery gallery(QStringLiteral("automation"));
    ASSERT_TRUE(step(QStringLiteral("typeInDialog"), QStringLiteral("Dana")));
    // "Nowhere" is on neither of the first box's buttons and ends that box, which leaves "OK" for
    // the second dialog.
    ASSERT_TRUE(step(QStringLiteral("answer"), QStringLiteral("Nowhere|OK"), gallery.path(QStringLiteral("answered"))));

    const Ended aborted = run(confirm(QStringLiteral("Leave the list?"), {"Leave", "Stay"}));
    // That box has no line edit either, so "Dana" is still waiting when the next dialog comes up.
    EXPECT_EQ(aborted.result, dialogs::abortAnswer);
    EXPECT_EQ(aborted.clicked, QString());

    FieldDialog named({QStringLiteral("Who is it for?")}, QString(), false);
    EXPECT_EQ(named.exec(), QDialog::Accepted);
    EXPECT_EQ(named.first->text(), QStringLiteral("Dana"));
    // The last field of the second record is empty because the dialog was opened without a
    // prefilled name and is read before "Dana" is typed.
    const std::vector<dialogs::Seen> expected = {{"Leave the list?", "", "Nowhere", ""},
        {"Who is it for?", "Shown, not typed in", "OK", ""}};
    EXPECT_EQ(dialogs::seen(), expected);
    EXPECT_FALSE(QImage(gallery.path(QStringLiteral("answered-dialog2"))).isNull());
}

TEST_F(SnapshotDialogsTest, TheDialogPictureShowsTheLookInForceLightAndDark)
{
    const Gallery gallery(QStringLiteral("automation"));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        dialogs::resetForTest();
        kit::ApplicationPalette::show(dark);
        const QString shot = gallery.path(dark ? QStringLiteral("confirm-dark") : QStringLiteral("confirm-light"));
        // The reset above brings the count back to zero, so the picture of either look has number
        // 1.
        const QString picture = dialogs::picturePath(shot, 1);
        // A picture left from an earlier run would otherwise satisfy the checks below.
        QFile::remove(picture);
        ASSERT_TRUE(step(QStringLiteral("answer"), QStringLiteral("Keep"), shot));
        EXPECT_EQ(run(confirm(QStringLiteral("Delete “Groceries” and its 12 to-dos?"), {"Delete", "Keep"})).clicked,
            QStringLiteral("Keep"));
        const QImage image(picture);
        ASSERT_FALSE(image.isNull());
        // The pixel lies near the corner, on the background and clear of text and buttons.
        // Lightness goes up to 255, so below 128 is the darker half.
        EXPECT_EQ(image.pixelColor(2, 2).lightness() < 128, dark);
    }
    // The palette belongs to the whole application, so the light look is put back for the tests
    // that follow.
    kit::ApplicationPalette::show(false);
}

TEST_F(SnapshotDialogsTest, ASheetWithoutTheButtonStaysForTheNextAnswer)
{
    kit::DialogPrompter prompter;
    dialogs::watch(&prompter);
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Groceries"));
    owner.show();
    kit::Prompt prompt;
    prompt.kind = kit::Prompt::Kind::confirm;
    prompt.message = QStringLiteral("Remove Dana?");
    prompt.buttons = {QStringLiteral("Remove"), QStringLiteral("Cancel")};
    prompt.window = &owner;
    // A value that is no button index, so it marks that no answer has come yet.
    int answered = -2;
    // Queued before the sheet exists, so the sheet is not among the standing ones. "Nope" is
    // therefore spent on it rather than held, and "Cancel" follows at a later tick.
    dialogs::queue({QStringLiteral("Nope"), QStringLiteral("Cancel")}, QString());
    prompter.askSheet(prompt, [&answered](kit::PromptAnswer a) { answered = a.button; });
    EXPECT_EQ(dialogs::openDialogs(), QStringList({"QMessageBox: Remove Dana?"}));
    // The sheet does not block its caller, so the test spins the event loop itself. Two ticks take
    // about 500 ms, far inside the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered != -2; }, 5000));
    // Buttons are numbered from 0 in the order given: "Remove" is 0 and "Cancel" is 1.
    EXPECT_EQ(answered, 1);
    ASSERT_EQ(dialogs::seen().size(), 2u);
    EXPECT_EQ(dialogs::seen()[0].pressed, QStringLiteral("Nope"));
    EXPECT_EQ(dialogs::seen()[1].pressed, QStringLiteral("Cancel"));
    // The prompter's signal names the window that gets the sheet, hence the owner's title here and
    // not the message.
    EXPECT_EQ(dialogs::noticed().first(), QStringLiteral("a sheet on \u201cGroceries\u201d"));
    EXPECT_EQ(dialogs::openDialogs(), QStringList());
}

// A window with a sheet of its own without a Cancel, such as the sharing
// window.
struct SheetOnAWindow {
    QWidget owner;
    // Declared after its parent so that it is destroyed first. The other way round, the owner
    // would try to delete a member that is not on the heap.
    QDialog sharing{&owner};

    SheetOnAWindow()
    {
        owner.setWindowTitle(QStringLiteral("Groceries"));
        owner.show();
        // Set before show(), as Qt takes up a change of modality when the window is shown.
        // Together with the parent it makes the dialog a sheet.
        sharing.setWindowModality(Qt::WindowModal);
        sharing.setWindowTitle(QStringLiteral("Share"));
        (new QVBoxLayout(&sharing))->addWidget(new QLabel(QStringLiteral("Share"), &sharing));
        sharing.show();
    }
};

TEST_F(SnapshotDialogsTest, ASheetOverASheetIsAnsweredFirst)
{
    SheetOnAWindow shown;
    QDialog& sharing = shown.sharing;
    kit::DialogPrompter prompter;
    kit::Prompt prompt;
    prompt.kind = kit::Prompt::Kind::confirm;
    prompt.message = QStringLiteral("Stop sharing?");
    prompt.buttons = {QStringLiteral("Stop Sharing"), QStringLiteral("Cancel")};
    // Hangs the confirmation on the sheet and not on the owner, which makes a chain of owner,
    // sharing and confirmation for the search to climb.
    prompt.window = &sharing;
    int answered = -2;
    prompter.askSheet(prompt, [&answered](kit::PromptAnswer a) { answered = a.button; });

    // Both sheets are already up and so both are standing. The confirmation is answered all the
    // same because it has a "Cancel"; the sharing sheet has no button and would hold the answer
    // until the wait ran out.
    dialogs::queue({QStringLiteral("Cancel")}, QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered != -2; }, 5000));
    EXPECT_EQ(answered, 1);
    ASSERT_EQ(dialogs::seen().size(), 1u);
    EXPECT_EQ(dialogs::seen()[0].title, QStringLiteral("Stop sharing?"));
    EXPECT_TRUE(sharing.isVisible()) << "the sheet under it stays";
}

TEST_F(SnapshotDialogsTest, ASheetUpBeforeTheAnswerWithoutItsButtonLeavesItToTheNextDialog)
{
    SheetOnAWindow shown;

    // The sharing sheet is standing at this moment and has no "Cancel", so the answer is held back
    // from it.
    dialogs::queue({QStringLiteral("Cancel")}, QString());
    // Ticks go by while the step that raises the dialog is still to come.
    QTest::qWait(600);
    // The ticks at about 250 and 500 ms must have left the answer alone. The message reads the
    // first record, which is evaluated only when the assertion fails.
    ASSERT_TRUE(dialogs::seen().empty()) << "taken by " << dialogs::seen()[0].title.toStdString();
    // exec() makes this box application-modal, so it is found ahead of the sheet that is still
    // showing.
    const Ended report = run(confirm(QStringLiteral("Report Bob?"), {"Report", "Cancel"}));
    EXPECT_EQ(report.clicked, QStringLiteral("Cancel"));
    ASSERT_EQ(dialogs::seen().size(), 1u);
    EXPECT_EQ(dialogs::seen()[0].title, QStringLiteral("Report Bob?"));
    EXPECT_TRUE(shown.sharing.isVisible());
}

TEST_F(SnapshotDialogsTest, OnlyTheExactActionNamesAreTaken)
{
    // The names differ from the real ones in case or by one letter, except the last, which is
    // another action altogether.
    for (const char* other : {"Answer", "answers", "typeindialog", "AddEmail", "addemail", "toggleSidebar"}) {
        EXPECT_FALSE(step(QString::fromLatin1(other), QStringLiteral("OK"))) << other;
    }
    // An empty answer queues nothing: a dialog that comes up stays.
    EXPECT_TRUE(step(QStringLiteral("answer"), QStringLiteral("||"), path(QStringLiteral("none.png"))));
    QMessageBox* box = confirm(QStringLiteral("Stay up?"), {"OK"});
    // Shown without exec(), so that the test keeps control and can make the tick itself instead of
    // waiting for the timer.
    box->show();
    dialogs::tick();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(dialogs::seen().empty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none-dialog1.png"))));
    // Closing also frees the box, as confirm made it delete itself on close.
    box->close();
}

TEST(SnapshotDialogs, WhatCountsAsADialogAndHowItIsDescribed)
{
    QDialog plainDialog;
    plainDialog.setWindowTitle(QStringLiteral("Export"));
    QWidget modal;
    // Modality alone is enough to count as a dialog; none of these windows is ever shown.
    modal.setWindowModality(Qt::ApplicationModal);
    ArchiveAlertPanel alert;
    QWidget ordinary;
    QMessageBox box;
    box.setText(QStringLiteral("Sign out?"));
    struct Case {
        const char* name;
        QWidget* window;
        bool dialog;
        QString description;
    };
    // A window with neither text nor title still gets its class name and the colon. The alert's
    // namespaces are cut off, and the message box is described by its label.
    const Case cases[] = {
        {"dialog without texts", &plainDialog, true, "QDialog: Export"},
        {"modal window", &modal, true, "QWidget: "},
        {"alert by name", &alert, true, "ArchiveAlertPanel: "},
        {"ordinary window", &ordinary, false, "QWidget: "},
        {"message box", &box, true, "QMessageBox: Sign out?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialogs::isDialog(c.window), c.dialog);
        EXPECT_EQ(dialogs::describe(c.window), c.description);
    }
    EXPECT_FALSE(dialogs::isDialog(nullptr));
}

TEST(SnapshotDialogs, CollectsFieldsAndButtonsParentFirstInChildOrder)
{
    QWidget outer;
    auto* top = new QLabel(QStringLiteral("top"), &outer);
    auto* group = new QWidget(&outer);
    auto* inner = new QLineEdit(QStringLiteral("inner"), group);
    auto* save = new QPushButton(QStringLiteral("Save && &Close"), group);
    // A label without text is still collected as a field but left out of the texts, which is why
    // the two expected lists below differ in length.
    auto* after = new QLabel(QString(), &outer);
    auto* last = new QPushButton(QStringLiteral("Cancel&"), &outer);
    QLabel alone(QStringLiteral("alone"));

    EXPECT_EQ(dialogs::textFields(&outer), (QList<QWidget*>{top, inner, after}));
    // A view handed in is tested before its children, so the label on its own is found although it
    // has none. Results follow the order of the views given.
    EXPECT_EQ(dialogs::textFields(QList<QWidget*>{&alone, group}), (QList<QWidget*>{&alone, inner}));
    EXPECT_EQ(dialogs::texts(&outer), QStringList({"top", "inner"}));
    EXPECT_EQ(dialogs::buttons(&outer), (QList<QAbstractButton*>{save, last}));
    EXPECT_EQ(dialogs::buttons(QList<QWidget*>{&alone, group}), (QList<QAbstractButton*>{save}));
    // The doubled mark leaves one "&" and the single one before "Close" disappears.
    EXPECT_EQ(dialogs::buttonTitle(save), QStringLiteral("Save & Close"));
    EXPECT_EQ(dialogs::buttonTitle(last), QStringLiteral("Cancel&"));
}

TEST(SnapshotDialogs, OnlyAFinalPngTakesTheNumber)
{
    struct Case {
        const char* shot;
        int number;
        const char* expected;
    };
    // Only the last ".png" gives way: the folder "a.png" is kept, and "s.png.png" becomes
    // "s.png-dialog2.png". Capital letters, a missing ending and an empty path leave the text
    // alone, whatever the number.
    const Case cases[] = {
        {"/t/s.png", 1, "/t/s-dialog1.png"},
        {"/t/a.png/s.png", 12, "/t/a.png/s-dialog12.png"},
        {"/t/s.png.png", 2, "/t/s.png-dialog2.png"},
        {"/t/s.PNG", 1, "/t/s.PNG"},
        {"/t/s", 3, "/t/s"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialogs::picturePath(QString::fromUtf8(c.shot), c.number), QString::fromUtf8(c.expected)) << c.shot;
    }
}

} // namespace
} // namespace tf::testing

#include "SnapshotDialogsTest.moc"
