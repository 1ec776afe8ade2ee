#include "app/settings/SettingsAccountTab.h"

#include "app/settings/AccountExport.h"
#include "app/settings/SettingsConnectionsTab.h"
#include "app/settings/SettingsTabs.h"
#include "core/accounts/AccountRequests.h"
#include "core/accounts/ReportPrompt.h"
#include "core/model/records/BlockRecord.h"
#include "core/model/values/EngineError.h"
#include "core/net/EmailAuth.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/Gallery.h"
#include "testing/app/ScriptedFilePanels.h"
#include "testing/app/ServerWindowsFixture.h"
#include "testing/desktop/RecordingWorkspace.h"
#include "testing/net/ReplyRewritingConnector.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Controller = app::SettingsWindowController;

// What a row of a stack shows: its labels' and buttons' texts in order.
QStringList rowTexts(QWidget* row)
{
    QStringList texts;
    QLayout* layout = row->layout();
    // A row may be a bare widget with no layout, which the condition allows for. Layout items
    // without a widget, such as spacing, match neither cast and are passed over.
    for (int i = 0; layout && i < layout->count(); ++i) {
        QWidget* view = layout->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(view)) {
            texts.append(label->text());
        } else if (auto* button = qobject_cast<QPushButton*>(view)) {
            texts.append(button->text());
        }
    }
    // A row that is itself a label or button, like "Add Email…", has no inner views, so its own
    // text is taken.
    if (texts.isEmpty()) {
        if (auto* label = qobject_cast<QLabel*>(row)) {
            texts.append(label->text());
        } else if (auto* button = qobject_cast<QPushButton*>(row)) {
            texts.append(button->text());
        }
    }
    return texts;
}

// Reads the layout and not the widget's children, so the result is in display order and leaves out
// what the layout no longer holds.
std::vector<QWidget*> stackRows(QWidget* stack)
{
    std::vector<QWidget*> rows;
    QLayout* layout = stack->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* view = layout->itemAt(i)->widget()) {
            rows.push_back(view);
        }
    }
    return rows;
}

QStringList shown(QWidget* stack)
{
    QStringList lines;
    for (QWidget* row : stackRows(stack)) {
        lines.append(rowTexts(row).join(QLatin1Char('|')));
    }
    return lines;
}

// The label texts of the tab's rows, in order.
QStringList rowLabels(QWidget* pane)
{
    QStringList labels;
    for (QLabel* label : pane->findChildren<QLabel*>()) {
        // The colon and the right alignment together mark a row's label; other text in the pane
        // lacks one or the other.
        if (label->text().endsWith(QLatin1Char(':')) && label->alignment().testFlag(Qt::AlignRight)) {
            labels.append(label->text());
        }
    }
    return labels;
}

// Not in a row a later drawing replaced (hidden until it is deleted).
bool drawnIn(QWidget* view, QWidget* root)
{
    // Looks at the view and its parents up to, but not including, the root. isHidden is true for a
    // widget hidden in its own right, so a pane that is merely on an unselected tab still counts
    // as drawn.
    for (QWidget* at = view; at && at != root; at = at->parentWidget()) {
        if (at->isHidden()) {
            return false;
        }
    }
    return true;
}

// Needs the exact title, ellipsis included, and gives null when no drawn button has it.
QPushButton* buttonTitled(QWidget* in, const QString& title)
{
    for (QPushButton* button : in->findChildren<QPushButton*>()) {
        if (button->text() == title && drawnIn(button, in)) {
            return button;
        }
    }
    return nullptr;
}

class SettingsAccountTab : public ServerWindowsFixture {
protected:
    RecordingWorkspace workspace;
    ScriptedFilePanels panels;
    // The accounts handed to the save hook, oldest first. A new entry means the tab found a main
    // address to write to the file.
    std::vector<app::Account> saved;
    int signOuts = 0;

