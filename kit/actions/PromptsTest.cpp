/*
 * Checks the prompt helpers against two prompters: the scripted one, which needs no window, and
 * the dialog one, whose real Qt widgets are inspected and operated. Blocking dialog tests first
 * queue an action with whenModal and then ask, since the call does not return until the dialog is
 * answered; the action copies what it sees into locals that are compared afterwards. Other tests
 * build a dialog without running it, or use sheets, which need no nested loop. Expected answers
 * are button indexes in the order the prompt lists them, with -1 for a dialog closed without a
 * button.
 */
#include "kit/actions/AccessoryDialog.h"
#include "kit/actions/DialogPrompter.h"
#include "kit/actions/Prompts.h"
#include "kit/actions/ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

// Runs `act` on the modal dialog once its event loop runs.
void whenModal(std::function<void(QWidget*)> act)
{
    // Queue this before the blocking call: the zero timer fires once the dialog's own loop is
    // running, and by then the dialog is the active modal widget. With no modal dialog open, act
    // receives null.
    QTimer::singleShot(0, [act = std::move(act)] { act(QApplication::activeModalWidget()); });
}

// Finds the button by its exact text among all descendants, so the title must match that text,
// mnemonic marks included. A title that is not found adds a failure but does not stop the calling
// test.
void press(QWidget* dialog, const QString& title)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == title) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << title.toStdString();
}

// A report-like question: a note field, then a check box or a label.
Prompt withAccessories(bool checkBox)
{
    Prompt prompt;
    prompt.kind = Prompt::Kind::confirm;
    // The tags and the ampersand reveal how the text is shown: as rich text the tags would vanish,
    // and an unescaped ampersand in a check box would turn into a mnemonic.
    prompt.message = "Report <b>Bo</b> & Co?";
    prompt.informative = "We'll see your note.";
    prompt.buttons = {"Report", "Cancel", "Block"};
    prompt.note = Prompt::Note{"What happened? (optional)", "Note"};
    if (checkBox) {
        // The box starts ticked, which lets the tests tell an untouched box (true) from one that
        // was unticked (false).
        prompt.check = Prompt::Check{"Also block <i>Bo</i> & Co", true};
    } else {
        prompt.secondaryLabel = "You've blocked <i>Bo</i>.";
    }
    return prompt;
}

} // namespace

TEST(ScriptedPrompter, AnswersTheNoteAndTheBoxOrTheirStartState)
{
    struct Case {
        const char* name;
        bool checkBox;
        QString note;
        std::optional<bool> checked;
        bool expectChecked;
    };
    // The second row gives no state for the box, so the box's start state, ticked, comes back; in
    // the third row there is no box and checked has to stay false.
    const Case cases[] = {
        {"scripted note, box unticked", true, "spam\nagain", false, false},
        {"box left as it starts", true, "", std::nullopt, true},
        {"no box: never on", false, "x", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter script;
        script.answerNote("Report", c.note, c.checked);
        const PromptAnswer answer = script.ask(withAccessories(c.checkBox));
        EXPECT_EQ(answer.button, 0);
        EXPECT_EQ(answer.note, c.note);
        EXPECT_EQ(answer.checked, c.expectChecked);
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].note->placeholder.toStdString(), "What happened? (optional)");
    }
}

// Each failing ask still uses up its answer. The plain prompt takes "OK" and fails on the note;
// the second takes "Report", whose empty note is fine, and fails on the tick because that prompt
// has a label instead of a box.
TEST(ScriptedPrompter, ANoteOrBoxThePromptLacksFailsTheScript)
{
    ScriptedPrompter script;
    script.answerNote("OK", "a note");
    script.answerNote("Report", "", true);
    Prompt plain;
    plain.message = "Done?";
    plain.buttons = {"OK"};
    EXPECT_THROW(script.ask(plain), PromptScriptError);
    EXPECT_THROW(script.ask(withAccessories(false)), PromptScriptError);
}

