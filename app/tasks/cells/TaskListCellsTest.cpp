/*
 * These tests run the task list's cells in a live pane over a store, and check drawn geometry,
 * pixels, texts and stored state. Data mostly goes in through fixture helpers, show() then selects
 * what the pane displays, and the row widgets are looked up by row index and inspected. The
 * invitation tests write records directly and then follow a key press or click through to the
 * membership row in the store. Layout and deferred work settle in drainEvents(), so checks on
 * their results come after it. Cases in a loop share one pane, model and prompter, so state
 * carries over from one case to the next.
 */
#include "app/sharing/ReportPromptForInvitation.h"
#include "app/tasks/cells/CompletedToggleCell.h"
#include "app/tasks/cells/EmptyStateCell.h"
#include "app/tasks/cells/InvitationCard.h"
#include "app/tasks/cells/SectionHeaderCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/FocusField.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Responder.h"
#include "testing/app/SelectionPrinting.h"
#include "testing/app/TaskListFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;

namespace {

// Adds typed row lookup and direct record writes to the fixture. The put helpers only write to the
// store; a test calls show() or changed() afterwards when the pane has to reflect them.
class TaskListCells : public TaskListFixture {
protected:
    template <class Cell>
    Cell* cellOfRow(int row) const
    {
        // Gives null when the row holds another kind of widget, which lets a test also assert that
        // a card has gone.
        return qobject_cast<Cell*>(rowWidget(row));
    }
    void putPendingList(const QString& membershipID, const QString& invitedBy)
    {
        // The list id is derived from the membership id, so "m-trip" creates list "l-m-trip", the
        // id a test must select.
        ListRecord trip = makeList(QStringLiteral("l-") + membershipID);
        MembershipRecord pending = makeMembership(membershipID, account.userID, trip.id);
        pending.status = QStringLiteral("invited");
        pending.invitedByID = invitedBy;
        model->store().write([&](sql::Handle& h) {
            RowCoding::insert(h, trip);
            RowCoding::insert(h, pending);
        });
    }
    void putPendingFolder(const QString& membershipID, const QString& invitedBy)
    {
        // Only the membership is written, with no folder record for its "f-" id. The folder
        // invitation is therefore selected by membership id.
        FolderMembershipRecord pending = makeFolderMembership(membershipID, account.userID, QStringLiteral("f-") + membershipID);
        pending.status = QStringLiteral("invited");
        pending.role = QStringLiteral("viewer");
        pending.invitedByID = invitedBy;
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, pending); });
    }
    void putUser(const QString& id, const QString& name)
    {
        UserRecord user = makeUser(id);
        user.name = name;
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, user); });
    }
};

} // namespace

TEST_F(TaskListCells, TheTitleMovesUpWhenTheSidebarIsCollapsed)
{
    QSplitter split;
    auto* sidebar = new QWidget;
    split.addWidget(sidebar);
    app::TaskListViewController::Options options;
    options.deferred = &deferred;
    auto* pane2 = new app::TaskListViewController(*model, options);
    std::vector<bool> told;
    // Registered before the splitter is shown, so the first layout's report is caught and told is
    // not empty when back() is read.
    pane2->setSidebarShownCallback([&](bool shown) { told.push_back(shown); });
    split.addWidget(pane2);
    split.resize(900, 600);
    split.setSizes({248, 652});
    split.show();
    drainEvents();
    EXPECT_EQ(pane2->titleTop(), 18);
    EXPECT_EQ(pane2->titleLabel()->y(), 18);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(told.back());

    // A size of 0 collapses the sidebar, and the title is expected 12 pixels higher, at 6 instead
    // of 18.
    split.setSizes({0, 900});
    drainEvents();
    EXPECT_EQ(pane2->titleTop(), 6);
    EXPECT_EQ(pane2->titleLabel()->y(), 6);
    EXPECT_FALSE(told.back());
    // The add well follows 10 below the 44-pixel title, the table 8 below
    // the closed filter strip.
    EXPECT_EQ(pane2->addWell()->geometry(), QRect(20, 6 + 44 + 10, pane2->width() - 44, 44));
    // The well starts at 6 + 44 + 10 = 60, and its own height of 44 plus the gap of 8 puts the
    // table at 112. The well's width, the pane's less 44, leaves 20 on the left and 24 on the
    // right.
    EXPECT_EQ(pane2->table()->y(), 6 + 44 + 10 + 44 + 8);
}