    void SetUp() override
    {
        app::SettingsAccountTab::Hooks& hooks = app::SettingsAccountTab::hooks();
        // The lambda passes on to a member coroutine instead of being one itself, so nothing
        // suspended depends on the lambda's captures.
        hooks.saveAccount = [this](app::Account account) { return record(std::move(account)); };
        hooks.signOut = [this] { ++signOuts; };
    }
    void TearDown() override
    {
        // The window goes first, and the drained events let its deferred work finish while the
        // hooks still work. The hooks are emptied next because they hold this fixture's pointer,
        // and the base is torn down last.
        Controller::signOut();
        drainEvents();
        app::SettingsAccountTab::hooks() = {};
        ServerWindowsFixture::TearDown();
    }
    QCoro::Task<void> record(app::Account account)
    {
        saved.push_back(std::move(account));
        co_return;
    }
    Controller& open(app::AppModel& m)
    {
        Controller::show(m);
        // Lets the window's first drawing happen before the test looks at it. Tests that want the
        // loads still under way call Controller::show directly.
        drainEvents();
        return *Controller::current();
    }
    // Needs an open window: after a sign-out there is no current controller to ask.
    app::SettingsAccountTab& tab() { return *Controller::current()->accountTab(); }
    QWidget* accountPane()
    {
        app::SettingsTabs* window = Controller::current()->window();
        for (int i = 0; i < window->count(); ++i) {
            // Found by title, so the tab's position may change without touching the tests.
            if (window->title(i) == QStringLiteral("Account")) {
                return window->pane(i);
            }
        }
        return nullptr;
    }
    void press(const QString& title)
    {
        QPushButton* button = buttonTitled(accountPane(), title);
        // A failed ASSERT returns from this helper alone, which spares the click on a null button;
        // the calling test goes on.
        ASSERT_NE(button, nullptr) << title.toStdString();
        button->click();
    }
    // A guest made on the server, as a window model.
    std::unique_ptr<app::AppModel> guestModel()
    {
        // Makes a real guest session, whose token and user id go into the account below.
        const EmailAuth::AppleSignIn made = blockOn(EmailAuth::tryWithoutAccount(QUrl(harness.base()), QStringLiteral("Desk")));
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        // A store file of its own, so the guest and another model can be open in one test.
        s.storePath = folder.filePath(QStringLiteral("guest.sqlite"));
        s.settings = &defaults;
        // Read when the model is made, so a test that wants to watch the channel must set the
        // connector beforehand.
        s.connector = socketConnector;
        s.prompter = &prompter;
        const app::Account account{harness.base(), made.email, made.session.token, made.session.userID};
        return std::make_unique<app::AppModel>(account, s);
    }
    // A test that makes the guest shuts it down itself, after its window has gone.
    std::unique_ptr<app::AppModel> guest;
    // What the models' channel carried, for the tests that set it.
    std::shared_ptr<ReplyRewritingConnector> channel = std::make_shared<ReplyRewritingConnector>();
    // The requests for the own addresses since the `from`th request.
    int emailReads(const app::AppModel& m, std::size_t from = 0) const
    {
        const QString path = QStringLiteral("/users/") + m.account().userID + QStringLiteral("/emails");
        int reads = 0;
        const std::vector<ReplyRewritingConnector::Request>& sent = channel->requests();
        for (std::size_t i = from; i < sent.size(); ++i) {
            // Method and whole path must both match, so a DELETE on the same path is not counted
            // as a read.
            reads += sent[i].method == QStringLiteral("GET") && sent[i].path == path ? 1 : 0;
        }
        return reads;
    }
};

using SettingsAccountTabServer = SettingsAccountTab;
using SettingsAccountTabExport = SettingsAccountTab;

