/*
 * Runs the script lookups against a real store, real menus and real widgets. The fixture's tests
 * share the lists and invitations SetUp writes, whose positions fix the store order that decides
 * between equal titles. The remaining tests need no model and build their own menus, rows, chips
 * and windows. ScriptLookups is exercised here too, both directly and through the finders that
 * call it, and one test sends engine actions through the model and waits for them to finish.
 */
#include "app/automation/finders/ScriptFinders.h"

#include "app/automation/ScriptEngineActions.h"
#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/windows/WindowRegistry.h"
#include "app/page/PageDrop.h"
#include "core/store/RowCoding.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Responder.h"
#include "testing/app/AppModelFixture.h"
#include "testing/store/RecordMakers.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

namespace finders = app::ScriptFinders;
namespace lookups = app::ScriptLookups;

// Lists in a known store order, duplicates and the inbox among them, and
// invitations not yet accepted to a list and to a shared folder.
class ScriptFindersTest : public AppModelFixture {
protected:
    // Declared in the derived class, so it is destroyed before the members of AppModelFixture.
    std::unique_ptr<app::AppModel> model;

    void SetUp() override
    {
        // Must come first: add() and the write below go through this model's store.
        model = primary();
        // The positions a1 to a6 set the store order. A plain list titled "Inbox" is placed before
        // the real inbox, and of the two lists titled "Groceries" the one with the shorter id
        // comes first.
        add("l-inbox-titled", "Inbox", "a1");
        add("l-inbox", "Inbox of ann", "a2", "accepted", true);
        add("l-today", "today", "a3");
        add("l-groceries", "Groceries", "a4");
        add("l-groceries-2", "Groceries", "a5");
        add("l-book", "Book club", "a6", "pending");
        // The folder and its invitation go in together, folder first, since the membership refers
        // to the folder's id. Its status is set to pending so that the name can be found through
        // the invitation alone.
        model->store().write([&](sql::Handle& h) {
            SharedFolderRecord folder = makeSharedFolder(QStringLiteral("f-family"));
            folder.title = QStringLiteral("Family");
            RowCoding::insert(h, folder);
            FolderMembershipRecord invited =
                makeFolderMembership(QStringLiteral("fm-family"), account.userID, folder.id);
            invited.status = QStringLiteral("pending");
            RowCoding::insert(h, invited);
        });
    }

    void add(const char* id, const char* title, const char* position, const char* status = "accepted",
        bool inbox = false)
    {
        ListRecord list = makeList(QString::fromLatin1(id));
        list.title = QString::fromUtf8(title);
        list.position = QString::fromLatin1(position);
        list.isInbox = inbox;
        // The membership id is "m-" plus the list id, so the invitation to l-book is m-l-book. The
        // test that accepts it relies on this.
        MembershipRecord member = makeMembership(QStringLiteral("m-") + list.id, account.userID, list.id);
        member.status = QString::fromLatin1(status);
        // List and membership get the same position, so the order is the same whichever of the two
        // is sorted by.
        member.sidebarPosition = list.position;
        model->store().write([&](sql::Handle& h) {
            RowCoding::insert(h, list);
            RowCoding::insert(h, member);
        });
    }
};

