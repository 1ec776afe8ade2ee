// The invite sheet as a person sees it over Ann's sharing window: its
// height, when Invite can be pressed, what it would send, the agents'
// note, the role it starts with, a pre-filled field, the suggestions'
// toggles, outside text shown as it stands, and how it closes.
#include "app/sharing/InvitePeopleView.h"

#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingSheetView.h"
#include "app/sharing/SharingStateTesting.h"
#include "app/sharing/SheetHeader.h"
#include "app/sharing/SuggestionRow.h"
#include "app/sharing/SuggestionToggle.h"
#include "app/sharing/TokenField.h"
#include "kit/tokens/TokenEdit.h"
#include "testing/agents/NamedAgent.h"
#include "testing/app/SharingScriptedFixture.h"
#include "testing/desktop/ScrollBarWaits.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::InvitePeopleView;
using app::SharingState;
using Token = InviteTokens::Token;

// Traces the formula by hand: three suggestions give 237 + 48 + 3 * 51 = 438. The last three cases
// meet the cap: two problems with five suggestions come to 580, nine suggestions to more still,
// and 17 problems to 577, and all become 560.
TEST(InvitePeopleHeight, ByCountsOfProblemsAndSuggestions)
{
    struct Case {
        int problems, suggestions, expected;
    };
    const Case cases[] = {
        {0, 0, 237},
        {1, 0, 257},
        {0, 3, 438},
        {0, 1, 336},
        {2, 5, 560},
        {0, 9, 560},
        {17, 0, 560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.problems << " problems, " << c.suggestions << " suggestions");
        EXPECT_EQ(InvitePeopleView::heightFor(c.problems, c.suggestions), c.expected);
    }
}

// Opens the sheet the way the application does, through present over a real sharing window, so
// parentage, modality and closing are tested along with the view.
class InvitePeopleViewFixture : public SharingScriptedFixture {
protected:
    // Made by the first invite and kept for later ones, so a test that invites twice gets a second
    // sheet over the same window and should pass the same state.
    std::unique_ptr<app::SharingSheetHost> host;

    // Takes the window, and a sheet still open over it, down before the base fixture's own
    // teardown starts.
    ~InvitePeopleViewFixture() override { host.reset(); }

    // Ann's sharing window over Groceries, and "Invite People" pressed.
    InvitePeopleView& invite(SharingState& s)
    {
        if (!host) {
            host = std::make_unique<app::SharingSheetHost>(s);
            host->show();
        }
        // Set before the sheet opens, as the later checks that closing turns inviting off would
        // otherwise prove nothing.
        s.setInviting(true);
        // Does nothing while an undismissed sheet is open, so a test must close the first sheet to
        // get a fresh one.
        InvitePeopleView::present(*host->view());
        drainEvents();
        InvitePeopleView* view = sheet();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a reference.
        EXPECT_TRUE(view);
        return *view;
    }
    // The sheet shown now; a closed one is gone once its deletion ran.
    InvitePeopleView* sheet() const
    {
        // The sheet deletes itself on close through a deferred delete event, which ordinary event
        // processing may leave pending. Sending it here makes a null result mean that the sheet is
        // really gone, and makes older pointers to a closed sheet invalid.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return host->findChild<InvitePeopleView*>();
    }
    void withGrantable(SharingState& s, QStringList roles)
    {
        // Copies the whole sheet and replaces one list, so that the rest of the state's sheet
        // stays as the fixture opened it.
        SharingSheet sheet = s.sheet();
        sheet.grantable = std::move(roles);
        app::SharingStateTesting::setSheet(s, sheet);
    }
    static QStringList texts(const std::vector<QLabel*>& labels)
    {
        QStringList out;
        for (const QLabel* label : labels)
            out.append(label->text());
        return out;
    }
};