TEST_F(SettingsAccountTab, AGuestIsOfferedAnAddressInsteadOfTheList)
{
    socketConnector = channel;
    guest = guestModel();
    startSyncing(*guest);
    open(*guest);
    // A whole sync gives a request for addresses time to appear, so the zero counted below carries
    // weight.
    blockOn(guest->engine().sync(true));
    drainEvents();
    EXPECT_FALSE(channel->requests().empty()) << "the guest's channel is the one watched";
    EXPECT_EQ(emailReads(*guest), 0) << "a guest has no addresses to ask for";
    EXPECT_TRUE(tab().isGuest());
    EXPECT_EQ(tab().emailsStack(), nullptr) << "no list, so none is asked for";
    EXPECT_EQ(rowLabels(accountPane()), (QStringList{"Name:", "Email:", "Server:", "Picture:", "Security:",
                                                     "Blocked People:", "Your data:"}));
    EXPECT_NE(buttonTitled(accountPane(), QStringLiteral("Add Your Email to Keep Your Lists…")), nullptr);
    EXPECT_EQ(Controller::current()->controls().at(QStringLiteral("name")), tab().nameField());
    // The window shows this model, so it is signed out and its events drained before the model is
    // shut down.
    Controller::signOut();
    drainEvents();
    blockOn(guest->shutdown());
}

TEST_F(SettingsAccountTab, TheAddressListShowsMainRemoveAndAddAsTheCountAllows)
{
    anns = model(ann);
    startSyncing(*anns);
    open(*anns);
    EXPECT_EQ(rowLabels(accountPane()), (QStringList{"Name:", "Emails:", "Server:", "Picture:", "Security:",
                                                     "Blocked People:", "Your data:"}));
    // Waits for the list the server sent, so that this first read is over before the cases below
    // draw lists of their own.
    ASSERT_TRUE(runUntil([&] { return shown(tab().emailsStack()).contains("Add Email…"); }));
    EXPECT_EQ(shown(tab().emailsStack()), (QStringList{annMail, "Add Email…"})) << "the server's one address";

    const QString home = QStringLiteral("ann@home.example");
    struct Case {
        const char* name;
        AccountEmails emails;
        QStringList expected;
    };
    // The number after the addresses is the most an account may have: two addresses of 10 still
    // offer "Add Email…", two of 2 don't. A single address shows neither mark nor Remove button,
    // so the last one can't be taken away here. When none is main, both rows can be removed and
    // neither is marked.
    const std::vector<Case> cases = {
        {"one address", {{{annMail, true}}, 10, false}, {annMail, "Add Email…"}},
        {"several", {{{annMail, true}, {home, false}}, 10, false},
         {annMail + "|main|Remove…", home + "|Remove…", "Add Email…"}},
        {"the maximum", {{{annMail, true}, {home, false}}, 2, false}, {annMail + "|main|Remove…", home + "|Remove…"}},
        {"none main", {{{annMail, false}, {home, false}}, 3, false}, {annMail + "|Remove…", home + "|Remove…", "Add Email…"}},
    };
    for (const Case& c : cases) {
        tab().drawEmails(c.emails);
        drainEvents();
        EXPECT_EQ(shown(tab().emailsStack()), c.expected) << c.name;
    }
    // In the cases above the main address is the model's own or there is none, so there was
    // nothing to write.
    EXPECT_TRUE(saved.empty()) << "the main address was the file's all along";

    // Two addresses make the stack taller than one row, so a label placed halfway down it would be
    // told apart from one beside the first row.
    tab().drawEmails({{{annMail, true}, {home, false}}, 10, false});
    // Each list's label stands beside its first row, whole.
    app::SettingsTabs* window = Controller::current()->window();
    // The Account pane has to be the selected one to be laid out at its real size; the heights and
    // positions below depend on that.
    for (int i = 0; i < window->count(); ++i) {
        if (window->pane(i) == accountPane()) {
            window->setSelectedIndex(i);
        }
    }
    drainEvents();
    for (QLabel* label : accountPane()->findChildren<QLabel*>()) {
        QWidget* stack = label->text() == QStringLiteral("Emails:")           ? tab().emailsStack()
                         : label->text() == QStringLiteral("Blocked People:") ? tab().blockedStack()
                                                                             : nullptr;
        if (!stack) {
            continue;
        }
        EXPECT_GT(label->height(), 0) << label->text().toStdString();
        // The label and the row have different parents, so both are mapped to the window before
        // their heights are compared. The 8 pixels allow for a label and a row of unequal height.
        const int labelTop = label->mapTo(window, QPoint()).y();
        const int rowTop = stackRows(stack).front()->mapTo(window, QPoint()).y();
        EXPECT_LE(std::abs(labelTop - rowTop), 8) << label->text().toStdString();
        for (QWidget* row : stackRows(stack)) {
            EXPECT_GE(row->height(), row->minimumSizeHint().height()) << "rows are not squeezed";
        }
    }
}

