/*
 * Checks ServicesProvider directly, then through ApplicationBusService on a private session bus.
 * The first fixture signs in and out by flipping one flag and sets what the front program shows
 * through the fake capture system. The second derives from it, so calls over the bus reach the
 * same services object and leave their toasts and alerts where the direct calls do. The
 * table-driven tests run all their cases on one fixture, so each case first clears or counts what
 * the ones before left behind.
 */
#include "app/capture/ServicesProvider.h"

#include "app/capture/ApplicationBusService.h"
#include "testing/ToolRequired.h"
#include "testing/capture/FakeCaptureSystem.h"
#include "testing/capture/QuickCaptureFixture.h"
#include "testing/desktop/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::ServicesProvider;

class ServicesProviderTest : public QuickCaptureFixture {
protected:
    FakeCaptureSystem capture;
    bool signedIn = true;
    // The lambda reads signedIn at each call, so a test can sign in or out midway. Being declared
    // last, services is destroyed before the capture system it points to.
    ServicesProvider services{{[this] { return signedIn ? model.get() : nullptr; }, &capture}};
};

TEST_F(ServicesProviderTest, ThePasteboardDecidesWhatIsAdded)
{
    // An empty toast expects that none appears; an unset text leaves text/plain off the
    // pasteboard.
    struct Case {
        const char* name;
        QList<QUrl> urls;
        std::optional<QString> text;
        bool signedIn;
        std::optional<QString> answer;
        QString toast;
    };
    const std::vector<Case> cases{
        {"a web address as URL and the same text", {QUrl(QStringLiteral("https://example.com/x"))},
            QStringLiteral("https://example.com/x"), true, std::nullopt,
            QStringLiteral("Added “example.com/x” to your Inbox")},
        {"plain text only", {}, QStringLiteral("Call the plumber\nabout the sink"), true, std::nullopt,
            QStringLiteral("Added “Call the plumber” to your Inbox")},
        {"markup stays text", {}, QStringLiteral("<b>bold</b> & plain"), true, std::nullopt,
            QStringLiteral("Added “<b>bold</b> & plain” to your Inbox")},
        {"a file address alone", {QUrl(QStringLiteral("file:///etc/passwd"))}, std::nullopt, true,
            ServicesProvider::nothingToAdd(), QString()},
        {"an address without scheme is skipped", {QUrl(QStringLiteral("example.com/y"))}, std::nullopt, true,
            ServicesProvider::nothingToAdd(), QString()},
        {"empty", {}, std::nullopt, true, ServicesProvider::nothingToAdd(), QString()},
        {"text while nobody is signed in", {}, QStringLiteral("later"), false, ServicesProvider::signInFirst(),
            QString()},
        {"empty while nobody is signed in: judged first", {}, std::nullopt, false, ServicesProvider::nothingToAdd(),
            QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen->toasts.clear();
        signedIn = c.signedIn;
        QMimeData pasteboard;
        // Each format is set only when the case has it, so a missing one is really absent and not
        // present but empty.
        if (!c.urls.isEmpty())
            pasteboard.setUrls(c.urls);
        if (c.text)
            pasteboard.setText(*c.text);
        EXPECT_EQ(services.addFromPasteboard(pasteboard), c.answer);
        if (c.toast.isEmpty())
            EXPECT_TRUE(seen->toasts.empty());
        else
            EXPECT_EQ(seen->toasts, std::vector<QString>{c.toast});
    }
}

TEST_F(ServicesProviderTest, CaptureAddsWhatIsFoundOrOpensTheEmptyCard)
{
    // A selection is ready, so the refusal can only come from the missing model.
    signedIn = false;
    capture.front = FakeCaptureSystem::application(QStringLiteral("org.example.Editor"));
    capture.selection = QStringLiteral("Selected words");
    EXPECT_EQ(services.captureFromFrontmost(), ServicesProvider::signInFirst());
    EXPECT_TRUE(seen->toasts.empty());

    signedIn = true;
    EXPECT_EQ(services.captureFromFrontmost(), std::nullopt);
    EXPECT_EQ(seen->toasts, std::vector<QString>{QStringLiteral("Added “Selected words” to your Inbox")});
    EXPECT_EQ(app::QuickCapturePanel::current(), nullptr);

    // The same front program without a selection gives no item: the answer is still none, but a
    // card with an empty field opens.
    capture.selection.reset();
    EXPECT_EQ(services.captureFromFrontmost(), std::nullopt);
    ASSERT_NE(app::QuickCapturePanel::current(), nullptr);
    EXPECT_EQ(app::QuickCapturePanel::current()->field()->text(), QString());
    // Still the one toast of the capture above; opening the card added nothing.
    EXPECT_EQ(seen->toasts.size(), 1u);
}

// Installs the service on one connection and calls it from a second one in the same process, so
// that requests, replies and errors take the real way over D-Bus.
class ApplicationBusTest : public ServicesProviderTest {
protected:
    PrivateSessionBus bus;
    // What the service gets as the selection when add-text comes without a parameter; read at call
    // time, so a test may set it after SetUp.
    QString primary;
    int reopened = 0;
    QStringList opened;
    std::unique_ptr<app::ApplicationBusService> service;
    // Stays empty when SetUp ends early, which tells TearDown whether there is a connection to
    // drop.
    std::optional<QDBusConnection> caller;

    void SetUp() override
    {
        if (bus.address().isEmpty()) {
            TF_SKIP_WITHOUT_TOOL("dbus-daemon");
        }
        app::ApplicationBusService::Setup setup;
        setup.services = &services;
        setup.primarySelection = [this] { return primary; };
        setup.reopen = [this] { ++reopened; };
        setup.open = [this](const QStringList& uris) { opened = uris; };
        setup.prompter = &prompter;
        service = std::make_unique<app::ApplicationBusService>(setup);
        // A fatal failure here keeps the test body from running, where each call would wait for a
        // service that is not there.
        ASSERT_TRUE(service->install(bus.connect(QStringLiteral("program"))));
        caller = bus.connect(QStringLiteral("caller"));
    }
    void TearDown() override
    {
        // The service goes while the connection it was installed on is still open.
        service.reset();
        if (caller)
            QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    }

    QDBusMessage call(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(app::ApplicationBusService::serviceName,
            app::ApplicationBusService::objectPath, QStringLiteral("org.freedesktop.Application"), method);
        message.setArguments(arguments);
        // Caller and service share this thread, so a blocking call would hold up the event loop
        // that has to produce the reply. The call is sent asynchronously and the loop runs until
        // it finishes; after 10000 ms without a reply it finishes with an error.
        QDBusPendingCall pending = caller->asyncCall(message, 10000);
        EXPECT_TRUE(runUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }
    // The parameters are nested as the second of three arguments, so "no parameter" is an empty
    // list and not a shorter message.
    QDBusMessage action(const QString& name, const QVariantList& parameter)
    {
        return call(QStringLiteral("ActivateAction"), {name, QVariant::fromValue(parameter), QVariantMap()});
    }
    // A D-Bus variant carries its type along, which is how the number 42 can arrive where a text
    // is expected.
    static QVariant boxed(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }
};

TEST_F(ApplicationBusTest, ActionsAddOrRefuseOverTheBus)
{
    // An empty error expects a normal reply; an empty alert or toast expects that none appears.
    struct Case {
        const char* name;
        QString action;
        QVariantList parameter;
        QString error;
        QString alert;
        QString toast;
    };
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    // Malformed requests (a wrong type, two parameters, an unknown name) get InvalidArgs and no
    // alert. A blank text is well formed, so it is refused with the service's own error and the
    // user is alerted too.
    const std::vector<Case> cases{
        {"a text", QStringLiteral("add-text"), {boxed(QStringLiteral("Buy milk"))}, QString(), QString(),
            QStringLiteral("Added “Buy milk” to your Inbox")},
        {"a lone web address", QStringLiteral("add-text"), {boxed(QStringLiteral("https://example.com/page"))},
            QString(), QString(), QStringLiteral("Added “example.com/page” to your Inbox")},
        {"no parameter reads the selection", QStringLiteral("add-text"), {}, QString(), QString(),
            QStringLiteral("Added “From the selection” to your Inbox")},
        {"a blank text", QStringLiteral("add-text"), {boxed(QStringLiteral("  \n"))},
            app::ApplicationBusService::refusedError, ServicesProvider::nothingToAdd(), QString()},
        {"a number", QStringLiteral("add-text"), {boxed(42)}, invalid, QString(), QString()},
        {"two texts", QStringLiteral("add-text"), {boxed(QStringLiteral("a")), boxed(QStringLiteral("b"))}, invalid,
            QString(), QString()},
        {"capture with a parameter", QStringLiteral("capture"), {boxed(QStringLiteral("x"))}, invalid, QString(),
            QString()},
        {"an unknown action", QStringLiteral("add-todo-everywhere"), {}, invalid, QString(), QString()},
    };
    primary = QStringLiteral("From the selection");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen->toasts.clear();
        // The prompter's list grows over the whole table, so a new alert is measured against this
        // count and not against zero.
        const std::size_t alertsBefore = prompter.asked().size();
        // Given before the call, because the alert may come up while call() is running the event
        // loop.
        if (!c.alert.isEmpty())
            prompter.answer(QStringLiteral("OK"));
        const QDBusMessage reply = action(c.action, c.parameter);
        if (c.error.isEmpty()) {
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        } else {
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            EXPECT_EQ(reply.errorName(), c.error);
        }
        if (!c.alert.isEmpty()) {
            EXPECT_EQ(reply.errorMessage(), c.alert);
            // The error reply does not wait for the alert, so the loop runs on until the list has
            // grown by one.
            ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == alertsBefore + 1; }));
            EXPECT_EQ(prompter.asked().back().message, c.alert);
        } else {
            // There is no event to wait for when no alert is expected; running what is pending
            // gives a wrong one the chance to show up in the count.
            drainEvents();
            EXPECT_EQ(prompter.asked().size(), alertsBefore);
        }
        if (c.toast.isEmpty())
            EXPECT_TRUE(seen->toasts.empty());
        else
            EXPECT_EQ(seen->toasts, std::vector<QString>{c.toast});
    }
}