TEST_F(InvitePeopleViewFixture, TheEmptySheetAtItsSize)
{
    SharingState& s = openGroceries();
    InvitePeopleView& view = invite(s);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.windowModality(), Qt::WindowModal);
    EXPECT_EQ(view.parentWidget(), host.get());
    EXPECT_EQ(view.header()->titleLabel()->text().toStdString(), "Invite People");
    EXPECT_EQ(view.header()->subjectLabel()->text().toStdString(), "Groceries");
    EXPECT_EQ(view.toLabel()->text().toStdString(), "To:");
    // Counted from the state and not written as a number, so the size check holds whatever
    // suggestions the fixture offers.
    const int suggestions = static_cast<int>(s.inviteSuggestions().size());
    EXPECT_EQ(view.size(), QSize(440, InvitePeopleView::heightFor(0, suggestions)));
    // isVisibleTo asks whether the widget itself has been hidden inside the sheet, whether or not
    // the sheet is on screen.
    EXPECT_EQ(view.suggestedHeading()->isVisibleTo(&view), suggestions > 0);
    EXPECT_FALSE(view.busyIndicator()->isVisibleTo(&view));
    EXPECT_TRUE(view.inviteButton()->isDefault());
    EXPECT_TRUE(view.field()->edit()->hasFocus());
    // The contents rectangle starts below the top margin that buildForm gives the label, so adding
    // the font's ascent yields the baseline in the sheet's coordinates.
    const int toBaseline = view.toLabel()->mapTo(&view, QPoint(0, view.toLabel()->contentsRect().top())).y()
        + QFontMetrics(view.toLabel()->font()).ascent();
    const int fieldBaseline = view.field()->mapTo(&view, QPoint(0, 0)).y() + app::TokenField::baselineOffset();
    EXPECT_NEAR(toBaseline, fieldBaseline, 1) << "\"To:\" stands on the field's first line";
}

