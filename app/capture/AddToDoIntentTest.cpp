/*
 * Follows an outside request to add a to-do through its stages. The first tests call perform() on
 * a model over a temporary store and compare the reply, the stored task and the selection. The
 * next ones encode an intent to a single line, send it over a SingleInstance socket and decode it
 * again, including the longest text that fits. The last one calls the action over a private
 * session bus and waits until the to-do has reached the server.
 */
#include "app/capture/AddToDoIntent.h"

#include "app/capture/AddToDoStart.h"
#include "app/capture/ApplicationBusService.h"
#include "app/shell/Selection.h"
#include "core/model/records/TaskRecord.h"
#include "testing/ToolRequired.h"
#include "testing/app/OwnServerFixture.h"
#include "testing/desktop/PrivateSessionBus.h"
#include "platform/process/SingleInstance.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::AddToDoIntent;

// One list to be stored; the inbox is marked by the flag, not by its title.
struct ListAt {
    QString id;
    QString title;
    bool inbox = false;
};

// The intent over a temporary store whose lists stand in the sidebar in
// the order given.
class AddToDoIntentTest : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model;

    // Starts a model in the given home and stores the lists with the user's memberships in one
    // write. The positions come out as "a0", "a1", "a2" in the order given; as text they keep that
    // order for up to ten lists, since "a10" would sort before "a2".
    void open(const std::vector<ListAt>& lists, const QString& home)
    {
        useHome(home);
        model = primary();
        model->store().write([&](sql::Handle& h) {
            int place = 0;
            for (const ListAt& at : lists) {
                ListRecord list = makeList(at.id);
                list.title = at.title;
                list.isInbox = at.inbox;
                MembershipRecord membership = makeMembership(QStringLiteral("m-") + at.id, account.userID, at.id);
                membership.sidebarPosition = QStringLiteral("a") + QString::number(place++);
                RowCoding::insert(h, list);
                RowCoding::insert(h, membership);
            }
        });
    }
    std::vector<TaskRecord> tasks() const { return model->store().fetchAll<TaskRecord>(); }
    void TearDown() override
    {
        // Null when a test opened no model or has already shut its own down.
        if (model) {
            blockOn(model->shutdown());
        }
    }
};