TEST_F(SettingsAccountTab, ADifferentMainAddressRewritesTheFileButNotTheModel)
{
    anns = model(ann);
    startSyncing(*anns);
    open(*anns);
    const QString home = QStringLiteral("ann@home.example");
    // The server's main address differs from the model's, so the tab saves a copy of the account
    // with the new one and the same token.
    tab().drawEmails({{{annMail, false}, {home, true}}, 10, false});
    drainEvents();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].email, home);
    EXPECT_EQ(saved[0].token, anns->account().token);
    EXPECT_EQ(anns->account().email, annMail);
    tab().drawEmails({{{annMail, false}, {home, true}}, 10, false});
    drainEvents();
    EXPECT_EQ(saved.size(), 2u) << "compared with the model's address each time";
}

TEST_F(SettingsAccountTabServer, AWindowClosedWhileItsListsLoadDrawsNothing)
{
    anns = model(ann);
    startSyncing(*anns);
    // Blocked before the window opens, so the row is there as soon as it is shown.
    const BlockRecord block = blockOn(anns->engine().block(bob.userId));
    Controller::show(*anns);
    // The button's object name is the block's id, which picks out one row. No events are drained
    // between showing, pressing and signing out, so the window closes with its loads and the
    // unblock unfinished.
    Controller::current()->accountTab()->blockedStack()->findChild<QPushButton*>(block.id)->click();
    Controller::signOut();
    // The empty store shows that the engine's part has ended. The drained events then let the
    // coroutine reach its check for a window that is gone.
    ASSERT_TRUE(runUntil([&] { return anns->store().blocks().empty(); })) << "the unblock still ends";
    drainEvents();
    EXPECT_EQ(Controller::current(), nullptr);
}

TEST_F(SettingsAccountTabServer, AWindowClosedWhileAnAddressIsRemovedDrawsNothing)
{
    socketConnector = channel;
    anns = model(ann);
    startSyncing(*anns);
    const QString home = QStringLiteral("ann@home.example");
    // The development server hands the link back, and opening it just below adds the address
    // without a mailbox.
    const std::optional<QString> link = blockOn(accounts::addAccountEmail(anns->engine(), home));
    ASSERT_TRUE(link);
    ASSERT_EQ(harness.request(QStringLiteral("GET"), *link).status, 200) << "the development server's own path";
    open(*anns);
    // Three rows are the two addresses and "Add Email…".
    ASSERT_TRUE(runUntil([&] { return shown(tab().emailsStack()).size() == 3; }));

    const QString path = QStringLiteral("/users/") + ann.userId + QStringLiteral("/emails");
    // Queued before the click, because the question is asked while the click is handled.
    prompter.answer(QStringLiteral("Remove"));
    tab().emailsStack()->findChild<QPushButton*>(home)->click();
    // Taken after the click, so the removal request lies before this mark and the count at the end
    // covers what follows it.
    const std::size_t removing = channel->requests().size();
    ASSERT_EQ(channel->requestsTo(QStringLiteral("DELETE"), path).size(), 1u) << "sent before the window goes";
    // The walk after the removal ends as a round dated on the moved clock.
    clock.advance(Clock::Duration(1000));
    const QDateTime moved = clock.now();
    Controller::signOut();
    // Idle alone could be the state from before the removal. Asking also for a date no earlier
    // than the moved clock makes it a round that ended afterwards.
    ASSERT_TRUE(runUntil([&] {
        return anns->syncStatus().kind() == SyncStatus::Kind::idle && anns->syncStatus().date() >= moved;
    }));
    drainEvents();
    EXPECT_EQ(Controller::current(), nullptr);
    // This is itself a read of the addresses, the single one the count below expects.
    EXPECT_EQ(blockOn(accounts::accountEmails(anns->engine())).emails.size(), 1u) << "the removal still ends";
    EXPECT_EQ(emailReads(*anns, removing), 1) << "only the test's: no list read again for a window that is gone";
}