TEST_F(InvitePeopleViewFixture, InviteIsEnabledByTokensAndByTypedTextThatReadsAsOne)
{
    SharingState& s = openGroceries();
    InvitePeopleView& view = invite(s);
    struct Case {
        const char* name;
        QList<Token> tokens;
        const char* typed;
        bool enabled;
    };
    // " , ;  " splits into three blank pieces; they are not empty, so the split keeps them, and
    // Invite stays disabled because none reads as a token.
    const Case cases[] = {
        {"nothing chosen or typed", {}, "", false},
        {"only separators and blanks typed", {}, " , ;  ", false},
        {"an address typed, no token made", {}, "dan@x.org", true},
        {"a token", {Token::email(QStringLiteral("dan@x.org"))}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set for each case, so nothing carries over from the case before.
        view.setTokens(c.tokens);
        view.setTyped(QString::fromUtf8(c.typed));
        EXPECT_EQ(view.inviteButton()->isEnabled(), c.enabled);
        EXPECT_EQ(view.tokens(), c.tokens) << "typing makes no token";
    }
}

TEST_F(InvitePeopleViewFixture, PendingTokensSplitTheTypedTextAfterTheTokens)
{
    SharingState& s = openGroceries();
    InvitePeopleView& view = invite(s);
    // A suggestion passed in directly, so that a typed name has someone to match whatever the
    // state offers.
    const std::vector<InviteSuggestion> known{InviteSuggestion::person(QStringLiteral("u-cal"), QStringLiteral("Cal"),
        QStringLiteral("cal@example.org"), QStringLiteral("in House"))};
    view.setTokens({Token::email(QStringLiteral("a@x.org"))});
    view.setTyped(QStringLiteral("b@x.org; c@y.org,  ,;cal, d@z.org"));
    EXPECT_EQ(view.pendingTokens(known),
        QList<Token>({Token::email(QStringLiteral("a@x.org")), Token::email(QStringLiteral("b@x.org")),
            Token::email(QStringLiteral("c@y.org")), Token::person(QStringLiteral("cal@example.org"), QStringLiteral("Cal")),
            Token::email(QStringLiteral("d@z.org"))}));
    // The same address as the token set above, now typed as well: one token plus one typed piece
    // makes two. No suggestions are needed to read an address.
    view.setTyped(QStringLiteral("a@x.org"));
    EXPECT_EQ(view.pendingTokens({}).size(), 2) << "duplicates stay";
}

TEST_F(InvitePeopleViewFixture, TheAgentsNoteForAnAdminRoleWithAnAgentToken)
{
    SharingState& s = openGroceries();
    // Admin has to be in the list before the sheet opens, or findData below would return -1 for
    // it.
    withGrantable(s, {QStringLiteral("admin"), QStringLiteral("editor"), QStringLiteral("viewer")});
    InvitePeopleView& view = invite(s);
    const Token scout = Token::agent(QStringLiteral("u-scout"), QStringLiteral("Scout"));
    struct Case {
        const char* name;
        const char* role;
        QList<Token> tokens;
        const char* typed;
        bool note;
    };
    const Case cases[] = {
        {"admin and an agent", "admin", {Token::email(QStringLiteral("a@x.org")), scout}, "", true},
        {"admin, the agent only typed", "admin", {}, "Scout", false},
        {"editor and an agent", "editor", {scout}, "", false},
        {"admin and no agent", "admin", {Token::email(QStringLiteral("a@x.org"))}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = view.rolePicker()->findData(QString::fromLatin1(c.role));
        ASSERT_GE(index, 0);
        // Changing the index in code does not emit activated, which is the signal the view listens
        // to, so the next line emits it as a user's choice would.
        view.rolePicker()->setCurrentIndex(index);
        emit view.rolePicker()->activated(index);
        view.setTokens(c.tokens);
        view.setTyped(QString::fromUtf8(c.typed));
        EXPECT_EQ(view.role().toStdString(), c.role);
        // The note needs the admin role and an agent token together, so the cases take away one
        // condition at a time.
        EXPECT_EQ(view.agentNote()->isVisibleTo(&view), c.note);
    }
    EXPECT_EQ(view.agentNote()->text().toStdString(), "Agents join as Can Edit.");
}

TEST_F(InvitePeopleViewFixture, TheRoleOnAppearingForEachKindOfGrantableList)
{
    struct Case {
        const char* name;
        QStringList grantable;
        const char* role;
        const char* shown;
    };
    // An empty list shows how role and picker can differ: role_ falls back to viewer, while the
    // box has no entry to select and its text is empty.
    const Case cases[] = {
        {"editor among them", {"admin", "editor", "commenter", "viewer"}, "editor", "Edit"},
        {"no editor: the first", {"commenter", "viewer"}, "commenter", "Comment"},
        {"none: viewer", {}, "viewer", ""},
    };
    SharingState& s = openGroceries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before invite, because the starting role is chosen when the sheet first shows.
        withGrantable(s, c.grantable);
        InvitePeopleView& view = invite(s);
        EXPECT_EQ(view.role().toStdString(), c.role);
        EXPECT_EQ(view.rolePicker()->currentText().toStdString(), c.shown);
        EXPECT_EQ(view.rolePicker()->count(), c.grantable.size());
        // The key goes to the text editor, where the focus is, so this also proves that the editor
        // lets Escape through to the dialog.
        QTest::keyClick(view.field()->edit(), Qt::Key_Escape);
        drainEvents();
        EXPECT_FALSE(s.inviting()) << "Escape dismisses the sheet";
        // Also prepares the next case: with this sheet gone, present builds a new one that starts
        // again from the default role.
        EXPECT_FALSE(sheet());
    }
}

TEST_F(InvitePeopleViewFixture, APrefillIsShownOnce)
{
    SharingState& s = openGroceries();
    const QList<Token> prefill{Token::email(QStringLiteral("a@x.org")),
        Token::person(QStringLiteral("cal@example.org"), QStringLiteral("Cal"))};
    // Set before the sheet opens, since it is read at the first show.
    s.setInvitePrefill(prefill);
    InvitePeopleView& view = invite(s);
    EXPECT_EQ(view.tokens(), prefill);
    EXPECT_EQ(view.field()->edit()->chipCount(), 2);
    // Showing the sheet takes the prefill out of the state; the second half of the test depends on
    // this.
    EXPECT_TRUE(s.invitePrefill().isEmpty());
    view.cancelButton()->click();
    drainEvents();
    EXPECT_FALSE(s.inviting());

    // A new object: view was dismissed by Cancel and deleted, and must not be used from here on.
    InvitePeopleView& again = invite(s);
    EXPECT_TRUE(again.tokens().isEmpty());
    EXPECT_EQ(again.field()->edit()->chipCount(), 0);
}

TEST_F(InvitePeopleViewFixture, SuggestionTogglesWithTheirAccessibleLabels)
{
    SharingState& s = openGroceries();
    // The name carries markup characters, so a label that read it as rich text would be caught
    // below.
    app::SharingStateTesting::setAgents(s, {agentNamed("u-scout", "Scout & <b>Co</b>")});
    InvitePeopleView& view = invite(s);
    // The agent comes first and Cal second. The pointers are used to the end of the test, which
    // relies on the rows being kept, not rebuilt, as tokens change.
    const std::vector<app::SuggestionRow*> rows = view.suggestionRows();
    ASSERT_EQ(rows.size(), 2u);
    app::SuggestionRow* scout = rows[0];
    app::SuggestionRow* calRow = rows[1];
    EXPECT_EQ(scout->nameLabel()->text().toStdString(), "Scout & <b>Co</b>");
    EXPECT_EQ(scout->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(scout->contextLabel()->text().toStdString(), "Your agent");
    EXPECT_EQ(calRow->nameLabel()->text().toStdString(), "Cal");
    EXPECT_EQ(calRow->contextLabel()->text().toStdString(), "in House");
    // Two suggestions without problems: 237 + 48 + 102 = 387.
    EXPECT_EQ(view.height(), InvitePeopleView::heightFor(0, 2));

    app::SuggestionToggle* cal = calRow->toggle();
    EXPECT_EQ(cal->accessibleName().toStdString(), "Add Cal");
    EXPECT_EQ(cal->symbolName().toStdString(), "plus");
    QTest::mouseClick(cal, Qt::LeftButton);
    const Token calToken = Token::person(QStringLiteral("cal@example.org"), QStringLiteral("Cal"));
    EXPECT_EQ(view.tokens(), QList<Token>({calToken}));
    // The same toggle changes its label because the click ends in redraw, which fills the row
    // again from the tokens.
    EXPECT_EQ(cal->accessibleName().toStdString(), "Remove Cal");
    EXPECT_EQ(cal->symbolName().toStdString(), "checkmark");
    EXPECT_EQ(view.field()->edit()->chipCount(), 1) << "the field shows the toggled token";
    EXPECT_TRUE(view.inviteButton()->isEnabled());

    QTest::mouseClick(scout->toggle(), Qt::LeftButton);
    EXPECT_EQ(scout->toggle()->accessibleName().toStdString(), "Remove Scout & <b>Co</b>");
    // Replaces the whole list, which drops Scout's token and puts Cal in twice around an address.
    // The next click has to remove both copies and leave the address.
    view.setTokens({calToken, Token::email(QStringLiteral("a@x.org")), calToken});
    QTest::mouseClick(cal, Qt::LeftButton);
    EXPECT_EQ(view.tokens(), QList<Token>({Token::email(QStringLiteral("a@x.org"))})) << "every copy goes";
    // Scout's row went back to "Add" without a click on it, because its mark comes from the tokens
    // and not from the row's own memory.
    EXPECT_EQ(scout->toggle()->accessibleName().toStdString(), "Add Scout & <b>Co</b>");
    EXPECT_EQ(cal->accessibleName().toStdString(), "Add Cal");
}

TEST_F(InvitePeopleViewFixture, ProblemLinesStandRedUnderTheFieldAndGrowTheSheet)
{
    SharingState& s = openGroceries();
    InvitePeopleView& view = invite(s);
    // The comma makes this two invitees, neither of them an address, and the second has markup to
    // check that the sentence is shown literally.
    view.setTyped(QStringLiteral("not an address, <b>x</b>@y"));
    view.inviteButton()->click();
    settle();
    ASSERT_TRUE(sheet());
    EXPECT_FALSE(view.sending());
    // One sentence for each failed invitee, in the order typed.
    EXPECT_EQ(texts(view.problemLabels()),
        QStringList({"\u201cnot an address\u201d isn't an email address.", "\u201c<b>x</b>@y\u201d isn't an email address."}));
    for (const QLabel* line : view.problemLabels())
        EXPECT_EQ(line->textFormat(), Qt::PlainText);
    // The typed pieces come back as tokens, though none had been made before sending.
    EXPECT_EQ(view.tokens(), QList<Token>({Token::email(QStringLiteral("not an address")),
                                Token::email(QStringLiteral("<b>x</b>@y"))}));
    EXPECT_TRUE(view.typed().isEmpty());
    // Each chip stands in the editor's text as one object replacement character, so two of them
    // and nothing else means two chips and no leftover text.
    EXPECT_EQ(view.field()->edit()->editorText(), QStringLiteral("\uFFFC\uFFFC")) << "the typed text is gone";
    const int suggestions = static_cast<int>(s.inviteSuggestions().size());
    // Two problems make the sheet 40 taller than it opened, unless the cap cuts in.
    EXPECT_EQ(view.height(), InvitePeopleView::heightFor(2, suggestions));
    EXPECT_TRUE(requestsTo(QStringLiteral("POST"), QStringLiteral("/list_memberships")).empty())
        << "malformed addresses never reach the server";
}

TEST_F(InvitePeopleViewFixture, ASendHeldShowsItsStateAndItsLateAnswerFindsNoSheet)
{
    SharingState& s = openGroceries();
    InvitePeopleView& view = invite(s);
    // The fixture's own reply is kept and captured by copy, so requests other than the membership
    // one are still answered as before.
    const auto answer = channel.reply;
    // Returning nullopt leaves the membership request unanswered, which holds the sheet in its
    // sending state for as long as the test needs.
    channel.reply = [answer](const JSONValue& request) -> std::optional<JSONValue> {
        if (request["path"]->stringValue() == QStringLiteral("/list_memberships"))
            return std::nullopt;
        return answer(request);
    };
    QTest::keyClicks(view.field()->edit(), QStringLiteral("dan@x.org"));
    QTest::keyClick(view.field()->edit(), Qt::Key_Return);
    ASSERT_EQ(view.tokens().size(), 1) << "the first Return makes the token";
    QTest::keyClick(view.field()->edit(), Qt::Key_Return);
    settle();
    ASSERT_EQ(channel.held(), 1u) << "the second sends";
    EXPECT_TRUE(view.sending());
    EXPECT_FALSE(view.inviteButton()->isEnabled()) << "while the send runs";
    EXPECT_TRUE(view.cancelButton()->isEnabled());
    EXPECT_TRUE(view.busyIndicator()->isVisibleTo(&view));
    // A click on the disabled button emits nothing, so the count of held requests stays at one.
    view.inviteButton()->click();
    settle();
    EXPECT_EQ(channel.held(), 1u) << "no second send";

    view.cancelButton()->click();
    // Finding no sheet also means it has been deleted, so the coroutine is now waiting without its
    // view and the view reference can't be used again.
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(s.inviting());
    // A refusal, not a success: had the sheet still been there, this answer would have put the
    // invitee back with a sentence.
    channel.releaseOldest(ScriptedChannel::refusal(404, JSONValue::object({{"error", "no_such_user"}})));
    settle();
    EXPECT_FALSE(sheet()) << "the answer is dropped";
    EXPECT_FALSE(s.inviting());
}

// Covers the link that present makes from the host's closing signal to dismiss. The host object
// itself lives on in the fixture, so sheet can still search it after the close.
TEST_F(InvitePeopleViewFixture, TheSharingWindowClosingTakesTheSheetWithIt)
{
    SharingState& s = openGroceries();
    invite(s);
    host->close();
    drainEvents();
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(s.inviting());
}

TEST_F(InvitePeopleViewFixture, TheFormsScrollBarPaintsWhileQtsPoolIsHeld)
{
    InvitePeopleView& view = invite(openGroceries());
    // The form's own bar; the role menu's list keeps Qt's.
    auto* form = view.findChild<QScrollArea*>();
    ASSERT_NE(form, nullptr);
    // Painted at single and double pixel density, so that both pass through the check.
    for (const qreal ratio : {1.0, 2.0}) {
        const ScrollBarWaits waits = scrollBarWaits(*form->verticalScrollBar()->parentWidget(), ratio);
        // Expecting exactly one bar keeps the zero below from passing just because no bar was
        // found.
        EXPECT_EQ(waits.bars, 1) << ratio;
        EXPECT_EQ(waits.waited, 0) << ratio;
    }
}

} // namespace
} // namespace tf::testing