// Rows are 46 high, and below the last one the rules go on at the same step. The first rule lies
// one row height below the content: 46 when empty, 92 + 40 + 46 = 178 with two to-dos and the
// toggle, and 248 once the completed row and its gap of 24 are added.
TEST_F(TaskListCells, RulesContinueTheRowsRhythmBelowTheLastRow)
{
    const QString empty = list(QStringLiteral("Empty"));
    const QString full = list(QStringLiteral("Full"));
    task(full, QStringLiteral("Milk"));
    task(full, QStringLiteral("Bread"));
    complete(task(full, QStringLiteral("Tea")));
    struct Case {
        const char* what;
        QString list;
        bool showCompleted;
        double first;
    };
    const Case cases[] = {
        {"an empty table", empty, false, 46},
        {"two to-dos and the toggle", full, false, 2 * 46 + 40 + 46},
        {"with the completed one shown, after the gap", full, true, 2 * 46 + 40 + 46 + 46 + 24},
    };
    for (const Case& c : cases) {
        // The pane only offers a flip and keeps its setting between cases, so it is flipped only
        // when it differs from what the case wants.
        if (pane->showCompleted() != c.showCompleted) {
            pane->toggleShowCompleted();
        }
        show(Selection::list(c.list));
        const int height = table().viewport()->height();
        const std::vector<double> lines = table().ruleLines(0, height);
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines.front(), c.first) << c.what;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i] - lines[i - 1], 46) << c.what;
        }
        // A further step from the last rule must reach or pass the viewport's bottom, otherwise a
        // rule would be missing there.
        EXPECT_GE(lines.back() + 46, height) << c.what << ": down to the bottom";
        // Drawn where it says, inset from the sides.
        const QImage picture = table().viewport()->grab().toImage();
        // Ten pixels below a rule is plain background, as the next rule is 46 away. At x = 200 the
        // two pixels must differ, while at x = 24 they must match because the rule does not reach
        // that far out.
        const int y = static_cast<int>(lines.front());
        EXPECT_NE(picture.pixelColor(200, y), picture.pixelColor(200, y + 10)) << c.what;
        EXPECT_EQ(picture.pixelColor(20 + 4, y), picture.pixelColor(20 + 4, y + 10)) << c.what;
    }
}

TEST_F(TaskListCells, TheNonTaskRowsShowTheirTexts)
{
    const QString groceries = list(QStringLiteral("Groceries"));
    task(groceries, QStringLiteral("Milk"));
    complete(task(groceries, QStringLiteral("Tea")));
    show(Selection::list(groceries));
    auto* toggle = cellOfRow<app::CompletedToggleCell>(1);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->button()->text(), QStringLiteral("Show completed"));
    QTest::mouseClick(toggle->button(), Qt::LeftButton);
    drainEvents();
    // Looked up again because the click changes the rows. Milk stays at 0 and the toggle at 1,
    // with Tea appearing at 2.
    toggle = cellOfRow<app::CompletedToggleCell>(1);
    EXPECT_EQ(toggle->button()->text(), QStringLiteral("Hide completed"));
    EXPECT_EQ(rows().last(), QStringLiteral("Tea (done)"));
    EXPECT_TRUE(qobject_cast<app::TaskRowView*>(rowWidget(2))->completed());
    EXPECT_FALSE(pane->shouldSelectRow(table(), 1));

    const QString sentence = QStringLiteral("A very long sentence about nothing at all that has to wrap onto more "
                                            "than one line in a narrow pane, centred.");
    app::EmptyStateCell empty;
    empty.resize(300, 80);
    // The last member builds a font for a requested size; this one ignores the weight and cuts the
    // size to whole pixels.
    empty.configure(sentence, {Qt::black, Qt::gray, Qt::blue, [](double size, QFont::Weight) {
                                   QFont f;
                                   f.setPixelSize(static_cast<int>(size));
                                   return f;
                               }});
    EXPECT_EQ(empty.label()->objectName(), QStringLiteral("empty-state"));
    // With 20 kept free on either side, 260 of the 300 pixels remain for the label. A height above
    // one line of its font proves that the sentence wrapped.
    EXPECT_LE(empty.label()->width(), 300 - 40);
    EXPECT_GE(empty.label()->x(), 20);
    EXPECT_GT(empty.label()->height(), empty.label()->fontMetrics().height());

    app::SectionHeaderCell header;
    const app::RowCellColors colours{Qt::black, Qt::gray, Qt::blue, [](double size, QFont::Weight) {
                                         QFont f;
                                         f.setPixelSize(static_cast<int>(size));
                                         return f;
                                     }};
    header.configure(QStringLiteral("Scout"), QStringLiteral("Ann"), colours);
    EXPECT_EQ(header.text(), QStringLiteral("Scout Ann"));
    // The accessible name spells out the relation that the visible text leaves to its styling.
    EXPECT_EQ(header.accessibleName(), QStringLiteral("Scout, Ann's agent"));
}