TEST_F(SettingsAccountTabServer, AGuestAddsAnAddressWithTheFilledInCode)
{
    guest = guestModel();
    startSyncing(*guest);
    open(*guest);
    const QString gia = QStringLiteral("gia@example.org");
    // Two prompts follow each other: the first gets the address typed in, the second is answered
    // OK with its text untouched, so the code that came filled in is the one sent.
    prompter.answerText(QStringLiteral("OK"), gia);
    prompter.answer(QStringLiteral("OK"));
    press(QStringLiteral("Add Your Email to Keep Your Lists…"));
    // The account is saved after the server has accepted the code, so by now the code prompt is
    // the last one asked.
    ASSERT_TRUE(runUntil([&] { return !saved.empty(); }));
    const kit::Prompt& code = prompter.asked().back();
    EXPECT_EQ(code.message, QStringLiteral("Enter the code from your email"));
    EXPECT_FALSE(code.text.isEmpty()) << "the development code is filled in";
    EXPECT_EQ(saved.back().email, gia);
    EXPECT_FALSE(Controller::current()->window()->isVisible());
    // The server's view of the user reaches the store through a sync; without one it might still
    // say guest.
    blockOn(guest->engine().sync(true));
    EXPECT_FALSE(guest->store().me()->isGuest());
    Controller::signOut();
    drainEvents();
    blockOn(guest->shutdown());
}

TEST_F(SettingsAccountTabServer, AFurtherAddressOffersItsLinkAndARemovalRedraws)
{
    anns = model(ann);
    startSyncing(*anns);
    open(*anns);
    ASSERT_TRUE(runUntil([&] { return shown(tab().emailsStack()).contains("Add Email…"); }));
    const QString home = QStringLiteral("ann@home.example");
    prompter.answerText(QStringLiteral("OK"), home);
    // Choosing this button makes the tab join the server's address and the returned path, which
    // the recorded link is checked against.
    prompter.answer(QStringLiteral("Open the Link"));
    press(QStringLiteral("Add Email…"));
    ASSERT_TRUE(runUntil([&] { return !workspace.opened.empty(); }));
    const QUrl link = workspace.opened.front();
    EXPECT_TRUE(link.toString().startsWith(harness.base())) << link.toString().toStdString();
    EXPECT_EQ(prompter.asked().back().informative,
              "We sent a link to " + home + ". Open it to add the email to your account; it works for a day.");
    // The harness wants a path, so the server's address is cut off the front again.
    EXPECT_EQ(harness.request(QStringLiteral("GET"), link.toString().mid(harness.base().size())).status, 200);

    // The link was opened outside the tab, so the tab is told to read its list again.
    tab().reloadEmails();
    ASSERT_TRUE(runUntil([&] { return shown(tab().emailsStack()).size() == 3; }));
    EXPECT_EQ(shown(tab().emailsStack()), (QStringList{annMail + "|main|Remove…", home + "|Remove…", "Add Email…"}));

    prompter.answer(QStringLiteral("Remove"));
    tab().emailsStack()->findChild<QPushButton*>(home)->click();
    // The tab reads the list again by itself after a removal. Back at one address, the mark and
    // the Remove button are gone too.
    ASSERT_TRUE(runUntil([&] { return shown(tab().emailsStack()).size() == 2; }));
    EXPECT_EQ(shown(tab().emailsStack()), (QStringList{annMail, "Add Email…"}));
    EXPECT_EQ(prompter.asked().back().message, "Remove " + home + "?");
}

