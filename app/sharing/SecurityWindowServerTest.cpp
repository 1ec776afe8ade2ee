// The devices and security window against the stand-in server on
// 127.0.0.1: Bob signed in on a desk computer (this program) and a phone.
#include "app/sharing/SecurityWindowController.h"

#include "core/model/values/ShortTimestamp.h"
#include "core/net/SocketTransport.h"
#include "kit/desktop/SystemFonts.h"
#include "testing/app/SecurityFixture.h"

#include <QElapsedTimer>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SecurityWindowController;

// Members are built in the order they are declared, so Bob is signed in on both devices, the desk
// first, before a test body runs. The window under test belongs to the desk's model.
class SecurityWindowServer : public SecurityFixture {
protected:
    // The name holds markup characters on purpose: a label or tooltip that took it for rich text
    // would drop the tags, and the comparisons with the plain name would fail.
    st::SyncTestClient& desk = signIn(QStringLiteral("Desk <b>&</b> Co"));
    st::SyncTestClient& phone = signIn(QStringLiteral("Phone"));
    app::AppModel& here = model(desk);

    // Expects exactly two devices, so it suits a test only before it signs in a third.
    SecurityWindowController& open()
    {
        SecurityWindowController& c = SecurityWindowController::show(here);
        loaded(c);
        return c;
    }
    // Waits for the rows to come to `devices` rows.
    void loaded(SecurityWindowController& c, std::size_t devices = 2)
    {
        // Only the number of rows is waited for, so a reload that leaves the count unchanged can't
        // be told from none. A failed assertion ends this helper, not the test that called it.
        ASSERT_TRUE(runUntil([&] { return rowTexts(c.devicesStack()).size() == devices; }));
        drainEvents();
    }
    // Long enough for a reload that should not happen to show.
    static void settleFor200ms()
    {
        // The loop keeps handling events instead of sleeping, because a blocked thread would also
        // hold back the very reload the caller wants to rule out.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static QString deviceLine(const Device& d)
    {
        // Uses the same formatter as the expected event times, so the tests check which time is
        // shown, not how it is worded. A device without a last use gives the formatter an empty
        // string.
        return QStringLiteral("last used ") + shortTimestamp(d.lastUsedAt.value_or(QString()));
    }
};

TEST_F(SecurityWindowServer, ListsTheDevicesAndEventsInTheServersOrder)
{
    SecurityWindowController& c = open();
    QWidget* window = c.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Devices & Security");
    EXPECT_EQ(window->size(), QSize(520, 520));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);

    // What the rows must say is built from the server's own answer, so the comparison covers the
    // order as well as the texts.
    const std::vector<Device> devices = serverDevices(here);
    ASSERT_EQ(devices.size(), 2u);
    std::vector<QStringList> expected;
    for (const Device& d : devices)
        expected.push_back({d.name, deviceLine(d), "Sign Out…"});
    EXPECT_EQ(rowTexts(c.devicesStack()), expected);

    const std::vector<QPushButton*> buttons = signOutButtons(c.devicesStack());
    ASSERT_EQ(buttons.size(), 2u);
    // The button at position i must carry the ID of device i; a mix-up here would sign out the
    // wrong device.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(SecurityWindowController::deviceID(buttons[i]), devices[i].id);
        // Compares what a reader would see. Qt draws a tooltip as rich text when it looks like
        // markup, so the desk's raw name would lose its bold tags, while an escaped one comes back
        // whole.
        QTextDocument tip;
        tip.setHtml(buttons[i]->toolTip());
        EXPECT_EQ(Qt::mightBeRichText(buttons[i]->toolTip()) ? tip.toPlainText() : buttons[i]->toolTip(), devices[i].name);
    }

    std::vector<QStringList> events;
    for (const SecurityEvent& e : serverEvents(here))
        events.push_back({shortTimestamp(e.createdAt), e.text});
    // Without this, two empty lists would match and prove nothing.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(rowTexts(c.eventsStack()), events);
    EXPECT_TRUE(c.status()->text().isEmpty());
    // A QLabel guesses the format from its text by default, so each label has to be set to plain
    // text to show names as typed.
    for (QLabel* label : window->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

TEST_F(SecurityWindowServer, OpeningAgainShowsTheSameWindowAndReloads)
{
    SecurityWindowController& first = open();
    QWidget* window = first.window();
    // Closing must destroy neither the controller nor its window, as both are compared with what
    // the next show() gives.
    window->close();
    signIn(QStringLiteral("Tablet"));
    SecurityWindowController& again = SecurityWindowController::show(here);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.window(), window);
    EXPECT_TRUE(window->isVisible());
    // The old contents had two rows, so reaching three takes a fresh load.
    loaded(again, 3);
    EXPECT_EQ(rowTexts(again.devicesStack()).front().front().toStdString(), "Tablet");
}