TEST_F(AddToDoIntentTest, TheListIsFoundByNameWhateverItsCaseElseTheInboxElseTheSelection)
{
    // The title is deliberately not the plain word, so the fallback has to go by the inbox flag.
    const ListAt inbox{QStringLiteral("inbox"), QStringLiteral("Inbox of Ann"), true};
    const ListAt groceries{QStringLiteral("groceries"), QStringLiteral("Groceries")};
    const ListAt work{QStringLiteral("work"), QStringLiteral("Work")};
    struct Case {
        const char* name;
        std::vector<ListAt> lists;
        QString text;
        std::optional<QString> list;
        bool smartDates;
        QString reply;
        // Where the to-do goes; empty: nothing is added.
        QString listID;
        QString storedTitle;
        bool due;
    };
    // The twin titles are stored as inbox, "b" with "HOME", then "a" with "Home". The name "home"
    // matches both, and "b" must win by its place although "a" comes first by id. With smart dates
    // off, the stored title keeps "tomorrow" while the reply still leaves it out.
    const std::vector<Case> cases{
        {"blanks and line breaks", {inbox}, QStringLiteral(" \n\t\r\n "), std::nullopt, true,
            QStringLiteral("Nothing to add."), {}, {}, false},
        {"a name in lower case", {inbox, groceries}, QStringLiteral("  Milk\n"), QStringLiteral("groceries"), true,
            QStringLiteral("Added “Milk”."), groceries.id, QStringLiteral("Milk"), false},
        {"twin titles: the earlier one", {inbox, {QStringLiteral("b"), QStringLiteral("HOME")},
            {QStringLiteral("a"), QStringLiteral("Home")}}, QStringLiteral("Paint"), QStringLiteral("home"), true,
            QStringLiteral("Added “Paint”."), QStringLiteral("b"), QStringLiteral("Paint"), false},
        {"a name with a blank around it", {inbox, groceries}, QStringLiteral("Milk"), QStringLiteral(" Groceries"),
            true, QStringLiteral("Added “Milk”."), inbox.id, QStringLiteral("Milk"), false},
        {"an empty name", {groceries, inbox}, QStringLiteral("Milk"), QString(), true, QStringLiteral("Added “Milk”."),
            inbox.id, QStringLiteral("Milk"), false},
        {"a date word", {inbox}, QStringLiteral("Call Ann tomorrow"), std::nullopt, true,
            QStringLiteral("Added “Call Ann”."), inbox.id, QStringLiteral("Call Ann"), true},
        {"a date word with smart dates off", {inbox}, QStringLiteral("Call Ann tomorrow"), std::nullopt, false,
            QStringLiteral("Added “Call Ann”."), inbox.id, QStringLiteral("Call Ann tomorrow"), false},
        {"markup stays text", {inbox}, QStringLiteral("<b>Buy</b> &amp; milk"), std::nullopt, true,
            QStringLiteral("Added “<b>Buy</b> &amp; milk”."), inbox.id, QStringLiteral("<b>Buy</b> &amp; milk"), false},
        {"no inbox and no match: the selection's list", {work, groceries}, QStringLiteral("Plan"),
            QStringLiteral("Garden"), true, QStringLiteral("Added “Plan”."), work.id, QStringLiteral("Plan"), false},
    };
    int home = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A home of its own for every case means the store starts without tasks, which the counts
        // of zero and one below rely on.
        open(c.lists, QStringLiteral("home-") + QString::number(home++));
        if (!c.smartDates) {
            model->engine().settings().setSetting(QStringLiteral("smart_dates"), QStringLiteral("false"));
        }
        // Ends on the last list, so an expected change of selection can be seen. For " Groceries"
        // with the blank, Groceries is selected beforehand, and the to-do lands in the inbox only
        // if perform() moves the selection.
        model->setSelection(app::Selection::list(c.lists.front().id));
        model->setSelection(app::Selection::list(c.lists.back().id));
        // The row without an inbox or a match expects the selection to be kept, so Work is
        // selected again in place of Groceries.
        if (c.listID == work.id) {
            model->setSelection(app::Selection::list(work.id));
        }
        EXPECT_EQ(AddToDoIntent(c.text, c.list).perform(model.get()), c.reply);
        if (c.listID.isEmpty()) {
            // Gives a to-do added by mistake the chance to arrive before the store is found empty.
            drainEvents();
            EXPECT_TRUE(tasks().empty());
        } else {
            ASSERT_TRUE(runUntil([&] { return tasks().size() == 1; }));
            EXPECT_EQ(tasks()[0].listID, c.listID);
            EXPECT_EQ(tasks()[0].title, c.storedTitle);
            EXPECT_EQ(tasks()[0].dueDate.has_value(), c.due);
            // The chosen list stays selected after the to-do is added.
            EXPECT_EQ(model->selection(), app::Selection::list(c.listID));
        }
        // The model is shut down before it is destroyed, and the reset leaves TearDown nothing to
        // repeat.
        blockOn(model->shutdown());
        model.reset();
    }
}

TEST_F(AddToDoIntentTest, NobodySignedInIsToldToSignInFirst)
{
    EXPECT_EQ(AddToDoIntent(QStringLiteral("Milk"), std::nullopt).perform(nullptr),
              QStringLiteral("Sign in to Tallyforge first."));
    // Both reasons to refuse apply here, and the blank text is the one reported.
    EXPECT_EQ(AddToDoIntent(QStringLiteral("\n"), std::nullopt).perform(nullptr), QStringLiteral("Nothing to add."));
}

TEST(AddToDoStart, TheCommandLineGoesOverTheChannelAsOnePrintableLine)
{
    const QString program = QStringLiteral("tallyforge");
    // An absent text means that no intent is expected at all. An empty --text still names one,
    // whose text is empty, whereas a missing --text or another action names none. The blanks in "
    // Home " must survive, since perform() compares the name untrimmed.
    struct Case {
        QStringList arguments;
        std::optional<QString> text;
        std::optional<QString> list;
    } const cases[] = {
        {{program, "--action", "add-todo", "--text", "Call Ann: tomorrow\nat 5 😀"}, QStringLiteral("Call Ann: tomorrow\nat 5 😀"), std::nullopt},
        {{program, "--action=add-todo", "--list", " Home ", "--text=Paint"}, QStringLiteral("Paint"), QStringLiteral(" Home ")},
        {{program, "--action", "add-todo", "--text", ""}, QString(), std::nullopt},
        {{program, "--action", "add-todo"}, std::nullopt, std::nullopt},
        {{program, "--action", "add-text", "--text", "Milk"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<AddToDoIntent> named = app::AddToDoStart::named(c.arguments);
        ASSERT_EQ(named.has_value(), c.text.has_value()) << c.arguments.join(' ').toStdString();
        if (!named) {
            continue;
        }
        const QByteArray line = app::AddToDoStart::encode(*named);
        // A line feed ends a message on the channel, so the one inside "Call Ann: tomorrow\nat 5"
        // may not appear raw. The range also shuts out the bytes of the emoji, which lie above
        // 0x7f in UTF-8.
        for (const char byte : line) {
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f);
        }
        const std::optional<AddToDoIntent> decoded = app::AddToDoStart::decode(line);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->text(), *c.text);
        EXPECT_EQ(decoded->list(), c.list);
    }
    // In turn: a payload outside the Base64 alphabet, a number as the text, an array as the list,
    // and a message of another kind. Decoding must answer with nothing instead of a partly filled
    // intent.
    for (const QByteArray& other : {QByteArray("add-todo !!"), QByteArray("add-todo ") + QByteArray("{\"text\":3}").toBase64(),
             QByteArray("add-todo ") + QByteArray("{\"text\":\"a\",\"list\":[1]}").toBase64(), QByteArray("reopen")}) {
        EXPECT_FALSE(app::AddToDoStart::decode(other)) << other.toStdString();
    }
}