TEST_F(SettingsAccountTabServer, RenamingTrimsAndABlankNameRenamesNothing)
{
    anns = model(ann);
    startSyncing(*anns);
    open(*anns);
    QLineEdit* name = tab().nameField();
    name->setText(QStringLiteral("  Ann Lee\t"));
    // Setting the text from code doesn't emit this signal, so the test sends what Enter or leaving
    // the field would.
    emit name->editingFinished();
    ASSERT_TRUE(runUntil([&] { return anns->store().me()->name == QStringLiteral("Ann Lee"); }));
    // The name is in the local store first; nothing pending means it has also been sent.
    ASSERT_TRUE(syncUntil([&] { return anns->store().pendingCount() == 0; })) << "the server took the name";
    // Spaces and a tab trim down to nothing, which is the case that must leave the stored name
    // alone.
    name->setText(QStringLiteral(" \t "));
    emit name->editingFinished();
    anns->noteStoreChange();
    drainEvents();
    EXPECT_EQ(anns->store().me()->name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(name->text(), QStringLiteral("Ann Lee")) << "the store change shows the stored name again";
}

TEST_F(SettingsAccountTabServer, DeletingAsksForTheCodeThenSignsOut)
{
    anns = model(ann);
    startSyncing(*anns);
    open(*anns);

    // The first round agrees to the warning but cancels the code prompt. The code has been
    // requested by then, so this shows that requesting alone deletes nothing.
    prompter.answer(QStringLiteral("Continue"));
    prompter.answer(QStringLiteral("Cancel"));
    press(QStringLiteral("Delete Account…"));
    ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; }));
    drainEvents();
    EXPECT_EQ(signOuts, 0);
    EXPECT_EQ(ann.get("/root").status, 200) << "a cancelled code keeps the account";

    prompter.answer(QStringLiteral("Continue"));
    prompter.answer(QStringLiteral("OK"));
    press(QStringLiteral("Delete Account…"));
    // Signing out is the last step of the deletion, so the window must already be closed when this
    // count reaches 1.
    ASSERT_TRUE(runUntil([&] { return signOuts == 1; })) << "the server ends the channel as it deletes the account";
    EXPECT_EQ(prompter.asked().back().informative,
              "We sent a code to " + annMail + ". Entering it deletes your account.");
    EXPECT_FALSE(Controller::current()->window()->isVisible());
    // The old token now gets a 401, the answer accountGone takes as proof of a deleted account.
    EXPECT_EQ(ann.get("/root").status, 401);
}

TEST_F(SettingsAccountTabServer, UnblockingALostBlockFailingAndUnchangedStoreChanges)
{
    anns = model(ann);
    startSyncing(*anns);
    const BlockRecord block = blockOn(anns->engine().block(bob.userId));
    open(*anns);
    ASSERT_EQ(shown(tab().blockedStack()).size(), 1);
    EXPECT_TRUE(shown(tab().blockedStack()).front().endsWith(QStringLiteral("|Unblock")));

    // Kept as pointers: equal lists mean the very same widgets, where comparing texts would also
    // pass for rows drawn anew.
    const std::vector<QWidget*> before = stackRows(tab().blockedStack());
    const QSize size = Controller::current()->window()->size();
    anns->noteStoreChange();
    drainEvents();
    EXPECT_EQ(stackRows(tab().blockedStack()), before) << "the same rows are not drawn again";
    EXPECT_EQ(Controller::current()->window()->size(), size);

    // Offline, the unblock fails on the engine's side, and the queued Done answers the prompt that
    // reports it.
    anns->engine().setOffline(true);
    prompter.answer(QStringLiteral("Done"));
    tab().blockedStack()->findChild<QPushButton*>(block.id)->click();
    ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; }));
    EXPECT_EQ(prompter.asked().back().message, ReportPrompt::failure(std::make_exception_ptr(EngineError::offline())));
    EXPECT_EQ(shown(tab().blockedStack()).size(), 1) << "a failed unblock keeps the row";
    anns->engine().setOffline(false);

    // Deleted directly at the server, so the tab's own unblock then names a block that isn't there
    // any more.
    ASSERT_LT(ann.del("/blocks/" + block.id, block.revision).status, 300);
    tab().blockedStack()->findChild<QPushButton*>(block.id)->click();
    ASSERT_TRUE(runUntil([&] { return shown(tab().blockedStack()) == QStringList{"You haven't blocked anyone."}; }))
        << "a block the server already lost counts as undone";
}