TEST_F(ApplicationBusTest, CaptureOfNothingOpensTheEmptyCardAndActivationReopens)
{
    // The fake system has no front program or selection set here, so the capture finds no item,
    // and the caller still gets a normal reply.
    EXPECT_EQ(action(QStringLiteral("capture"), {}).type(), QDBusMessage::ReplyMessage);
    ASSERT_NE(app::QuickCapturePanel::current(), nullptr);
    EXPECT_FALSE(app::QuickCapturePanel::current()->item());

    EXPECT_EQ(call(QStringLiteral("Activate"), {QVariantMap()}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(call(QStringLiteral("Open"), {QStringList{QStringLiteral("tallyforge://list/1")}, QVariantMap()}).type(),
        QDBusMessage::ReplyMessage);
    EXPECT_EQ(opened, QStringList{QStringLiteral("tallyforge://list/1")});
}

TEST_F(ApplicationBusTest, NobodySignedInIsToldSo)
{
    signedIn = false;
    prompter.answer(QStringLiteral("OK"));
    const QDBusMessage reply = action(QStringLiteral("add-text"), {boxed(QStringLiteral("later"))});
    // The refusal goes two ways: to the caller as an error with the sentence as its message, and
    // to the user as an alert.
    EXPECT_EQ(reply.errorName(), app::ApplicationBusService::refusedError);
    EXPECT_EQ(reply.errorMessage(), ServicesProvider::signInFirst());
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
}

} // namespace
} // namespace tf::testing