// Each invitation is accepted with Return, then set up again and declined by mouse. The list and
// folder cases differ in record type, wording and the alert that follows accepting.
TEST_F(TaskListCells, TheInvitationCardNamesWhoInvitedAndReturnAccepts)
{
    kit::ActionRouter router;
    RecordingResponder recorder;
    // The recorder sits on the window, so an action the pane passed on would show up in its sent
    // list, which must stay empty.
    router.attach(&window, &recorder);
    pane->setRouter(&router);
    putUser(QStringLiteral("u-bob"), QStringLiteral("Bob"));
    putPendingList(QStringLiteral("m-trip"), QStringLiteral("u-bob"));
    putPendingFolder(QStringLiteral("m-work"), QStringLiteral("u-bob"));
    // The folder's sync after accepting cannot reach a server: one alert.
    connector->refuse = true;
    struct Case {
        const char* what;
        Selection selection;
        QString who;
        QString role;
        QString membership;
        bool folder;
    };
    const Case cases[] = {
        {"a list", Selection::list(QStringLiteral("l-m-trip")), "Bob invited you to this list.", "You'd join as editor.",
            "m-trip", false},
        {"a shared folder", Selection::folderInvitation(QStringLiteral("m-work")),
            "Bob invited you to this shared folder.", "You'd see every list in it, as viewer.", "m-work", true},
    };
    // An empty result means the membership row is gone, which keeps a declined invitation apart
    // from one whose status merely changed.
    const auto status = [&](const Case& c) -> std::optional<QString> {
        if (c.folder) {
            const auto m = model->store().fetch<FolderMembershipRecord>(c.membership);
            return m ? std::optional<QString>(m->status) : std::nullopt;
        }
        const auto m = model->store().fetch<MembershipRecord>(c.membership);
        return m ? std::optional<QString>(m->status) : std::nullopt;
    };
    for (const Case& c : cases) {
        show(c.selection);
        auto* card = cellOfRow<app::InvitationCard>(0);
        ASSERT_NE(card, nullptr) << c.what;
        EXPECT_EQ(card->who()->text(), c.who) << c.what;
        EXPECT_EQ(card->role()->text(), c.role) << c.what;
        EXPECT_TRUE(pane->addField()->isHidden()) << c.what;
        EXPECT_EQ(card->report()->objectName(), QStringLiteral("report-invitation"));
        EXPECT_TRUE(card->decline()->shortcut().isEmpty());
        EXPECT_TRUE(card->report()->shortcut().isEmpty());
        EXPECT_FALSE(pane->renamableList().has_value()) << c.what << ": nobody renames what they are only invited to";

        // The prompter's record grows across cases, so alerts are counted from here. The folder's
        // answer is supplied before Return is pressed, ready for the alert when it comes.
        const std::size_t alerts = prompter.asked().size();
        if (c.folder) {
            prompter.answer(QStringLiteral("OK"));
        }
        // Keyboard focus and window shortcuts need an active window in Qt. The key goes to the
        // table rather than to a button on the card, so Return has to work from the list itself.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        table().setFocus();
        QTest::keyClick(&table(), Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; })) << c.what;
        drainEvents();
        EXPECT_EQ(status(c), QStringLiteral("accepted")) << c.what << ": Return accepts";
        EXPECT_EQ(cellOfRow<app::InvitationCard>(0), nullptr) << c.what;
        EXPECT_EQ(prompter.asked().size(), alerts + (c.folder ? 1 : 0)) << c.what;
        EXPECT_EQ(model->selection(), c.selection) << c.what << ": a failed folder sync keeps the selection";

        // Invited again: Decline removes the membership; without an Inbox
        // the window stays.
        if (c.folder) {
            // The accepted row keeps its id, so the second folder invitation gets a new one,
            // "m-work-again". The list case instead sets its existing row back to invited.
            putPendingFolder(c.membership + QStringLiteral("-again"), QStringLiteral("u-bob"));
            show(Selection::folderInvitation(c.membership + QStringLiteral("-again")));
        } else {
            model->store().write([&](sql::Handle& h) {
                MembershipRecord m = *Store::find<MembershipRecord>(c.membership, h);
                m.status = QStringLiteral("invited");
                RowCoding::update(h, m);
            });
            // The selection has not moved and the write bypassed the pane, so the change is
            // announced here; the folder branch gets its new card through show().
            changed();
        }
        card = cellOfRow<app::InvitationCard>(0);
        ASSERT_NE(card, nullptr) << c.what;
        const std::optional<Selection> before = model->selection();
        QTest::mouseClick(card->decline(), Qt::LeftButton);
        EXPECT_EQ(model->selection(), before) << c.what;
        drainEvents();
        // Carries the id that was actually declined, so that status() looks up the second folder
        // membership and not the accepted first one.
        const Case again{c.what, c.selection, c.who, c.role, c.folder ? c.membership + QStringLiteral("-again") : c.membership, c.folder};
        EXPECT_EQ(status(again), std::nullopt) << c.what << ": declined";
        EXPECT_TRUE(recorder.sent.isEmpty()) << "the pane answers the card";
    }
}