TEST_F(SettingsAccountTabExport, ExportWritesSortedJSONAndShowsTheFile)
{
    anns = model(ann);
    startSyncing(*anns);
    const QString path = folder.filePath(QStringLiteral("Tallyforge Export.json"));

    // An empty choice is how the scripted panel plays a cancelled save.
    panels.save.reset();
    app::exportData(*anns);
    drainEvents();
    EXPECT_FALSE(QFile::exists(path)) << "cancelled";

    panels.save = path;
    app::exportData(*anns);
    // The file is revealed once the export is done, so it can be read after this.
    ASSERT_TRUE(runUntil([&] { return !workspace.revealed.isEmpty(); }));
    EXPECT_EQ(panels.proposedNames.back(), QStringLiteral("Tallyforge Export.json"));
    EXPECT_EQ(workspace.revealed, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\n    \"")) << "pretty";
    const JSONValue parsed = JSONValue::parse(text);
    ASSERT_TRUE(parsed.isObject());
    // Parsing and printing again gives the same bytes, so the file holds exactly what prettyJSON
    // writes.
    EXPECT_EQ(app::prettyJSON(parsed), text);
    QStringList keys;
    for (const auto& [key, value] : *parsed.objectValue()) {
        keys.append(key);
    }
    qsizetype at = 0;
    for (const QString& key : keys) {
        // A line break, four spaces and a quote match a key at the top level; deeper keys are
        // indented further. A key that is missing gives -1 and fails the comparison.
        const qsizetype found = text.indexOf("\n    \"" + key.toUtf8() + "\"");
        EXPECT_GT(found, at) << "keys written in order: " << key.toStdString();
        // Each search result must lie beyond the last one, so two keys written in the wrong order
        // fail at the second.
        at = found;
    }
}

TEST_F(SettingsAccountTabExport, AFailedExportShowsTheAlertAndWritesNothing)
{
    anns = model(ann);
    startSyncing(*anns);
    const QString path = folder.filePath(QStringLiteral("earlier.json"));
    {
        // The inner block closes the file, which puts its content on disk before the export looks
        // at that path.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("{\"earlier\": true}");
    }
    panels.save = path;
    // This failure comes from the server's side, before there is any data to write over the
    // earlier file.
    anns->engine().setOffline(true);
    prompter.answer(QStringLiteral("OK"));
    app::exportData(*anns);
    ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"earlier\": true}")) << "the earlier file stays whole";
    EXPECT_TRUE(workspace.revealed.isEmpty());
    anns->engine().setOffline(false);

    const QString folderPath = folder.filePath(QStringLiteral("taken"));
    // A folder with something in it stands where the file should go. The engine is online again,
    // so this time it is the writing that fails.
    ASSERT_TRUE(QDir().mkpath(folderPath + QStringLiteral("/inside")));
    panels.save = folderPath;
    prompter.answer(QStringLiteral("OK"));
    app::exportData(*anns);
    ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
    EXPECT_TRUE(QDir(folderPath + QStringLiteral("/inside")).exists()) << "what was there stays";
}