// The messages a listening program heard for `line`, written by a later
// start; the event loop runs meanwhile.
QList<QByteArray> heardOver(SingleInstance& running, const QString& address, const QByteArray& line)
{
    QList<QByteArray> heard;
    // Captures the local list by reference, so the connection has to be cut before this function
    // returns.
    QObject::connect(&running, &SingleInstance::received, [&](const QByteArray& m) { heard << m; });
    QEventLoop loop;
    QLocalSocket socket;
    // The loop ends at the first answer from the program, at a closed connection or after ten
    // seconds, so a silent program cannot hang the test.
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    // Connected before connectToServer(), because a local socket may report its connection from
    // within that call.
    QObject::connect(&socket, &QLocalSocket::connected, [&] { socket.write(line + '\n'); });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    socket.connectToServer(address);
    loop.exec();
    QObject::disconnect(&running, &SingleInstance::received, nullptr, nullptr);
    return heard;
}

// Tells whether encode() accepts the text without a list name. A refusal arrives as a TfError; the
// encoded line itself is not needed.
bool fits(const QString& text)
{
    try {
        static_cast<void>(app::AddToDoStart::encode(AddToDoIntent(text, std::nullopt)));
        return true;
    } catch (const TfError&) {
        return false;
    }
}

TEST(AddToDoStart, ATextTooLongForTheChannelIsRefusedBeforeItIsSent)
{
    // The longest text of one letter that still goes over.
    qsizetype longest = 0;
    // Closes in on the limit with halving steps, which works because a shorter run of the same
    // letter fits whenever a longer one does. With a start of 8 and a limit of 5, step 8 fails,
    // step 4 reaches 4, step 2 fails at 6 and step 1 reaches 5, where 6 is refused.
    for (qsizetype step = SingleInstance::maxMessage; step > 0; step /= 2) {
        while (fits(QString(longest + step, QLatin1Char('a')))) {
            longest += step;
        }
    }
    // Guards the measurement too: had nothing been accepted, the search would end at 0 and the
    // cases below would mean little.
    ASSERT_GT(longest, 40000) << "a long note still fits";
    QTemporaryDir dir;
    const QString address = dir.filePath(QStringLiteral("tallyforge.socket"));
    SingleInstance running(address);
    running.listen();
    // The limit was found by asking the encoder alone; sending that very line through a listening
    // socket shows that the receiving side agrees.
    const QByteArray line = app::AddToDoStart::encode(AddToDoIntent(QString(longest, QLatin1Char('a')), std::nullopt));
    const QList<QByteArray> heard = heardOver(running, address, line);
    ASSERT_EQ(heard.size(), 1) << "the longest line the start sends is one the program takes";
    EXPECT_EQ(app::AddToDoStart::decode(heard[0])->text().size(), longest);

    struct Case {
        const char* name;
        QString text;
        std::optional<QString> list;
    };
    const QString tooLong = QStringLiteral("The to-do's text is too long to add from the command line.");
    // All lie just past the limit. JSON writes a line break as two characters, so at a limit of
    // 50000 the 25001 breaks would take 50002. In the last row the text is 10 letters short of the
    // limit, but the list's name adds 15.
    const std::vector<Case> cases = {
        {"one letter more", QString(longest + 1, QLatin1Char('a')), std::nullopt},
        {"line breaks count as written", QString(longest / 2 + 1, QLatin1Char('\n')), std::nullopt},
        {"the list's name counts too", QString(longest - 10, QLatin1Char('a')), QStringLiteral("Home and garden")},
    };
    for (const Case& c : cases) {
        try {
            static_cast<void>(app::AddToDoStart::encode(AddToDoIntent(c.text, c.list)));
            // Reached when encode() did not throw, which is the failure this loop looks for.
            ADD_FAILURE() << c.name << ": handed over";
        } catch (const TfError& refused) {
            EXPECT_EQ(refused.message(), tooLong) << c.name;
        }
    }
}