TEST_F(ScriptFindersTest, NamesResolveToTheSelectionAPersonWouldRead)
{
    struct Case {
        const char* name;
        std::optional<app::Selection> expected;
    };
    // "today" gives the smart list although a list has that title. "Book club" is pending, so it
    // is found among the invitations and selected by its list id, while "Family" gives the
    // membership id fm-family and not f-family. "inbox" and "groceries" show that letter case
    // counts.
    const Case cases[] = {
        // The list titled "Inbox" comes before the inbox in store order.
        {"Inbox", app::Selection::list(QStringLiteral("l-inbox-titled"))},
        {"inbox", std::nullopt},
        {"Inbox of ann", app::Selection::list(QStringLiteral("l-inbox"))},
        {"today", app::Selection::smart(SmartList::Today)},
        {"Groceries", app::Selection::list(QStringLiteral("l-groceries"))},
        {"groceries", std::nullopt},
        {"Book club", app::Selection::list(QStringLiteral("l-book"))},
        {"Family", app::Selection::folderInvitation(QStringLiteral("fm-family"))},
        {"Groceries ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finders::resolveSelection(QString::fromUtf8(c.name), model->store()), c.expected) << c.name;
    }
}

TEST_F(ScriptFindersTest, ListsByTitleTakeTheFirstInStoreOrderAndOnlyTheirOwn)
{
    struct Case {
        const char* title;
        std::optional<QString> id;
    };
    // Here "today" is the ordinary list, as smart names play no part. "Book club" and "Family" are
    // invitations and so give none, though resolveSelection finds them both.
    const Case cases[] = {
        {"Groceries", QStringLiteral("l-groceries")},
        {"Inbox", QStringLiteral("l-inbox-titled")},
        {"today", QStringLiteral("l-today")},
        {"Book club", std::nullopt},
        {"Family", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ListRecord> found = finders::list(QString::fromUtf8(c.title), model->store());
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id) << c.title;
    }
    const std::vector<ListRecord> lists = model->store().lists();
    struct Prefixed {
        qsizetype prefix;
        const char* argument;
        std::optional<QString> id;
    };
    // The prefix is the number of characters to pass over: "list:" has 5 and "listWindow:" has 11.
    // What follows is the title, so "listWindow:Inbox" looks for "Inbox". In the last case the
    // argument is shorter than its prefix and must give none.
    const Prefixed prefixed[] = {
        {5, "list:Groceries", QStringLiteral("l-groceries")},
        {11, "listWindow:Inbox", QStringLiteral("l-inbox-titled")},
        {5, "list:", std::nullopt},
        {11, "list:", std::nullopt},
    };
    for (const Prefixed& c : prefixed) {
        const std::optional<ListRecord> found = lookups::listTitled(c.prefix, QString::fromUtf8(c.argument), lists);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id) << c.argument;
    }
}