TEST_F(SecurityWindowServer, AStoreChangeReloadsOnlyWhileTheWindowShows)
{
    SecurityWindowController& c = open();
    c.window()->hide();
    // The server now knows three devices while the hidden window still lists two, so a reload
    // would show in the row count.
    signIn(QStringLiteral("Tablet"));
    here.noteStoreChange();
    settleFor200ms();
    EXPECT_EQ(rowTexts(c.devicesStack()).size(), 2u) << "hidden, nothing loads";

    c.window()->show();
    here.noteStoreChange();
    // Passes only once the list has been fetched again after the window was hidden.
    loaded(c, 3);
}

TEST_F(SecurityWindowServer, AnUnreachableServerLeavesTheListsAndSaysSoBelowThem)
{
    SecurityWindowController& c = open();
    // Both lists are kept as they were while the server still answered, to compare after the
    // failed reload.
    const std::vector<QStringList> before = rowTexts(c.devicesStack());
    const std::vector<QStringList> events = rowTexts(c.eventsStack());
    harness.stop();
    // Runs the reload to its end, so the status is already settled when the next line reads it.
    blockOn(c.reload());
    EXPECT_EQ(c.status()->text().toStdString(), "Needs a connection to the server.");
    EXPECT_EQ(rowTexts(c.devicesStack()), before);
    EXPECT_EQ(rowTexts(c.eventsStack()), events);

    harness.startAgain();
    blockOn(c.reload());
    // A reload that succeeds has to take the earlier message away again.
    EXPECT_TRUE(c.status()->text().isEmpty());
}

TEST_F(SecurityWindowServer, CancelSendsNothingAndSignOutEndsTheOtherDevice)
{
    // The phone gets a running model of its own, so the test can watch its connection stay up
    // after Cancel and drop after Sign Out.
    app::AppModel& other = model(phone);
    blockOn(other.startSync());
    ASSERT_TRUE(runUntil([&] { return other.transport().isConnected(); }));

    SecurityWindowController& c = open();
    // Found by name rather than position, since the order of the rows is the server's.
    QPushButton* phoneButton = nullptr;
    for (QPushButton* b : signOutButtons(c.devicesStack())) {
        if (SecurityWindowController::deviceName(b) == QStringLiteral("Phone"))
            phoneButton = b;
    }
    ASSERT_TRUE(phoneButton);
    // A reload would word the row afresh.
    auto* phoneTime = qobject_cast<QLabel*>(phoneButton->parentWidget()->layout()->itemAt(1)->widget());
    ASSERT_TRUE(phoneTime);
    // Marks the row's second item, the time label, with a text no reload would produce. If it is
    // still there after Cancel, the row was left alone.
    phoneTime->setText(QStringLiteral("not reloaded"));
    // The answer is set before the click, because the click is what raises the prompt.
    prompter.answer("Cancel");
    phoneButton->click();
    settleFor200ms();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].message.toStdString(), "Sign out “Phone”?");
    EXPECT_EQ(prompter.asked()[0].informative.toStdString(), "That device stops syncing right away and has to sign in again.");
    EXPECT_EQ(prompter.asked()[0].buttons, QStringList({"Sign Out", "Cancel"}));
    EXPECT_EQ(serverDevices(here).size(), 2u);
    EXPECT_TRUE(other.transport().isConnected());
    EXPECT_EQ(phoneTime->text().toStdString(), "not reloaded");

    prompter.answer("Sign Out");
    phoneButton->click();
    loaded(c, 1);
    EXPECT_EQ(rowTexts(c.devicesStack()).front().front(), QStringLiteral("Desk <b>&</b> Co"));
    // The phone's connection ends separately from the desk's reload, so one row in the list
    // doesn't yet mean that the phone is cut off.
    ASSERT_TRUE(runUntil([&] { return !other.transport().isConnected(); }));
    EXPECT_EQ(serverDevices(here).size(), 1u);
    // The newest event is the first row, and its text comes last in the row, after the time.
    EXPECT_EQ(rowTexts(c.eventsStack()).front().back().toStdString(), "Signed out Phone");
}