TEST(ScriptedPrompter, AnswersByButtonTitleInOrderAndKeepsWhatWasAsked)
{
    ScriptedPrompter script;
    script.answer("Delete");
    script.answer("Cancel");
    // This answer comes back trimmed to "Groceries"; the next one is blank after trimming, so OK
    // still yields no text.
    script.answerText("OK", "  Groceries \t");
    script.answerText("OK", "   ");

    EXPECT_TRUE(Prompts::confirm(script, "Delete “Milk & Co”?", "", "Delete"));
    EXPECT_FALSE(Prompts::confirm(script, "Leave the list?", "", "Leave"));
    EXPECT_EQ(Prompts::askForText(script, "Rename", "", "Name", "Old").value_or("-").toStdString(), "Groceries");
    EXPECT_FALSE(Prompts::askForText(script, "Rename", "", "Name", "Old").has_value());

    ASSERT_EQ(script.asked().size(), 4u);
    EXPECT_EQ(script.asked()[0].message.toStdString(), "Delete “Milk & Co”?");
    EXPECT_EQ(script.asked()[0].buttons, QStringList({"Delete", "Cancel"}));
    EXPECT_EQ(script.pending(), 0u);
}

TEST(ScriptedPrompter, AnUnknownButtonOrAMissingAnswerFailsTheScript)
{
    ScriptedPrompter script;
    script.answer("Remove");
    try {
        Prompts::confirm(script, "Delete the list?", "", "Delete");
        FAIL() << "an answer naming no button of the prompt was taken";
    } catch (const PromptScriptError& e) {
        EXPECT_NE(e.message().indexOf("Remove"), -1);
        EXPECT_NE(e.message().indexOf("Delete, Cancel"), -1);
    }
    // The rejected "Remove" was already taken off the script, so this question finds it empty and
    // fails for the other reason.
    EXPECT_THROW(Prompts::confirm(script, "Again?", "", "Yes"), PromptScriptError);
}

TEST(ScriptedPrompter, OkWithoutTypingKeepsTheInitialText)
{
    ScriptedPrompter script;
    // answer leaves keepText set, so the prompt's initial text is returned as if OK had been
    // pressed without editing.
    script.answer("OK");
    EXPECT_EQ(Prompts::askForText(script, "Rename", "", "", "Inbox ideas").value_or("").toStdString(), "Inbox ideas");
}

TEST(ScriptedPrompter, SheetsAreAnsweredOnTheNextTurn)
{
    ScriptedPrompter script;
    script.answer("Share");
    Prompt prompt;
    prompt.kind = Prompt::Kind::confirm;
    prompt.message = "Share “Home”?";
    prompt.buttons = {"Share", "Cancel"};
    // -2 is neither a button index nor the -1 of a closed dialog, so it shows that the callback
    // has not run yet.
    int answered = -2;
    script.askSheet(prompt, [&](PromptAnswer a) { answered = a.button; });
    EXPECT_EQ(answered, -2);
    // Delivers the queued callback without starting an event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(answered, 0);
}

TEST(Prompts, TrimsSpacesAndTabsButNotLineBreaks)
{
    EXPECT_EQ(Prompts::trimmedSpacesAndTabs(" \tword\t ").toStdString(), "word");
    EXPECT_EQ(Prompts::trimmedSpacesAndTabs("\nword\n").toStdString(), "\nword\n");
    EXPECT_EQ(Prompts::trimmedSpacesAndTabs("  ").toStdString(), "");
}

TEST(DialogPrompter, ConfirmShowsPlainTextAndReportsTheButton)
{
    DialogPrompter prompter;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    whenModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // A fatal check inside the callback leaves only the callback, not the test.
        ASSERT_TRUE(box);
        shown = box->text();
        format = box->textFormat();
        press(box, "Delete");
    });
    EXPECT_TRUE(Prompts::confirm(prompter, "Delete “<b>Milk</b>”?", "It goes for everyone.", "Delete"));
    EXPECT_EQ(shown.toStdString(), "Delete “<b>Milk</b>”?");
    // text() returns the raw string under any format, so the format is checked too: plain text is
    // what shows the tags literally.
    EXPECT_EQ(format, Qt::PlainText);

    whenModal([&](QWidget* dialog) { press(dialog, "Cancel"); });
    EXPECT_FALSE(Prompts::confirm(prompter, "Delete?", "", "Delete"));
}