TEST_F(ScriptFindersTest, TheEngineActionsAddASubtaskAtTheBottomSetASettingAndAcceptAnInvitation)
{
    namespace actions = app::ScriptEngineActions;
    // The task is created directly on the engine, because its id is needed to build the subtask
    // actions below.
    const QString taskID = model->engine().tasks().createTask(QStringLiteral("l-groceries"), QStringLiteral("Shop"), {}).id;
    int done = 0;
    // Counts finished actions. It holds `done` by reference, so the count has to outlive the
    // callbacks.
    const auto then = [&done] { ++done; };
    model->perform(actions::addSubtask(taskID, QStringLiteral("Eggs"), clock.now()), then);
    model->perform(actions::addSubtask(taskID, QStringLiteral("Milk"), clock.now()), then);
    model->perform(actions::setSetting(QStringLiteral("appearance"), QStringLiteral("dark")), then);
    model->perform(actions::acceptInvite(QStringLiteral("m-l-book")), then);
    // The actions finish while the event loop runs, so the store is read after all four have
    // reported, or the test stops after 5 seconds. An action added above needs the 4 raised with
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 4; }, 5000));

    const std::vector<SubtaskRecord> subtasks = model->store().subtasks(taskID);
    // An assertion and not an expectation, because the lines below index both entries.
    ASSERT_EQ(subtasks.size(), 2u);
    EXPECT_EQ(subtasks[0].title, QStringLiteral("Eggs"));
    EXPECT_EQ(subtasks[1].title, QStringLiteral("Milk")) << "each at the bottom";
    EXPECT_FALSE(subtasks[1].completed);
    EXPECT_NE(subtasks[0].id, subtasks[1].id);
    EXPECT_EQ(model->store().setting(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(model->store().fetch<MembershipRecord>(QStringLiteral("m-l-book"))->status, QStringLiteral("accepted"));
    // The same lookup gives none while the invitation is pending, so a match here shows that
    // accepting it moved the list among the person's own.
    EXPECT_TRUE(finders::list(QStringLiteral("Book club"), model->store())) << "now one of the person's own lists";
}

// Answers "rename:" as enabled without a word of its own and "archive:"
// as disabled.
class ListResponder : public QObject, public kit::Responder {
public:
    bool handles(const QString& selector) const override
    {
        // Other selectors, such as "print:", are left unanswered, which the test below uses for an
        // item without a target.
        return selector == QStringLiteral("rename:") || selector == QStringLiteral("archive:");
    }
    // Says yes to whatever is not "archive:". The answer depends on the selector alone, not on the
    // action's enabled flag.
    bool validate(QAction* item) override { return kit::ActionRouter::selector(item) != QStringLiteral("archive:"); }
    void perform(const QString&, QAction*) override {}
};

TEST(ScriptFinders, MenuItemsByTitleAndTagAndAsTheirTargetEnablesThem)
{
    kit::ActionRouter router;
    QWidget window;
    ListResponder responder;
    // Ties the responder to the window. The checks below pass the same window, which is how the
    // router gets from an item's selector to this responder.
    router.attach(&window, &responder);
    QMenu menu;
    QAction* rename = router.addItem(&menu, QStringLiteral("Rename"), QStringLiteral("rename:"));
    QAction* archive = router.addItem(&menu, QStringLiteral("Archive"), QStringLiteral("archive:"));
    QAction* nobody = router.addItem(&menu, QStringLiteral("Print"), QStringLiteral("print:"));
    QAction* separator = menu.addSeparator();
    // Added to the menu directly, so it has no selector and its own flag counts. It repeats the
    // title "Rename" to give the title search a second candidate.
    QAction* ownOn = menu.addAction(QStringLiteral("Rename"));
    QAction* ownOff = menu.addAction(QStringLiteral("Later"));
    ownOff->setEnabled(false);
    // The separator and "Later" share tag 3, with the separator in front, so a search by tag alone
    // would stop at the wrong one.
    kit::ActionRouter::setTag(separator, 3);
    kit::ActionRouter::setTag(ownOff, 3);
    // Positions: 0 Rename, 1 Archive, 2 Print, 3 separator, 4 the second Rename, 5 Later.
    const QList<QAction*> items = menu.actions();

    struct Case {
        const char* name;
        QAction* item;
        bool enabled;
    };
    // Three routed items cover yes, no and no answer; the last two have no selector and go by
    // their own flag. The separator is off whatever its flag says.
    const Case cases[] = {
        {"target without a word of its own", rename, true},
        {"target that says no", archive, false},
        {"nobody answers", nobody, false},
        {"separator", separator, false},
        {"an item of its own", ownOn, true},
        {"an item of its own, off", ownOff, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finders::isMenuItemEnabled(c.item, router, &window), c.enabled) << c.name;
    }
    // No item gives none, while an item that is off gives false, so a caller can tell the two
    // apart.
    EXPECT_EQ(finders::isEnabled(std::nullopt, router, &window), std::nullopt);
    EXPECT_EQ(finders::isEnabled(archive, router, &window), std::optional(false));

    EXPECT_EQ(finders::menuItem(QStringLiteral("Rename"), items), std::optional(rename)) << "the first of two";
    EXPECT_EQ(finders::menuItem(QStringLiteral("rename"), items), std::nullopt);
    EXPECT_EQ(finders::menuIndex(QStringLiteral("Print"), items), std::optional<qsizetype>(2));
    EXPECT_EQ(finders::menuIndex(3, items), std::optional<qsizetype>(5)) << "a separator has no title";
    EXPECT_EQ(finders::menuIndex(4, items), std::nullopt);
    // The empty text at 3 is the separator, kept so that titles and positions agree.
    EXPECT_EQ(finders::menuTitles(items), QStringList({"Rename", "Archive", "Print", "", "Rename", "Later"}));
}

TEST(ScriptFinders, PeopleRowsAddressesAndWindowsTakeTheFirstExactMatch)
{
    // The first and the third row share the name Dana, so the id shows that the earlier one was
    // taken.
    std::vector<SharingSheet::Row> sharing(3);
    sharing[0].id = QStringLiteral("s1");
    sharing[0].name = QStringLiteral("Dana");
    sharing[1].id = QStringLiteral("s2");
    sharing[1].name = QStringLiteral("Erin");
    sharing[2].id = QStringLiteral("s3");
    sharing[2].name = QStringLiteral("Dana");
    EXPECT_EQ(lookups::sharingRow(QStringLiteral("Dana"), sharing)->id, QStringLiteral("s1"));
    EXPECT_EQ(lookups::sharingRow(QStringLiteral("dana"), sharing), std::nullopt);

    const std::vector<BlockedPeople::Row> blocked = {{"b1", "Sam", std::nullopt}, {"b2", "Sam", "sam@x.org"}};
    EXPECT_EQ(lookups::blockedPerson(QStringLiteral("Sam"), blocked)->id, QStringLiteral("b1"));
    EXPECT_EQ(lookups::blockedPerson(QStringLiteral("Sam "), blocked), std::nullopt);

    // The agent stands first and has the same address as the person, so taking the first address
    // match without regard to kind would give u-bot.
    const std::vector<InviteSuggestion> suggestions = {
        InviteSuggestion::agent(QStringLiteral("u-bot"), QStringLiteral("Bot"), QStringLiteral("dana@x.org"), {}),
        InviteSuggestion::person(QStringLiteral("u-dana"), QStringLiteral("Dana"), QStringLiteral("dana@x.org"), {}),
    };
    EXPECT_EQ(lookups::personSuggestion(QStringLiteral("dana@x.org"), suggestions)->userID, QStringLiteral("u-dana"));
    EXPECT_EQ(lookups::personSuggestion(QStringLiteral("Dana@x.org"), suggestions), std::nullopt);

    EXPECT_EQ(lookups::firstWebAddress({"see", "https://a.example", "http://b.example"}),
        std::optional(QStringLiteral("https://a.example")));
    // Other schemes do not count, and neither does "Http" with a capital letter.
    EXPECT_EQ(lookups::firstWebAddress({"ftp://c.example", "Http://d"}), std::nullopt);

    // visibleWindow reads this shared registry, so it is started before the windows are shown.
    app::WindowRegistry::shared().start();
    // Its title has the prefix too, but it is not shown and must be passed over.
    QWidget hidden;
    hidden.setWindowTitle(QStringLiteral("Groceries — hidden"));
    QWidget first;
    first.setWindowTitle(QStringLiteral("Groceries"));
    first.show();
    QWidget second;
    second.setWindowTitle(QStringLiteral("Groceries 2"));
    second.show();
    EXPECT_EQ(finders::visibleWindow(QStringLiteral("Groceries")), &first);
    EXPECT_EQ(finders::visibleWindow(QString()), &first);
    // The longer prefix leaves out the first window, whose title is just "Groceries".
    EXPECT_EQ(finders::visibleWindow(QStringLiteral("Groceries 2")), &second);
    EXPECT_EQ(finders::visibleWindow(QStringLiteral("groceries")), nullptr);
}

TEST(ScriptFinders, AddFieldChipsAnswerToWhatTappingDoesOrToWhatTheyShow)
{
    using Chip = AddChoices::Chip;
    // Of the two date chips, Today is off and Tomorrow is on; the star is off and the task is
    // assigned to u-dana. The second set has the star on and nobody assigned.
    const std::vector<Chip> chips = {Chip::dateChip({QStringLiteral("Today"), {}}, false),
        Chip::dateChip({QStringLiteral("Tomorrow"), {}}, true), Chip::starChip(false),
        Chip::assignChip(QStringLiteral("u-dana"))};
    const std::vector<Chip> starred = {Chip::starChip(true), Chip::assignChip(std::nullopt)};
    // Handing this to chip() switches it from the title of what a tap does to the text the chip
    // shows, for which an assignee's id must become a name.
    const auto nameOf = [](const QString& id) { return id == QStringLiteral("u-dana") ? QStringLiteral("Dana") : QString(); };
    // Reduces a result to a string, so that a missing chip can stand in the table as "none".
    const auto id = [](const std::optional<Chip>& chip) { return chip ? chip->id() : QStringLiteral("none"); };

    EXPECT_EQ(id(lookups::firstDateChip(chips)), QStringLiteral("date:Today"));
    EXPECT_EQ(id(lookups::firstDateChip(starred)), QStringLiteral("none"));
    struct Case {
        const char* title;
        const std::vector<Chip>* among;
        const char* byAction;
        const char* byShown;
    };
    // A chip that is off can read the same both ways, as Today does. Once on, the readings part:
    // Tomorrow shows "Tomorrow" but a tap does "Remove Date (Tomorrow)", and a set star shows
    // "Starred" but a tap does "Unstar". The assign chip's action is "Assign To", while it shows
    // "Dana" or, with nobody assigned, "Assign".
    const Case cases[] = {
        {"Today", &chips, "date:Today", "date:Today"},
        {"Tomorrow", &chips, "none", "date:Tomorrow"},
        {"Remove Date (Tomorrow)", &chips, "date:Tomorrow", "none"},
        {"Star", &chips, "star", "star"},
        {"Unstar", &chips, "none", "none"},
        {"Starred", &chips, "none", "none"},
        {"Unstar", &starred, "star", "none"},
        {"Star", &starred, "none", "none"},
        {"Starred", &starred, "none", "star"},
        {"Assign To", &chips, "assign", "none"},
        {"Dana", &chips, "none", "assign"},
        {"Assign", &chips, "none", "none"},
        {"Assign", &starred, "none", "assign"},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(id(lookups::chip(title, *c.among)), QString::fromLatin1(c.byAction)) << c.title;
        EXPECT_EQ(id(lookups::chip(title, *c.among, nameOf)), QString::fromLatin1(c.byShown)) << c.title;
    }
}

TEST(ScriptFinders, InviteTokensKeepTheReadablePiecesInOrder)
{
    // The agent's name differs from its address, so the test can tell that "Helper" was matched by
    // name and the token then took the address u-bot.
    const QList<InviteSuggestion> suggestions = {
        InviteSuggestion::agent(QStringLiteral("u-bot"), QStringLiteral("Helper"), QStringLiteral("u-bot"), {})};
    const std::vector<InviteTokens::Token> tokens =
        lookups::inviteTokens({"dana@x.org", "not an address", "Helper"}, suggestions);
    // Three pieces give two tokens: the one that is neither an address nor a suggested name is
    // dropped without leaving a gap.
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].kind, InviteTokens::Token::Kind::email);
    EXPECT_EQ(tokens[0].address, QStringLiteral("dana@x.org"));
    EXPECT_EQ(tokens[1].kind, InviteTokens::Token::Kind::agent);
    EXPECT_EQ(tokens[1].address, QStringLiteral("u-bot"));
}

TEST(ScriptFinders, ViewsOfAClassStopAtTheFirstOfANestAndItemsCarryTheDragType)
{
    // The root owns the widgets created below through their parent, so they go when it does.
    QWidget root;
    auto* outer = new QLabel(&root);
    new QLabel(outer);
    // A plain widget is no match, so the search goes on inside it and finds the label there.
    auto* box = new QWidget(&root);
    auto* deep = new QLabel(box);
    // A child of the root by ownership but a window by its flag, which keeps it out of the result.
    auto* ownWindow = new QLabel(&root, Qt::Window);
    (void)ownWindow;
    EXPECT_EQ(finders::views<QLabel>(&root), (QList<QLabel*>{outer, deep})) << "not the nested one, nor a window";
    EXPECT_TRUE(finders::views<QLabel>(nullptr).isEmpty());

    const std::vector<std::unique_ptr<QMimeData>> items = finders::pasteboardItems({"t-1", "t-2"});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->data(app::PageDrop::tasksType), QByteArray("t-2"));
}

} // namespace
} // namespace tf::testing
