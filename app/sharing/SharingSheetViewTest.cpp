// The sharing sheet as a person sees it: its height, the bottom bar, Escape
// and "Done", the confirmation alerts, the member rows' menus, the link
// section's states, and rows kept across redraws.
#include "app/sharing/AddRowLabel.h"
#include "app/sharing/InviteLinkSection.h"
#include "app/sharing/PersonRow.h"
#include "app/sharing/SharingConfirmation.h"
#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingSheetView.h"
#include "app/sharing/SharingStateTesting.h"
#include "app/sharing/SheetHeader.h"

#include "kit/actions/DialogPrompter.h"
#include "testing/app/MenuReading.h"
#include "testing/app/SharingScriptedFixture.h"
#include "testing/desktop/ScrollBarWaits.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SharingSheetView;
using app::SharingState;
using app::SharingStateTesting;

// An editor with every other field at its default, so a test sets just what it is about. The
// user's id is derived from the row's: "m-bob" gives "u-m-bob", which is not the "u-bob" of the
// seeded data.
SharingSheet::Row member(const char* id, const char* name)
{
    SharingSheet::Row row;
    row.id = QString::fromLatin1(id);
    row.userID = QStringLiteral("u-") + row.id;
    row.name = QString::fromUtf8(name);
    row.detail = QStringLiteral("Can edit");
    row.role = QStringLiteral("editor");
    return row;
}