TEST(DialogPrompter, TheDefaultIsTheFirstButtonUnlessThePromptNamesAnother)
{
    struct Case {
        const char* name;
        std::optional<int> defaultButton;
        const char* returnPresses;
    };
    const Case cases[] = {
        {"no default named", std::nullopt, "Remove"},
        {"Cancel named", 1, "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompt prompt;
        prompt.kind = Prompt::Kind::confirm;
        prompt.message = "Remove Bob?";
        prompt.buttons = {"Remove", "Cancel"};
        prompt.defaultButton = c.defaultButton;
        std::unique_ptr<QDialog> dialog(DialogPrompter::build(prompt, nullptr));
        auto* box = qobject_cast<QMessageBox*>(dialog.get());
        ASSERT_TRUE(box);
        // Return presses the default button only while that button is visible, so the box is shown
        // first.
        box->show();
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(box->clickedButton());
        EXPECT_EQ(box->clickedButton()->text().toStdString(), c.returnPresses);
    }
}

TEST(DialogPrompter, TextPromptStartsWithTheTextAndItsPlaceholder)
{
    DialogPrompter prompter;
    QString placeholder;
    whenModal([&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_TRUE(input);
        auto* field = input->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        placeholder = field->placeholderText();
        EXPECT_EQ(field->text().toStdString(), "Old name");
        field->setText("  New name ");
        input->accept();
    });
    EXPECT_EQ(Prompts::askForText(prompter, "Rename the list", "", "List name", "Old name").value_or("").toStdString(),
              "New name");
    EXPECT_EQ(placeholder.toStdString(), "List name");

    // Rejecting gives none even though the field still holds "Kept".
    whenModal([&](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_FALSE(Prompts::askForText(prompter, "Rename", "", "", "Kept").has_value());
}

// As every other prompt: the message and the informative text in labels
// of their own, the message in bold.
TEST(DialogPrompter, TextPromptKeepsItsMessageAndInformativeTextApart)
{
    DialogPrompter prompter;
    QStringList labels;
    bool bold = false;
    whenModal([&](QWidget* dialog) {
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            // Empty or hidden labels are skipped, so the list holds just what the user can read
            // and can be compared whole.
            if (label->isVisible() && !label->text().isEmpty()) {
                labels.append(label->text());
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
                bold = bold || (label->text() == QStringLiteral("Join with <Invite> Link") && label->font().bold());
            }
        }
        qobject_cast<QDialog*>(dialog)->reject();
    });
    Prompts::askForText(prompter, "Join with <Invite> Link", "Paste the link someone sent you.", "https://…/join/…", "");
    EXPECT_EQ(labels, (QStringList{"Join with <Invite> Link", "Paste the link someone sent you."}));
    EXPECT_TRUE(bold);
}

TEST(DialogPrompter, SheetsOnOneWindowComeOneAtATime)
{
    DialogPrompter prompter;
    QWidget window;
    window.show();
    std::vector<int> answers;
    std::vector<QWidget*> begun;
    // Connected before the first request, since its sheet begins inside askSheet.
    QObject::connect(&prompter, &DialogPrompter::sheetBegins, [&begun](QWidget* on) { begun.push_back(on); });
    // Both requests name the same window, so the second has to wait for the first to be answered.
    for (const char* message : {"first", "second"}) {
        Prompt prompt;
        prompt.kind = Prompt::Kind::confirm;
        prompt.message = message;
        prompt.buttons = {"Go", "Cancel"};
        prompt.window = &window;
        prompter.askSheet(prompt, [&answers](PromptAnswer a) { answers.push_back(a.button); });
    }
    QDialog* first = prompter.sheetOn(&window);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(qobject_cast<QMessageBox*>(first)->text().toStdString(), "first");
    // The waiting sheet has not begun yet.
    EXPECT_EQ(begun, std::vector<QWidget*>({&window}));
    // The click alone has to finish the first sheet and bring up the second; the test processes no
    // events in between.
    press(first, "Go");
    QDialog* second = prompter.sheetOn(&window);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(qobject_cast<QMessageBox*>(second)->text().toStdString(), "second");
    press(second, "Cancel");
    EXPECT_EQ(answers, std::vector<int>({0, 1}));
    EXPECT_EQ(begun, std::vector<QWidget*>({&window, &window}));
    EXPECT_EQ(prompter.sheetOn(&window), nullptr);
}

TEST(DialogPrompter, ClosingTheWindowAnswersItsSheetsAsClosed)
{
    DialogPrompter prompter;
    // On the heap so that the test can destroy it while one sheet is open and another waits.
    auto* window = new QWidget;
    window->show();
    std::vector<int> answers;
    for (int i = 0; i < 2; ++i) {
        Prompt prompt;
        prompt.kind = Prompt::Kind::confirm;
        prompt.message = "Leave?";
        prompt.buttons = {"Leave", "Cancel"};
        prompt.window = window;
        prompter.askSheet(prompt, [&answers](PromptAnswer a) { answers.push_back(a.button); });
    }
    delete window;
    // Both callbacks must have run by the time delete returns: the open sheet and the waiting one
    // each answer -1 once.
    EXPECT_EQ(answers, std::vector<int>({-1, -1}));
}

TEST(DialogPrompter, AccessoriesShowInADialogOfTheirOwnAndComeBackWithTheAnswer)
{
    DialogPrompter prompter;
    // Filled while the dialog is open and compared after ask returns, so the checks below need
    // none of the dialog's widgets.
    struct Seen {
        bool isAccessoryDialog = false;
        bool noteFocused = false;
        QString placeholder, accessibleName, checkTitle, message;
        bool startedChecked = false;
        QString defaultButton;
        QSize noteSize;
    } seen;
    whenModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<AccessoryDialog*>(widget);
        seen.isAccessoryDialog = dialog != nullptr;
        ASSERT_TRUE(dialog);
        QPlainTextEdit* note = dialog->noteField();
        ASSERT_TRUE(note);
        seen.noteFocused = dialog->focusWidget() == note;
        seen.placeholder = note->placeholderText();
        seen.accessibleName = note->accessibleName();
        seen.noteSize = note->size();
        ASSERT_TRUE(dialog->checkBox());
        EXPECT_FALSE(dialog->secondaryLabel());
        seen.checkTitle = dialog->checkBox()->text();
        seen.startedChecked = dialog->checkBox()->isChecked();
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isDefault()) {
                seen.defaultButton = button->text();
            }
        }
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            if (label->text().startsWith("Report")) {
                seen.message = label->text();
            }
        }
        note->setPlainText("Sent me spam\ntwice");
        // Unticks a box that started ticked, so a prompter returning the start state would fail
        // the last check.
        dialog->checkBox()->setChecked(false);
        press(dialog, "Block");
    });
    const PromptAnswer answer = prompter.ask(withAccessories(true));
    EXPECT_TRUE(seen.isAccessoryDialog);
    EXPECT_TRUE(seen.noteFocused);
    EXPECT_EQ(seen.placeholder.toStdString(), "What happened? (optional)");
    EXPECT_EQ(seen.accessibleName.toStdString(), "Note");
    EXPECT_EQ(seen.noteSize, QSize(280, 60));
    // Qt reads a single ampersand in a check box title as a mnemonic mark, so a literal one has to
    // be doubled. The message label keeps its single ampersand.
    EXPECT_EQ(seen.checkTitle.toStdString(), "Also block <i>Bo</i> && Co");
    EXPECT_TRUE(seen.startedChecked);
    EXPECT_EQ(seen.defaultButton.toStdString(), "Report");
    EXPECT_EQ(seen.message.toStdString(), "Report <b>Bo</b> & Co?");
    EXPECT_EQ(answer.button, 2);
    EXPECT_EQ(answer.note.toStdString(), "Sent me spam\ntwice");
    EXPECT_FALSE(answer.checked);
}