// Ann's running program on the stand-in server, its "add-todo" action on a
// private session bus.
class AddToDoOverTheBus : public OwnServerFixture {
protected:
    PrivateSessionBus bus;
    std::unique_ptr<app::ApplicationBusService> service;
    std::optional<QDBusConnection> caller;
    QStringList replies;

    void SetUp() override
    {
        // An empty address means that no private bus is running, and the test is skipped before
        // the server is started.
        if (bus.address().isEmpty()) {
            TF_SKIP_WITHOUT_TOOL("dbus-daemon");
        }
        start();
        blockOn(model->startSync());
        // Waits for the first sync to settle, so the to-do is added to a model that already holds
        // the server's data.
        ASSERT_TRUE(runUntil([&] { return model->syncStatus().kind() == SyncStatus::Kind::idle; }));
        app::ApplicationBusService::Setup setup;
        // Keeps the replies, so a test can tell whether the service called the action at all.
        setup.addToDo = [this](const AddToDoIntent& intent) { replies << intent.perform(model.get()); };
        service = std::make_unique<app::ApplicationBusService>(setup);
        ASSERT_TRUE(service->install(bus.connect(QStringLiteral("program"))));
        caller = bus.connect(QStringLiteral("caller"));
    }
    // Also runs after a skipped SetUp, when there may be no caller. The service goes while its bus
    // connection still stands, and before the base class, because its callback uses the model.
    void TearDown() override
    {
        service.reset();
        if (caller) {
            QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        OwnServerFixture::TearDown();
    }
    // Calls ActivateAction with the action's name, the parameters and an empty map of platform
    // data. The service answers from this same thread, so the call is asynchronous and events are
    // run until it finishes; a blocking call would keep the service from ever replying.
    QDBusMessage action(const QVariantList& parameter)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(app::ApplicationBusService::serviceName,
            app::ApplicationBusService::objectPath, QStringLiteral("org.freedesktop.Application"),
            QStringLiteral("ActivateAction"));
        message.setArguments({QStringLiteral("add-todo"), QVariant::fromValue(parameter), QVariantMap()});
        QDBusPendingCall pending = caller->asyncCall(message, 10000);
        EXPECT_TRUE(runUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }
    // Carries the value's own type along, so 42 travels as a number and not as text.
    static QVariant boxed(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }
    // The title the server holds for the stored to-do; empty until it does.
    QString onServer(const TaskRecord& task)
    {
        const JSONValue::Array found =
            server::testing::items(ann->getIds(QStringLiteral("/tasks"), {task.id}).body, "objects");
        return found.empty() ? QString() : server::testing::textAt(found.front(), "title");
    }
};

TEST_F(AddToDoOverTheBus, ATextReachesTheServerAndParametersOfOtherTypesAreRefused)
{
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    // No parameter, a number as the text, a number as the list, and one parameter too many.
    for (const QVariantList& wrong : std::vector<QVariantList>{{}, {boxed(42)}, {boxed(QStringLiteral("Milk")), boxed(7)},
             {boxed(QStringLiteral("a")), boxed(QStringLiteral("b")), boxed(QStringLiteral("c"))}}) {
        const QDBusMessage reply = action(wrong);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), invalid);
    }
    // The refusals came before the action was called, not from perform().
    EXPECT_TRUE(replies.isEmpty());

    EXPECT_EQ(action({boxed(QStringLiteral("Water the plants")), boxed(QStringLiteral("inbox"))}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(replies, QStringList{QStringLiteral("Added “Water the plants”.")});
    std::vector<TaskRecord> stored;
    // The condition refills the vector on every try, so the task it ends with can be looked up on
    // the server below.
    ASSERT_TRUE(runUntil([&] {
        stored = model->store().fetchAll<TaskRecord>();
        return stored.size() == 1;
    }));
    // Being stored locally is not enough: the title has to come back from the server, which takes
    // a further sync.
    EXPECT_TRUE(runUntil([&] { return onServer(stored[0]) == QStringLiteral("Water the plants"); }));
}

} // namespace
} // namespace tf::testing