TEST_F(SettingsAccountTabServer, TheCalendarIsSubscribedWithItsOwnScheme)
{
    anns = model(ann);
    startSyncing(*anns);
    Controller& c = open(*anns);

    // Cancelled at the question, so no feed address is fetched and nothing is opened.
    prompter.answer(QStringLiteral("Cancel"));
    c.connectionsTab()->subscribeCalendar();
    drainEvents();
    EXPECT_TRUE(workspace.opened.empty()) << "nothing asked of the server";

    prompter.answer(QStringLiteral("Subscribe"));
    c.connectionsTab()->subscribeCalendar();
    ASSERT_TRUE(runUntil([&] { return !workspace.opened.empty(); }));
    const QUrl opened = workspace.opened.back();
    EXPECT_EQ(opened.scheme(), QStringLiteral("webcal"));
    EXPECT_EQ(opened.host(), QUrl(harness.base()).host());
    EXPECT_FALSE(opened.path().isEmpty());

    // The workspace now refuses addresses but still notes them, which is why the count reaches 2
    // below. The tab then shows the address in a second prompt and offers to copy it.
    workspace.takesAddresses = false;
    prompter.answer(QStringLiteral("Subscribe"));
    prompter.answer(QStringLiteral("Copy"));
    c.connectionsTab()->subscribeCalendar();
    ASSERT_TRUE(runUntil([&] { return workspace.opened.size() == 2 && prompter.pending() == 0; }));
    EXPECT_TRUE(prompter.asked().back().informative.endsWith(workspace.opened.back().toString()));
    // The copied text is the same address that was tried, with its webcal scheme.
    EXPECT_EQ(Controller::pasteboard().text(), std::optional<QString>(workspace.opened.back().toString()));
}

// Review pictures (gallery/settings-account in the build folder): a
// guest's Account tab, Ann's with two addresses and a blocked person, and
// the Connections tab, light and dark.
TEST_F(SettingsAccountTab, ReviewPictures)
{
    const Gallery gallery(QStringLiteral("settings-account"));
    anns = model(ann);
    startSyncing(*anns);
    blockOn(anns->engine().block(bob.userId));
    guest = guestModel();
    startSyncing(*guest);
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        kit::ApplicationPalette::show(dark);
        // The window shows one model at a time, so it is opened and signed out once for either of
        // them.
        for (app::AppModel* shownModel : {guest.get(), anns.get()}) {
            Controller& c = open(*shownModel);
            const bool isGuest = shownModel == guest.get();
            if (!isGuest) {
                // Waits for the server's list first; arriving later, it would replace the two
                // addresses drawn for the picture.
                ASSERT_TRUE(runUntil([&] { return shown(tab().emailsStack()).contains("Add Email…"); }));
                tab().drawEmails({{{annMail, true}, {QStringLiteral("ann@home.example"), false}}, 10, false});
            }
            for (int i = 0; i < c.window()->count(); ++i) {
                const QString title = c.window()->title(i);
                if (title == QStringLiteral("Account") || (title == QStringLiteral("Connections") && !isGuest)) {
                    c.window()->setSelectedIndex(i);
                    drainEvents();
                    // Gives names such as "account-guest-light" and "connections-dark", so no
                    // picture overwrites another.
                    const QString name = title.toLower() + (isGuest ? QStringLiteral("-guest-") : QStringLiteral("-")) + look;
                    EXPECT_TRUE(gallery.save(*c.window(), name));
                }
            }
            Controller::signOut();
            drainEvents();
        }
    }
    // The palette belongs to the whole application, so it is put back to light for the tests that
    // follow.
    kit::ApplicationPalette::show(false);
    blockOn(guest->shutdown());
}

TEST(SettingsConnectionsTab, OnlyWebFeedsAreRebuiltForTheCalendar)
{
    struct Case {
        const char* feed;
        std::optional<QString> expected;
    };
    // Both web schemes become webcal while host, port, path and query stay: port 4000 and "?t=1"
    // come through unchanged. Another scheme, or an empty address, gives nothing at all.
    const std::vector<Case> cases = {
        {"https://tf.example/cal/abc.ics?t=1", QStringLiteral("webcal://tf.example/cal/abc.ics?t=1")},
        {"http://127.0.0.1:4000/cal/x", QStringLiteral("webcal://127.0.0.1:4000/cal/x")},
        {"file:///etc/passwd", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> got = app::SettingsConnectionsTab::calendarAddress(QUrl(QString::fromUtf8(c.feed)));
        // Compared as optionals, so no address and an empty address would count as different
        // results.
        EXPECT_EQ(got ? std::optional<QString>(got->toString()) : std::nullopt, c.expected) << c.feed;
    }
}

} // namespace
} // namespace tf::testing