TEST(SharingSheetHeight, TheEstimateOverRowsNotesFoldersAndTheLink)
{
    struct Case {
        const char* name;
        int rows;
        SharingSheet::Adding adding;
        bool note, throughFolder, managesLink, hasLink, problem;
        int expected;
    };
    // The 48 in the sums is the 32 and 16 that heightFor adds to every sheet. The first case comes
    // to 48 + 143 = 191 and is raised to 240. The last has six members and the add row: 51 * 7 +
    // 48 + 143 + 22 + 165 = 735, which is cut to 720.
    const Case cases[] = {
        {"nothing but the heading: the minimum", 0, SharingSheet::Adding::none, false, false, false, false, false, 240},
        {"two rows", 2, SharingSheet::Adding::none, false, false, false, false, false, 51 * 2 + 48 + 143},
        {"the add row counts as a row", 2, SharingSheet::Adding::people, false, false, false, false, false,
            51 * 3 + 48 + 143},
        {"a folder note", 2, SharingSheet::Adding::none, false, true, false, false, false, 51 * 2 + 48 + 207},
        {"a note", 2, SharingSheet::Adding::agents, true, false, false, false, false, 51 * 3 + 48 + 143 + 22},
        {"the link section without a link", 2, SharingSheet::Adding::people, false, false, true, false, false,
            51 * 3 + 48 + 143 + 87},
        {"with a link and a problem", 2, SharingSheet::Adding::people, false, false, true, true, true,
            51 * 3 + 48 + 143 + 165 + 22},
        {"a link the sheet does not manage adds nothing", 2, SharingSheet::Adding::none, false, false, false, true,
            true, 51 * 2 + 48 + 143},
        {"seven rows with a link and a note: 735 shown at 720", 6, SharingSheet::Adding::people, true, false, true,
            true, false, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharingSheet sheet;
        // The index serves as the id, so that no two rows are the same person.
        for (int i = 0; i < c.rows; ++i)
            sheet.rows.append(member(QByteArray::number(i).constData(), "Someone"));
        sheet.adding = c.adding;
        if (c.note)
            sheet.note = QStringLiteral("Ask Ann");
        sheet.throughFolder = c.throughFolder;
        sheet.managesLink = c.managesLink;
        EXPECT_EQ(SharingSheetView::heightFor(sheet, c.hasLink, c.problem), c.expected);
    }
}

// Holds the window of the test and counts how often the state was asked to close.
class SharingSheetViewFixture : public SharingScriptedFixture {
protected:
    std::unique_ptr<app::SharingSheetHost> host;
    int closes = 0;

    SharingSheetView& shown(SharingState& s)
    {
        // The count takes the place of closing, so Escape and "Done" can be tried one after the
        // other on a window that stays open.
        s.setClose([this] { ++closes; });
        host = std::make_unique<app::SharingSheetHost>(s);
        host->show();
        // The widgets are laid out as events are handled, so sizes and scroll ranges can be read
        // once this returns.
        drainEvents();
        return *host->view();
    }
    // The window refers to the state, which belongs to the base fixture, so it has to go first.
    ~SharingSheetViewFixture() override { host.reset(); }
};

TEST_F(SharingSheetViewFixture, TheOwnersSheetAtItsSizeWithItsParts)
{
    // As before any sharing window set the invite sheet's opener.
    SharingSheetView::inviteSheetOpener() = {};
    // Comes after the opener was emptied, because whether the add button is enabled is settled
    // when the add row is first drawn.
    SharingState& s = openGroceries();
    SharingSheetView& view = shown(s);
    EXPECT_EQ(view.width(), 440);
    EXPECT_EQ(view.height(), SharingSheetView::heightFor(s.sheet(), s.hasLink(), false));
    // The window adds no margins and follows the sheet, so the two sizes must be equal.
    EXPECT_EQ(host->size(), view.size());
    EXPECT_EQ(view.header()->titleLabel()->text().toStdString(), "Share");
    EXPECT_EQ(view.header()->subjectLabel()->text().toStdString(), "Groceries");
    EXPECT_EQ(view.header()->symbolName().toStdString(), "list.bullet");
    EXPECT_EQ(view.membersHeading()->text().toStdString(), "2 People");
    ASSERT_EQ(view.rows().size(), 2u);
    EXPECT_EQ(view.rows()[0]->nameLabel()->text().toStdString(), "Ann");
    // isVisibleTo asks whether the part would show inside the sheet, and so does not depend on the
    // window being on the screen.
    EXPECT_FALSE(view.folderNote()->isVisibleTo(&view));
    EXPECT_TRUE(view.linkSection()->isVisibleTo(&view));
    EXPECT_TRUE(view.addButton()->isVisibleTo(&view));
    EXPECT_EQ(view.addLabel()->title().toStdString(), "Invite People");
    EXPECT_TRUE(view.doneButton()->isDefault());
    EXPECT_EQ(view.endingButton()->text().toStdString(), "Stop Sharing\u2026");

    EXPECT_FALSE(view.addButton()->isEnabled()) << "no invite sheet to show yet";
    EXPECT_FALSE(view.addButton()->toolTip().isEmpty());
}

TEST_F(SharingSheetViewFixture, InvitePeopleOpensTheInviteSheetOnceOneIsThere)
{
    int opened = 0;
    // Set before the sheet is opened, as the add row looks for it only when it is drawn for a new
    // kind of adding.
    SharingSheetView::inviteSheetOpener() = [&opened](SharingSheetView&) { ++opened; };
    SharingState& s = openGroceries();
    SharingSheetView& view = shown(s);
    ASSERT_TRUE(view.addButton()->isEnabled());
    EXPECT_TRUE(view.addButton()->toolTip().isEmpty());
    view.addButton()->click();
    // Taken away right after the click: the opener is shared by the whole process and refers to
    // this test's local counter.
    SharingSheetView::inviteSheetOpener() = {};
    // The state is set inviting before the opener runs, so the invite sheet already finds it that
    // way.
    EXPECT_TRUE(s.inviting());
    EXPECT_EQ(opened, 1);
}

TEST_F(SharingSheetViewFixture, ALongSheetStopsAt720AndItsFormScrolls)
{
    SharingState& s = openGroceries();
    SharingSheetView& view = shown(s);
    SharingSheet sheet = s.sheet();
    // With the two seeded members this makes 14 rows. Together with the add row they need 51 * 15
    // = 765 by themselves, well over the limit before the link section is counted.
    for (int i = 0; i < 12; ++i)
        sheet.rows.append(member(QByteArray("m-extra-" + QByteArray::number(i)).constData(), "Someone"));
    SharingStateTesting::setSheet(s, sheet);
    drainEvents();
    EXPECT_EQ(view.height(), 720);
    EXPECT_EQ(view.rows().size(), 14u);
    // A maximum above 0 means that the form is longer than its viewport, so the rows that do not
    // fit can be scrolled to.
    EXPECT_GT(view.form()->verticalScrollBar()->maximum(), 0);
}

TEST_F(SharingSheetViewFixture, TheEndingButtonByTheSheetsEnding)
{
    SharingState& s = openGroceries();
    SharingSheetView& view = shown(s);
    struct Case {
        const char* name;
        std::optional<SharingSheet::Ending> ending;
        SharingSheet::Subject subject;
        const char* title;
        std::optional<QString> identity;
    };
    // The same kind of ending reads differently by subject: leaving says "List" or "Folder" while
    // the request behind it stays "leave:m-9". Without an ending the button is hidden, whatever
    // text it had before.
    const Case cases[] = {
        {"none", std::nullopt, SharingSheet::Subject::list, "", std::nullopt},
        {"stop sharing", SharingSheet::Ending::stopSharing(), SharingSheet::Subject::list, "Stop Sharing\u2026",
            QStringLiteral("stop")},
        {"leave a list", SharingSheet::Ending::leave(QStringLiteral("m-9")), SharingSheet::Subject::list,
            "Leave List\u2026", QStringLiteral("leave:m-9")},
        {"leave a folder", SharingSheet::Ending::leave(QStringLiteral("m-9")), SharingSheet::Subject::folder,
            "Leave Folder\u2026", QStringLiteral("leave:m-9")},
    };
    // One answer for each case that has an ending; the first case asks nothing and uses none up.
    prompter.answer(QStringLiteral("Cancel"));
    prompter.answer(QStringLiteral("Cancel"));
    prompter.answer(QStringLiteral("Cancel"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the sheet as it stands, so that only the ending and the subject change from
        // case to case.
        SharingSheet sheet = s.sheet();
        sheet.ending = c.ending;
        sheet.subject = c.subject;
        SharingStateTesting::setSheet(s, sheet);
        EXPECT_EQ(view.endingButton()->isVisibleTo(&view), c.ending.has_value());
        // "Done" has to stay, also on a sheet that offers no ending.
        EXPECT_TRUE(view.doneButton()->isVisibleTo(&view));
        if (!c.ending)
            continue;
        EXPECT_EQ(view.endingButton()->text().toStdString(), c.title);
        std::optional<QString> asked;
        QObject::connect(&s, &SharingState::confirmingChanged, &view, [&] {
            if (s.confirming() && !asked)
                asked = s.confirming()->identity();
        });
        view.endingButton()->click();
        EXPECT_EQ(asked, c.identity);
        drainEvents();
        // Cancelling clears the request, which lets the next case start without one.
        EXPECT_FALSE(s.confirming().has_value());
    }
}

TEST_F(SharingSheetViewFixture, EscapeAndDoneBothClose)
{
    SharingState& s = openGroceries();
    SharingSheetView& view = shown(s);
    // Sent to a button, as when it has the focus. The button has no use for Escape, so it goes up
    // to the sheet; a count of 1 also shows that the dialog did not ask to close as well.
    QTest::keyClick(view.doneButton(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    view.doneButton()->click();
    EXPECT_EQ(closes, 2);
    // The same from a closed combo box, which passes Escape on too.
    QTest::keyClick(view.linkSection()->whoCanJoin(), Qt::Key_Escape);
    EXPECT_EQ(closes, 3);
}

TEST_F(SharingSheetViewFixture, EachConfirmationsWords)
{
    SharingState& s = openGroceries();
    SharingSheet::Row bob = member("m-bob", "Bob");
    SharingSheet::Row invited = member("m-cal", "Cal");
    // Being pending is what turns the question from removing a member into cancelling an
    // invitation.
    invited.isPending = true;
    struct Case {
        const char* name;
        SharingState::Confirmation request;
        SharingSheet::Subject subject;
        const char* title;
        QString message;
        const char* button;
    };
    const Case cases[] = {
        {"removing from a list", SharingState::Confirmation::remove(bob), SharingSheet::Subject::list,
            "Remove Bob from \u201cGroceries\u201d?", QStringLiteral("They lose access to the list. What they added stays."),
            "Remove"},
        {"removing from a folder", SharingState::Confirmation::remove(bob), SharingSheet::Subject::folder,
            "Remove Bob from \u201cGroceries\u201d?",
            QStringLiteral("They lose access to every list in the folder. What they added stays."), "Remove"},
        {"cancelling an invitation", SharingState::Confirmation::remove(invited), SharingSheet::Subject::list,
            "Cancel the invitation to Cal?", QStringLiteral("Their invitation goes away. You can invite them again."),
            "Cancel Invitation"},
        {"leaving", SharingState::Confirmation::leave(QStringLiteral("m-ann")), SharingSheet::Subject::list,
            "Leave \u201cGroceries\u201d?", QStringLiteral("You can only come back if someone invites you again."),
            "Leave"},
        {"stopping", SharingState::Confirmation::stopSharing(), SharingSheet::Subject::list,
            "Stop sharing \u201cGroceries\u201d?", s.sheet().stopSharingMessage(false), "Stop Sharing"},
        {"resetting", SharingState::Confirmation::resetLink(), SharingSheet::Subject::list, "Reset the invite link?",
            QStringLiteral(
                "The current link stops working and a new one takes its place. People who already joined stay."),
            "Reset Link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the subject changes, which decides whether the message speaks of the list or of
        // every list in the folder. Each case sets it, so none depends on the case before.
        SharingSheet sheet = s.sheet();
        sheet.subject = c.subject;
        SharingStateTesting::setSheet(s, sheet);
        const kit::Prompt p = app::SharingConfirmation::prompt(s, c.request);
        EXPECT_EQ(p.message.toStdString(), c.title);
        EXPECT_EQ(p.informative, c.message);
        EXPECT_EQ(p.buttons, QStringList({QString::fromUtf8(c.button), "Cancel"}));
        // Index 1 is "Cancel", the second button, so the choice that changes nothing is the
        // default.
        EXPECT_EQ(p.defaultButton, 1);
    }
    // The table took the sheet's own message as the expected one, so its words are checked here.
    // The last case set the subject back to a list, hence "in the list".
    EXPECT_EQ(s.sheet().stopSharingMessage(false).toStdString(), "Bob loses access. What they added stays in the list.");
}

TEST_F(SharingSheetViewFixture, ReturnInAConfirmationCancels)
{
    SharingState& s = openGroceries();
    // Built by the program's own prompter, not answered by the scripted one, since the key has to
    // reach a real message box.
    std::unique_ptr<QDialog> dialog(
        kit::DialogPrompter::build(app::SharingConfirmation::prompt(s, SharingState::Confirmation::stopSharing()), nullptr));
    auto* box = qobject_cast<QMessageBox*>(dialog.get());
    ASSERT_TRUE(box);
    box->show();
    drainEvents();
    QTest::keyClick(box, Qt::Key_Return);
    // Stays null if Return pressed no button at all, and the next line reads its text.
    ASSERT_TRUE(box->clickedButton());
    EXPECT_EQ(box->clickedButton()->text().toStdString(), "Cancel");
}

TEST_F(SharingSheetViewFixture, AnyAnswerEndsConfirmingAndOnlyTheConfirmButtonActs)
{
    SharingState& s = openGroceries();
    shown(s);
    const SharingSheet::Row bob = s.sheet().rows[1];
    prompter.answer(QStringLiteral("Cancel"));
    s.setConfirming(SharingState::Confirmation::remove(bob));
    // Asked twice before events are handled, which must still bring up a single alert; only one
    // answer is waiting.
    s.setConfirming(SharingState::Confirmation::remove(bob));
    drainEvents();
    ASSERT_EQ(prompter.asked().size(), 1u) << "one alert per request shown";
    // The alert belongs to the sharing window and not to some other one.
    EXPECT_EQ(prompter.asked()[0].window, host.get());
    EXPECT_FALSE(s.confirming().has_value());
    EXPECT_EQ(s.sheet().rows.size(), 2);

    prompter.answer(QStringLiteral("Remove"));
    s.setConfirming(SharingState::Confirmation::remove(bob));
    // Waits for the replies and not only for events, because a confirmed removal is a request to
    // the server before the row goes.
    settle();
    EXPECT_EQ(prompter.asked().size(), 2u) << "the same request can be made again at once";
    EXPECT_FALSE(s.confirming().has_value());
    ASSERT_EQ(s.sheet().rows.size(), 1) << "removed";
    EXPECT_EQ(host->view()->rows().size(), 1u);
}

TEST_F(SharingSheetViewFixture, AnEqualSheetMakesNoWidgetsAndAChangedRowRedrawsInPlace)
{
    SharingState& s = openGroceries();
    SharingSheetView& view = shown(s);
    // The pointers themselves are compared later, so equal lists mean the very same widgets in the
    // same order.
    const std::vector<app::PersonRow*> before = view.rows();
    // Counts everything below the sheet, so a widget added outside the member rows would be
    // noticed as well.
    const int children = static_cast<int>(view.findChildren<QWidget*>().size());
    // Has the state look at the store again although nothing in it has changed.
    model->noteStoreChange();
    drainEvents();
    EXPECT_EQ(view.rows(), before);
    EXPECT_EQ(view.findChildren<QWidget*>().size(), children);

    // Writing to the store alone does not reach the sheet; the noteStoreChange after it does.
    // Bob's widget must then be the same one with the new role and detail.
    model->store().write([&](sql::Handle& h) {
        h.execute(QStringLiteral("UPDATE list_memberships SET role = 'viewer' WHERE id = 'm-bob'"));
    });
    model->noteStoreChange();
    drainEvents();
    EXPECT_EQ(view.rows(), before);
    EXPECT_EQ(view.rows()[1]->row().role.toStdString(), "viewer");
    EXPECT_EQ(view.rows()[1]->detailLabel()->text(), s.sheet().rows[1].detail);
}

TEST_F(SharingSheetViewFixture, RowMenusByWhatTheRowOffers)
{
    openGroceries();
    struct Case {
        const char* name;
        // A function and not a row, because each case needs its row twice: for the widget and for
        // the name in the options button's label.
        std::function<SharingSheet::Row()> row;
        bool report;
        bool you, menu;
        QStringList items;
    };
    // The check mark follows the row's role, which member() sets to "editor"; an owner whose
    // choices lack that role gets no mark. Ann's own row offers no report even though the action
    // is given. The removal item uses the first word of the name with the blanks dropped, so "
    // Bob   Smith " gives "Remove Bob…" and "R&D Team" gives "Remove R&D…".
    const Case cases[] = {
        {"my row without choices", [] {
             SharingSheet::Row r = member("m-ann", "Ann");
             r.isMe = true;
             return r;
         }, true, true, false, {}},
        {"my row with roles: only the roles", [] {
             SharingSheet::Row r = member("m-ann", "Ann");
             r.isMe = true;
             r.roles = {QStringLiteral("admin"), QStringLiteral("editor")};
             return r;
         }, true, true, true, {"Can Edit and Invite", "Can Edit \u2713"}},
        {"a removable invitation", [] {
             SharingSheet::Row r = member("m-cal", "Cal Jones");
             r.isPending = true;
             r.removable = true;
             return r;
         }, true, false, true, {"Cancel Invitation\u2026", "\u2014", "Report or Block\u2026"}},
        {"a member named in two words, blanks around", [] {
             SharingSheet::Row r = member("m-bob", "  Bob   Smith ");
             r.roles = {QStringLiteral("editor"), QStringLiteral("viewer")};
             r.removable = true;
             return r;
         }, true, false, true,
            {"Can Edit \u2713", "Can View", "\u2014", "Remove Bob\u2026", "\u2014", "Report or Block\u2026"}},
        {"nothing to give but a report", [] { return member("m-dee", "Dee & <b>Co</b>"); }, true, false, true,
            {"Report or Block\u2026"}},
        {"an ampersand in the name stays itself", [] {
             SharingSheet::Row r = member("m-rd", "R&D Team");
             r.removable = true;
             return r;
         }, false, false, true, {"Remove R&D\u2026"}},
        {"no report given", [] { return member("m-dee", "Dee"); }, false, false, false, {}},
        {"a role not among the choices", [] {
             SharingSheet::Row r = member("m-eve", "Eve");
             r.role = QStringLiteral("owner");
             r.roles = {QStringLiteral("editor"), QStringLiteral("viewer")};
             return r;
         }, true, false, true, {"Can Edit", "Can View", "\u2014", "Report or Block\u2026"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::PersonRow::Actions actions;
        actions.setRole = [](const QString&) {};
        actions.remove = [] {};
        // Left unset in the other cases, where the menu must offer no report.
        if (c.report)
            actions.report = [] {};
        app::PersonRow row(*model, c.row(), actions);
        EXPECT_EQ(row.youLabel()->isVisibleTo(&row), c.you);
        // A row with nothing to offer hides the button instead of opening an empty menu.
        EXPECT_EQ(row.optionsButton()->isVisibleTo(&row), c.menu);
        // The dash stands for a separator. Qt does not show one at the very start of a menu, so a
        // leading one is skipped before comparing; value(0) gives an empty string for an empty
        // menu.
        EXPECT_EQ(menuItems(*row.menu()).mid(menuItems(*row.menu()).value(0) == QStringLiteral("\u2014") ? 1 : 0),
            c.items);
        EXPECT_EQ(row.nameLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(row.optionsButton()->accessibleName(), QStringLiteral("Options for ") + c.row().name);
    }
}

TEST_F(SharingSheetViewFixture, TheAddAgentMenuOffersTheAgentsNotOnTheSheet)
{
    SharingState& s = openGroceries();
    SharingSheetView& view = shown(s);
    Agent scout;
    scout.user = makeUser(QStringLiteral("u-scout"));
    scout.user.name = QStringLiteral("Scout & Co");
    Agent bobAgent;
    // Carries the user id of Bob, who is on the sheet already, so he must be missing from the
    // menu.
    bobAgent.user = makeUser(QStringLiteral("u-bob"));
    SharingStateTesting::setAgents(s, {scout, bobAgent});
    SharingSheet sheet = s.sheet();
    sheet.adding = SharingSheet::Adding::agents;
    // Going from people to agents makes the add row replace its label and give the button a menu.
    SharingStateTesting::setSheet(s, sheet);
    ASSERT_TRUE(view.addButton()->isVisibleTo(&view));
    EXPECT_EQ(view.addLabel()->title().toStdString(), "Add Agent");
    QMenu* menu = view.addButton()->menu();
    ASSERT_TRUE(menu);
    // Emitted by hand, so the menu fills as it does on opening without being put on the screen.
    emit menu->aboutToShow();
    EXPECT_EQ(menuItems(*menu), QStringList({"Scout & Co"}));
    // Qt takes a single ampersand in a menu text for a shortcut mark, so the name's own has to be
    // doubled to be seen.
    EXPECT_EQ(menu->actions().front()->text().toStdString(), "Scout && Co") << "no mnemonic";
    // The menu fills itself as it opens, as above: the item is picked from it.
    QAction* scoutItem = itemTitled(*menu, QStringLiteral("Scout & Co"));
    ASSERT_TRUE(scoutItem);
    scoutItem->trigger();
    settle();
    bool sent = false;
    // Opening the sheet has sent requests of its own, so all are searched, and those without
    // params are passed over.
    for (const JSONValue& r : channel.requests)
        sent = sent || (r["params"] && (*r["params"])["agent_id"] == JSONValue(QStringLiteral("u-scout")));
    EXPECT_TRUE(sent);
}

TEST_F(SharingSheetViewFixture, RowActionsReachTheStateWithTheRowShownNow)
{
    SharingState& s = openGroceries();
    SharingSheetView& view = shown(s);
    app::PersonRow* bob = view.rows()[1];
    // The answer must be waiting before the item is chosen, as the alert follows from that choice.
    prompter.answer(QStringLiteral("Cancel"));
    // The title is made from the row as shown, so the item is found by the same words the menu
    // uses.
    ASSERT_TRUE(chooseItem(*bob->menu(), app::PersonRow::removeTitle(bob->row())));
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].message.toStdString(), "Remove Bob from \u201cGroceries\u201d?");
    EXPECT_FALSE(s.confirming().has_value());
    EXPECT_EQ(s.sheet().rows.size(), 2) << "cancelled";
}

TEST_F(SharingSheetViewFixture, TheLinkSectionByTheLinksState)
{
    SharingState& s = openGroceries();
    SharingSheetView& view = shown(s);
    app::InviteLinkSection& section = *view.linkSection();
    const InviteLink admin{QStringLiteral("k-1"), QStringLiteral("admin"), QStringLiteral("https://tf.example/join/abc"),
        QStringLiteral("abc")};
    struct Case {
        const char* name;
        SharingState::Link link;
        bool busy;
        bool indicator, whoEnabled;
        const char* who;
        bool linkShown;
    };
    // A link that is not loaded differs from a loaded answer without one: the first shows the
    // indicator and locks the choice, the second is ready to be changed. While busy the choice is
    // locked again, but the link stays visible.
    const Case cases[] = {
        {"not loaded", SharingState::Link(), false, true, false, "People You Invite", false},
        {"no link", SharingState::Link(std::optional<InviteLink>()), false, false, true, "People You Invite", false},
        {"a link", SharingState::Link(admin), false, false, true, "Anyone with the Link", true},
        {"a link, busy", SharingState::Link(admin), true, true, false, "Anyone with the Link", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharingStateTesting::setLink(s, c.link);
        SharingStateTesting::setLinkBusy(s, c.busy);
        EXPECT_EQ(section.busyIndicator()->isVisibleTo(&section), c.indicator);
        EXPECT_EQ(section.whoCanJoin()->isEnabled(), c.whoEnabled);
        EXPECT_EQ(section.whoCanJoin()->currentText().toStdString(), c.who);
        EXPECT_EQ(section.roleRow()->isVisibleTo(&section), c.linkShown);
        EXPECT_EQ(section.linkRow()->isVisibleTo(&section), c.linkShown);
        if (!c.linkShown)
            continue;
        QStringList roles;
        for (int i = 0; i < section.roleChoice()->count(); ++i)
            roles << section.roleChoice()->itemText(i);
        // The order counts: the last entry, at index 3, is the role "admin" of the link above,
        // which the end of this test relies on.
        EXPECT_EQ(roles, QStringList({"Edit", "Comment", "View", "Edit and Invite"}));
        EXPECT_EQ(section.roleChoice()->currentText().toStdString(), "Edit and Invite");
        EXPECT_EQ(section.roleChoice()->isEnabled(), !c.busy);
        EXPECT_EQ(section.moreButton()->isEnabled(), !c.busy);
        EXPECT_TRUE(section.copyButton()->isEnabled()) << "copying stays open while busy";
        EXPECT_EQ(section.addressLabel()->text().toStdString(), "tf.example/join/abc");
        // Setting the link must have changed the sheet's height too, here still without a problem.
        EXPECT_EQ(view.height(), SharingSheetView::heightFor(s.sheet(), true, false));
    }
    SharingStateTesting::setLinkBusy(s, false);
    SharingStateTesting::setLinkProblem(s, QStringLiteral("The link needs a connection to the server."));
    EXPECT_TRUE(section.problemLabel()->isVisibleTo(&section));
    // The problem's line adds 22 to the estimate, and the sheet has to follow as soon as the
    // problem is set.
    EXPECT_EQ(view.height(), SharingSheetView::heightFor(s.sheet(), true, true));

    // Remembered because opening the sheet has already sent requests; only the difference counts.
    const std::size_t sent = channel.requests.size();
    section.roleChoice()->activated(3);
    drainEvents();
    EXPECT_EQ(channel.requests.size(), sent) << "the link's own role again sends nothing";
    prompter.answer(QStringLiteral("Cancel"));
    section.moreButton()->menu()->actions().front()->trigger();
    // Looked at before events are handled, since the waiting "Cancel" clears the request once the
    // alert is answered.
    ASSERT_TRUE(s.confirming().has_value());
    EXPECT_EQ(s.confirming()->identity().toStdString(), "reset");
    drainEvents();
    EXPECT_EQ(prompter.asked().back().message.toStdString(), "Reset the invite link?");
}

TEST(InviteLinkAddress, ShownWithoutTheSchemeAnywhere)
{
    // Only the https scheme is dropped, and repeatedly when it stands there twice. Plain http
    // stays visible, and an address without a scheme is left as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"https://tf.example/join/abc", "tf.example/join/abc"},
        {"tf.example/join/abc", "tf.example/join/abc"},
        {"https://https://tf.example/x", "tf.example/x"},
        {"http://tf.example/x", "http://tf.example/x"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(app::InviteLinkSection::shownAddress(QString::fromLatin1(url)).toStdString(), shown) << url;
}

TEST_F(SharingSheetViewFixture, TheFormsScrollBarPaintsWhileQtsPoolIsHeld)
{
    SharingSheetView& view = shown(openGroceries());
    // Tried at single and double pixel density.
    for (const qreal ratio : {1.0, 2.0}) {
        const ScrollBarWaits waits = scrollBarWaits(view, ratio);
        // Exactly one bar must be found, the vertical one, as the form's horizontal bar is
        // switched off. Without this check a count of 0 waits could simply mean that no bar was
        // painted.
        EXPECT_EQ(waits.bars, 1) << ratio;
        EXPECT_EQ(waits.waited, 0) << ratio;
    }
}

} // namespace
} // namespace tf::testing
