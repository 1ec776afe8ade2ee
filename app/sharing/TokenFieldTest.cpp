// The invite sheet's "To:" field under real key input, bound to two values
// as the sheet binds it: completions taken, whole tokens deleted, writes
// from outside that are not echoed back, repeated writes that leave the
// caret alone, what each kind of token shows and edits as, the end of
// editing, and the field's size.
#include "app/sharing/TokenField.h"

#include "kit/tokens/TokenEdit.h"
#include "testing/app/AppModelFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::TokenField;
using Token = InviteTokens::Token;

// The tests lean on these entries: "ra" finds Bob by his second word, and "SCOUT" finds the agent
// despite its case.
const QList<InviteSuggestion> suggestions{
    InviteSuggestion::person(QStringLiteral("u-bob"), QStringLiteral("Bob Ray"), QStringLiteral("bob@x.org"),
        QStringLiteral("in Groceries")),
    InviteSuggestion::agent(QStringLiteral("u-scout"), QStringLiteral("Scout"), QStringLiteral("u-scout"),
        QStringLiteral("Your agent")),
};

// The field bound as the sheet binds it: every set is counted and pushed
// straight back, as the sheet's redraw does.
struct BoundField {
    // Stands before `other`, whose initializer already takes the window as its parent.
    QWidget window;
    QList<Token> tokens;
    QString typed;
    // Counting the calls lets a test tell a silent write from one that was echoed back with the
    // same value.
    int tokenSets = 0, typedSets = 0;
    TokenField* field = nullptr;
    QPushButton* other = new QPushButton(QStringLiteral("Elsewhere"), &window);

