#include "kit/actions/DialogPrompter.h"
#include "kit/actions/Prompts.h"
#include "kit/actions/ScriptedPrompter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

// Runs `act` on the modal dialog once its event loop runs.
void whenModal(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] { act(QApplication::activeModalWidget()); });
}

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

} // namespace

TEST(ScriptedPrompter, AnswersByButtonTitleInOrderAndKeepsWhatWasAsked)
{
    ScriptedPrompter script;
    script.answer("Delete");
    script.answer("Cancel");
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
    EXPECT_THROW(Prompts::confirm(script, "Again?", "", "Yes"), PromptScriptError);
}

TEST(ScriptedPrompter, OkWithoutTypingKeepsTheInitialText)
{
    ScriptedPrompter script;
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
    int answered = -2;
    script.askSheet(prompt, [&](PromptAnswer a) { answered = a.button; });
    EXPECT_EQ(answered, -2);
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
        ASSERT_TRUE(box);
        shown = box->text();
        format = box->textFormat();
        press(box, "Delete");
    });
    EXPECT_TRUE(Prompts::confirm(prompter, "Delete “<b>Milk</b>”?", "It goes for everyone.", "Delete"));
    EXPECT_EQ(shown.toStdString(), "Delete “<b>Milk</b>”?");
    EXPECT_EQ(format, Qt::PlainText);

    whenModal([&](QWidget* dialog) { press(dialog, "Cancel"); });
    EXPECT_FALSE(Prompts::confirm(prompter, "Delete?", "", "Delete"));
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

    whenModal([&](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_FALSE(Prompts::askForText(prompter, "Rename", "", "", "Kept").has_value());
}

TEST(DialogPrompter, SheetsOnOneWindowComeOneAtATime)
{
    DialogPrompter prompter;
    QWidget window;
    window.show();
    std::vector<int> answers;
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
    press(first, "Go");
    QDialog* second = prompter.sheetOn(&window);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(qobject_cast<QMessageBox*>(second)->text().toStdString(), "second");
    press(second, "Cancel");
    EXPECT_EQ(answers, std::vector<int>({0, 1}));
    EXPECT_EQ(prompter.sheetOn(&window), nullptr);
}

TEST(DialogPrompter, ClosingTheWindowAnswersItsSheetsAsClosed)
{
    DialogPrompter prompter;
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
    EXPECT_EQ(answers, std::vector<int>({-1, -1}));
}