TEST_F(SecurityWindowServer, GetsACodeThatSignsInAnotherDevice)
{
    SecurityWindowController& c = open();
    c.codeButton()->click();
    // The code comes from the server after the click, so the label stays empty for a while.
    ASSERT_TRUE(runUntil([&] { return !c.codeLabel()->text().isEmpty(); }));
    const QString code = c.codeLabel()->text();
    EXPECT_EQ(code.size(), 6) << code.toStdString();
    // Uses the code as a third device would, straight against the sign-in endpoint. Status 200
    // shows that the server accepts what the label displays.
    const st::HttpResult verified = harness.post(QStringLiteral("/api/sign_in/verify"),
        JSONValue::object({{QStringLiteral("email"), "bob@example.org"}, {QStringLiteral("code"), code},
            {QStringLiteral("device"), "Laptop"}}));
    EXPECT_EQ(verified.status, 200) << verified.raw.toStdString();
    EXPECT_TRUE(c.codeLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    const QFont digits = kit::SystemFonts::mono(15, QFont::DemiBold);
    EXPECT_EQ(c.codeLabel()->font().family(), digits.family());
    EXPECT_EQ(c.codeLabel()->font().pixelSize(), 15);
    EXPECT_EQ(c.codeLabel()->font().weight(), QFont::DemiBold);
}

TEST_F(SecurityWindowServer, DropAndAnotherWindowModelRebuildTheWindow)
{
    SecurityWindowController& first = open();
    // The reference dangles once the controller is destroyed, so from then on only this pointer,
    // which turns null by itself, may be asked.
    QPointer<SecurityWindowController> firstAlive(&first);
    // Stands for a code Bob was given; it must not turn up in the window made for Cal.
    first.codeLabel()->setText(QStringLiteral("123456"));

    st::SyncTestClient& cal = signIn(QStringLiteral("Cal's desk"), QStringLiteral("cal@example.org"));
    app::AppModel& calModel = model(cal, QStringLiteral("cal@example.org"));
    SecurityWindowController& second = SecurityWindowController::show(calModel);
    EXPECT_FALSE(firstAlive);
    EXPECT_EQ(second.model(), &calModel);
    EXPECT_TRUE(second.codeLabel()->text().isEmpty());
    // Cal has signed in on one device only, so one row is the full list.
    loaded(second, 1);
    bool explains = false;
    for (QLabel* label : second.window()->findChildren<QLabel*>())
        explains = explains || label->text().contains(QStringLiteral("sign in with cal@example.org and enter the code"));
    EXPECT_TRUE(explains);

    QPointer<SecurityWindowController> secondAlive(&second);
    SecurityWindowController::drop();
    // Checked without running the event loop in between, so the controller has to be gone when
    // drop() returns.
    EXPECT_FALSE(secondAlive);
    EXPECT_EQ(SecurityWindowController::current(), nullptr);
}

} // namespace
} // namespace tf::testing