TEST_F(TaskListCells, AReportPromptComesFromTheListMembershipBeforeAnyFolder)
{
    putUser(QStringLiteral("u-bob"), QStringLiteral("Bob"));
    // One id for both: the list's, invited by the user alone, has no one to report.
    putPendingList(QStringLiteral("m-both"), account.userID);
    // Bob's folder invitation would yield a person to report, so an empty result for "m-both"
    // shows that the list membership ended the lookup.
    putPendingFolder(QStringLiteral("m-both"), QStringLiteral("u-bob"));
    putPendingFolder(QStringLiteral("m-folder"), QStringLiteral("u-bob"));
    struct Case {
        const char* what;
        QString membershipID;
        std::optional<QString> person;
    };
    const Case cases[] = {
        {"a list membership decides", "m-both", std::nullopt},
        {"a folder membership", "m-folder", QStringLiteral("u-bob")},
        {"nothing", "m-none", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ReportPrompt> prompt = app::reportPrompt(c.membershipID, *model);
        EXPECT_EQ(prompt ? std::optional<QString>(prompt->personID) : std::nullopt, c.person) << c.what;
    }
}

// Cells are made for the visible part and reused: 300 rows of 46 pixels would be 13800 high, yet
// fewer than 60 widgets may exist. Jumping to the end and back must not add to the number counted
// after the first show.
TEST_F(TaskListCells, ScrolledToDoCellsAreReused)
{
    const QString big = list(QStringLiteral("Big"));
    for (int i = 0; i < 300; ++i) {
        task(big, QStringLiteral("To-do %1").arg(i));
    }
    show(Selection::list(big));
    const int made = table().madeWidgets();
    table().verticalScrollBar()->setValue(table().verticalScrollBar()->maximum());
    table().verticalScrollBar()->setValue(0);
    EXPECT_EQ(table().madeWidgets(), made);
    EXPECT_LT(made, 60);
}

TEST_F(TaskListCells, ToDoCardsDrawRaisedDoneSelectedAndRingedLooks)
{
    // Four distinct colours, so that a single pixel tells which look was drawn.
    const QColor raised(250, 250, 250), done(230, 240, 230), selected(200, 220, 255), ring(255, 0, 0);
    app::TaskRowView card(*model);
    card.resize(300, 46);
    card.setLook({raised, done, selected, ring});
    // Renders the card afresh on every call, so it reflects the setters that ran just before.
    const auto at = [&](int x, int y) { return card.grab().toImage().pixelColor(x, y); };
    struct Case {
        const char* what;
        bool completed;
        bool isSelected;
        bool menuTarget;
        QColor middle;
        QColor edge;
    };
    const Case cases[] = {
        {"open", false, false, false, raised, raised},
        {"completed", true, false, false, done, done},
        {"selected over completed", true, true, false, selected, selected},
        {"the context menu's target", false, false, true, raised, ring},
    };
    for (const Case& c : cases) {
        // One card serves all cases, so all three flags are set each time to clear what the
        // previous case left.
        card.setCompleted(c.completed);
        card.setRowSelected(c.isSelected);
        card.setMenuTarget(c.menuTarget);
        EXPECT_EQ(at(150, 23), c.middle) << c.what;
        // Two pixels in from the top is where the ring runs: it has the ring colour for the menu's
        // target and the fill colour otherwise, while the middle at y = 23 keeps its fill.
        EXPECT_EQ(at(150, 2), c.edge) << c.what;
        EXPECT_NE(at(150, 0), c.middle) << c.what << ": the seam stays clear";
    }

    // In the table the selection reaches the card.
    const QString groceries = list(QStringLiteral("Groceries"));
    task(groceries, QStringLiteral("Milk"));
    show(Selection::list(groceries));
    auto* shown = qobject_cast<app::TaskRowView*>(rowWidget(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->rowSelected());
    // The widget was fetched before selecting, so the same instance must be updated in place. The
    // menu ring below is addressed by task id rather than by row.
    table().selectRows({0}, false);
    EXPECT_TRUE(shown->rowSelected());
    pane->setMenuRingID(pane->drawnRows().front().content()->task.id);
    EXPECT_TRUE(shown->menuTarget());
}