    BoundField()
    {
        TokenField::Bindings b;
        b.tokens = [this] { return tokens; };
        // The push happens while the field is still inside its own report, so this also exercises
        // the re-entry that reported_ has to withstand.
        b.setTokens = [this](QList<Token> t) {
            ++tokenSets;
            tokens = std::move(t);
            field->update(suggestions);
        };
        b.typed = [this] { return typed; };
        b.setTyped = [this](QString t) {
            ++typedSets;
            typed = std::move(t);
            field->update(suggestions);
        };
        // The constructor calls the getters to measure itself while `field` is still null; the
        // setters, which use `field`, are not needed until an edit.
        field = new TokenField(std::move(b), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(320, 160);
        field->update(suggestions);
        window.show();
        // A widget has the keyboard focus only in the active window, and the tests both check the
        // focus and move it.
        QApplication::setActiveWindow(&window);
        // The field asks for the focus from a zero timer, so pending events have to run before a
        // test looks at it.
        drainEvents();
    }
    kit::TokenEdit* edit() const { return field->edit(); }
    // A write from outside, as a suggestion toggled or a pre-filled list.
    void write(QList<Token> t)
    {
        // Changes the value directly instead of through setTokens, so the counters stay at
        // whatever the field itself caused.
        tokens = std::move(t);
        field->update(suggestions);
    }
};

TEST(TokenField, TheFieldTakesTheKeyboardOneTurnAfterItShowsAndShowsItsPlaceholder)
{
    BoundField f;
    EXPECT_TRUE(f.edit()->hasFocus());
    EXPECT_EQ(f.edit()->placeholderText().toStdString(), "Name or email address");
    EXPECT_GE(f.field->height(), 22);
}

// Goes through the three ways a typed piece becomes a token: a picked completion, an address
// closed by a comma, and an agent's name closed by a comma.
TEST(TokenField, ACompletionPickedBecomesATokenAndClearsTheTypedText)
{
    BoundField f;
    QTest::keyClicks(f.edit(), QStringLiteral("ra"));
    EXPECT_EQ(f.typed.toStdString(), "ra");
    EXPECT_EQ(f.edit()->completions(), QStringList({"Bob Ray <bob@x.org>"})) << "a word of the name";
    EXPECT_EQ(f.edit()->selectedCompletion(), 0);
    // Return takes the selected completion, so the two letters typed are replaced by the whole
    // person and typed goes back to empty.
    QTest::keyClick(f.edit(), Qt::Key_Return);
    EXPECT_EQ(f.tokens, QList<Token>({Token::person(QStringLiteral("bob@x.org"), QStringLiteral("Bob Ray"))}));
    EXPECT_TRUE(f.typed.isEmpty());
    EXPECT_EQ(f.field->reported(), f.tokens);

    QTest::keyClicks(f.edit(), QStringLiteral("zzz"));
    EXPECT_TRUE(f.edit()->completions().isEmpty());
    EXPECT_EQ(f.edit()->selectedCompletion(), -1) << "no match leaves nothing selected";
    QTest::keyClicks(f.edit(), QStringLiteral("@y.org,SCOUT,"));
    EXPECT_EQ(f.tokens, QList<Token>({Token::person(QStringLiteral("bob@x.org"), QStringLiteral("Bob Ray")),
                            Token::email(QStringLiteral("zzz@y.org")), Token::agent(QStringLiteral("u-scout"), QStringLiteral("Scout"))}))
        << "an agent by its name, any case";
}

// Removes one chip from each end of the list. Backspace takes the chip count from 2 to 1 and
// Delete from 1 to 0, and each difference from reported_ makes the field report a shorter list.
TEST(TokenField, BackspaceRemovesAWholeTokenAndTheListFollowsTheChips)
{
    BoundField f;
    f.write({Token::email(QStringLiteral("a@x.org")), Token::person(QStringLiteral("bob@x.org"), QStringLiteral("Bob Ray"))});
    // The caret has to stand right behind the last chip for Backspace to take it.
    f.edit()->moveCursor(QTextCursor::End);
    QTest::keyClick(f.edit(), Qt::Key_Backspace);
    EXPECT_EQ(f.tokens, QList<Token>({Token::email(QStringLiteral("a@x.org"))}));
    EXPECT_TRUE(f.typed.isEmpty());
    f.edit()->moveCursor(QTextCursor::Start);
    QTest::keyClick(f.edit(), Qt::Key_Delete);
    EXPECT_TRUE(f.tokens.isEmpty());
}

// First a write that differs from reported_ and has to rewrite the editor silently, then repeats
// of it that must not touch the editor at all.
TEST(TokenField, AModelWriteChangesTheFieldWithoutEchoAndARepeatLeavesCaretAndTextAlone)
{
    BoundField f;
    QTest::keyClicks(f.edit(), QStringLiteral("ca"));
    // Typing "ca" has already called setTyped, so the counters start again from zero here.
    f.tokenSets = f.typedSets = 0;
    f.write({Token::email(QStringLiteral("a@x.org"))});
    EXPECT_EQ(f.edit()->editorText(), QStringLiteral("\uFFFCca")) << "the typed text stays as a trailing piece";
    EXPECT_EQ(f.tokenSets, 0) << "the field's own change signals report nothing";
    EXPECT_EQ(f.typedSets, 0);
    EXPECT_EQ(f.field->reported(), f.tokens);

    // Gives the caret a place of its own, which a needless rewrite in the loop below could lose.
    QTest::keyClick(f.edit(), Qt::Key_Left);
    const int caret = f.edit()->textCursor().position();
    const QString text = f.edit()->editorText();
    for (int i = 0; i < 3; ++i)
        f.field->update(suggestions);
    EXPECT_EQ(f.edit()->textCursor().position(), caret);
    EXPECT_EQ(f.edit()->editorText(), text);
    EXPECT_EQ(f.tokenSets + f.typedSets, 0);
}

// Checks the two texts of each kind as plain functions, then follows a person through a real edit
// in the field and back.
TEST(TokenField, WhatEachKindOfTokenShowsAndEditsAs)
{
    struct Case {
        Token token;
        const char* display;
        const char* editing;
    };
    const Case cases[] = {
        {Token::email(QStringLiteral("a@x.org")), "a@x.org", "a@x.org"},
        {Token::agent(QStringLiteral("u-scout"), QStringLiteral("Scout")), "Scout", "Scout"},
        {Token::person(QStringLiteral("bob@x.org"), QStringLiteral("Bob Ray")), "Bob Ray", "Bob Ray <bob@x.org>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(TokenField::displayString(c.token).toStdString(), c.display);
        EXPECT_EQ(TokenField::editingString(c.token).toStdString(), c.editing);
        // An agent's editing text is its bare name, so reading it back depends on the suggestions
        // holding that agent.
        EXPECT_EQ(InviteTokens::token(TokenField::editingString(c.token), suggestions), c.token)
            << "the editing text reads back as the token";
    }

    BoundField f;
    f.write({Token::person(QStringLiteral("bob@x.org"), QStringLiteral("Bob Ray"))});
    // The chip's rectangle is given relative to the editor while the click goes to its viewport,
    // so the viewport's offset is taken off.
    QTest::mouseDClick(f.edit()->viewport(), Qt::LeftButton, {},
        f.edit()->chipRect(0).center() - f.edit()->viewport()->pos());
    // The opened chip has become plain text: the count falls from 1 to 0, which empties the list,
    // and the text turns up as typed.
    EXPECT_TRUE(f.tokens.isEmpty());
    EXPECT_EQ(f.typed.toStdString(), "Bob Ray <bob@x.org>") << "a person edits as name and address";
    // Return hands the text to the reader, which finds the same person again.
    QTest::keyClick(f.edit(), Qt::Key_Return);
    EXPECT_EQ(f.tokens, QList<Token>({Token::person(QStringLiteral("bob@x.org"), QStringLiteral("Bob Ray"))}));
}

// Puts plain text on both sides of a chip, a layout where the report during editing and the one at
// the end differ: dropping the chip character alone would give "xy", while the end gives "x,y".
TEST(TokenField, TheEndOfEditingTakesEveryChipAndJoinsThePlainPieces)
{
    BoundField f;
    // Set on the editor directly, not through update(), so applying_ is off and the field treats
    // it like a user's change.
    f.edit()->setItems({{std::nullopt, QStringLiteral("x")},
        {kit::TokenEdit::Chip{QVariant::fromValue(Token::email(QStringLiteral("a@x.org"))), QStringLiteral("a@x.org"), {}}, {}},
        {std::nullopt, QStringLiteral("y")}});
    // Losing the keyboard focus is what ends the editing.
    f.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.tokens, QList<Token>({Token::email(QStringLiteral("a@x.org"))}));
    EXPECT_EQ(f.typed.toStdString(), "x,y");
}

TEST(TokenField, TheHeightForTokensAndTypedTextAtAWidth)
{
    EXPECT_GE(TokenField::oneLineHeight(), 22);
    // With no strings there is nothing to wrap, so 300 gives the same height as the width
    // oneLineHeight() measures with.
    EXPECT_EQ(TokenField::measureHeight({}, std::nullopt, 300), TokenField::oneLineHeight());
    EXPECT_GT(TokenField::baselineOffset(), 0);
    EXPECT_LT(TokenField::baselineOffset(), TokenField::oneLineHeight());

    BoundField f;
    EXPECT_EQ(f.field->sizeFor(std::nullopt), QSize(300, TokenField::oneLineHeight()));
    QList<Token> many;
    for (int i = 0; i < 10; ++i)
        many.append(Token::email(QStringLiteral("someone%1@example.org").arg(i)));
    f.write(many);
    const int tall = f.field->sizeFor(300).height();
    EXPECT_GT(tall, 2 * TokenField::oneLineHeight());
    // Not pushed: sizeFor() asks the getters each time and sees the new text at once, while the
    // widget keeps its height until update().
    f.typed = QStringLiteral("and someone typing");
    EXPECT_GE(f.field->sizeFor(300).height(), tall);
    EXPECT_LT(f.field->sizeFor(1200).height(), tall);
    // The tokens are unchanged, so the editor is not rewritten, but update() still fits the
    // height.
    f.field->update(suggestions);
    EXPECT_EQ(f.field->height(), f.field->sizeFor(f.field->width()).height()) << "the shown field follows";
}

} // namespace
} // namespace tf::testing