TEST(DialogPrompter, ALabelTakesTheBoxsPlaceAndEscapeAnswersNoButton)
{
    DialogPrompter prompter;
    QString label;
    whenModal([&](QWidget* widget) {
        auto* dialog = qobject_cast<AccessoryDialog*>(widget);
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->checkBox());
        ASSERT_TRUE(dialog->secondaryLabel());
        label = dialog->secondaryLabel()->text();
        dialog->noteField()->setPlainText("typed");
        // Escape closes the dialog without a button, which is answered as -1 rather than as
        // Cancel's index 1.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const PromptAnswer answer = prompter.ask(withAccessories(false));
    EXPECT_EQ(label.toStdString(), "You've blocked <i>Bo</i>.");
    EXPECT_EQ(answer.button, -1);
    EXPECT_FALSE(answer.checked);
}

TEST(DialogPrompter, BuildsEveryKindOfPromptWithoutShowingIt)
{
    Prompt text;
    text.kind = Prompt::Kind::text;
    Prompt alert;
    alert.message = "Done";
    // This prompt has kind confirm, yet its note and box call for an AccessoryDialog; the plain
    // alert gets a QMessageBox.
    const std::unique_ptr<QDialog> a(DialogPrompter::build(withAccessories(true), nullptr));
    const std::unique_ptr<QDialog> b(DialogPrompter::build(text, nullptr));
    const std::unique_ptr<QDialog> c(DialogPrompter::build(alert, nullptr));
    EXPECT_TRUE(qobject_cast<AccessoryDialog*>(a.get()));
    EXPECT_TRUE(qobject_cast<QInputDialog*>(b.get()));
    EXPECT_TRUE(qobject_cast<QMessageBox*>(c.get()));
    EXPECT_FALSE(a->isVisible());
}

TEST(DialogPrompter, AShownTextIsReadOnlyFixedWidthAndWhole)
{
    const QString report = QStringLiteral("<b>Lists</b>: 3\nLine two\n");
    // The same text is built in both forms: scrolling gives a read-only text view, otherwise a
    // selectable label.
    for (const bool scrolls : {true, false}) {
        Prompt prompt;
        prompt.message = "Report";
        prompt.shown = Prompt::Shown{report, QSize(460, 300), scrolls, "Diagnostic report", "report-text"};
        const std::unique_ptr<QDialog> built(DialogPrompter::build(prompt, nullptr));
        auto* dialog = qobject_cast<AccessoryDialog*>(built.get());
        ASSERT_TRUE(dialog);
        QWidget* shown = dialog->shownText();
        ASSERT_TRUE(shown);
        // The last field of Shown is the object name, which findChild searches by.
        EXPECT_EQ(dialog->findChild<QWidget*>("report-text"), shown);
        EXPECT_EQ(shown->accessibleName(), QStringLiteral("Diagnostic report"));
        EXPECT_EQ(shown->size(), QSize(460, 300));
        // QFontInfo describes the font actually in use, not the one asked for.
        EXPECT_TRUE(QFontInfo(shown->font()).fixedPitch());
        // The widget's type tells the form, and each branch checks it against scrolls, so neither
        // form can stand in for the other.
        if (auto* view = qobject_cast<QPlainTextEdit*>(shown)) {
            EXPECT_TRUE(scrolls);
            EXPECT_TRUE(view->isReadOnly());
            EXPECT_EQ(view->toPlainText(), report);
        } else {
            auto* label = qobject_cast<QLabel*>(shown);
            ASSERT_TRUE(label);
            EXPECT_FALSE(scrolls);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            EXPECT_EQ(label->text(), report);
        }
    }
}
