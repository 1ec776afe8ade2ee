/*
 * Tests the capture steps on the window, model and clock of ScriptStepsFixture, and judges them by
 * the store, the run records and the opened links. The settled commands carry a Settle, which lets
 * quickCaptureOpen wait; step() comes from the fixture. Page previews never answer and the clock
 * is moved by hand, so each test decides whether a description comes or the wait runs out. The
 * card and its previews are reached through static functions, so TearDown clears them for the next
 * test.
 */
#include "app/automation/Settle.h"
#include "app/automation/SnapshotMode.h"
#include "app/capture/QuickCapturePanel.h"
#include "app/window/MainMenu.h"
#include "core/media/LinkPreviews.h"
#include "core/model/records/LinkRecord.h"
#include "kit/actions/Responder.h"
#include "testing/app/ScriptStepsFixture.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Whoever answers the Help menu's report item.
class ReportResponder : public QObject, public kit::Responder {
public:
    int sent = 0;
    // Claims this one selector, so sent counts reports and nothing else.
    bool handles(const QString& selector) const override { return selector == QStringLiteral("sendDiagnosticReport:"); }
    void perform(const QString&, QAction*) override { ++sent; }
};

class CaptureSteps : public ScriptStepsFixture {
protected:
    QString inbox;
    // Initialised before SetUp runs, so the fixture must have made the model by the time it is
    // constructed. It takes the test clock, which makes the length of a wait the test's choice.
    app::Settle settle{*model, app::Settle::Sources{&clock, nullptr, {}}};
    std::unique_ptr<app::ScriptCommands> settled;
    QStringList opened;
    QTemporaryDir previewFolder;

    void SetUp() override
    {
        // Runs first, because the lines below use what the fixture has prepared.
        ScriptStepsFixture::SetUp();
        // Pages that never answer: a description comes only from the test.
        app::QuickCapturePanel::desktop().previews = LinkPreviews::create(previewFolder.path(),
            [](QUrl) -> QCoro::Task<std::optional<LinkPreviews::Page>> { co_return std::nullopt; },
            [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });
        inbox = addInbox(*model);
        settled = std::make_unique<app::ScriptCommands>(
            app::ScriptCommands::Context{window.get(), model.get(), &settle, &router, &clock, {}});
    }
    void TearDown() override
    {
        // A test that stops early may leave a card open. It goes before the previews are reset and
        // the fixture is torn down; deleting null does nothing.
        delete app::QuickCapturePanel::current();
        app::QuickCapturePanel::desktop().previews.reset();
        ScriptStepsFixture::TearDown();
    }

    void settledStep(const QString& name, const QString& argument)
    {
        blockOn(settled->runScriptCommand(name, argument));
        // Handles the events the step has posted, so the checks that follow see their effects.
        drainEvents();
    }

    // "title address" of each to-do of the inbox, in the store's order: a
    // link to-do's address, else its first link's, else "-".
    QStringList inboxTasks() const
    {
        QStringList out;
        for (const TaskRecord& task : model->store().fetchAll<TaskRecord>()) {
            if (task.listID != inbox) {
                continue;
            }
            const std::vector<LinkRecord> links = model->store().links(task.id);
            const QString address = task.url ? *task.url : links.empty() ? QStringLiteral("-") : links.front().url;
            out << task.title + QLatin1Char(' ') + address;
        }
        return out;
    }
};

TEST_F(CaptureSteps, EmailServiceAndIntentAddWhatTheirPiecesHoldToTheInbox)
{
    struct Case {
        const char* name;
        const char* argument;
        // The to-do added, or none.
        std::optional<QString> added;
    };
    // The link an e-mail gets when its message id is empty, as in the first case.
    const QString mail = LinkRecord::mailURL(QString());
    // The e-mail cases show that the number of pieces counts, not whether they are filled: an
    // empty subject is replaced by "Email from" and the sender's name. In the service cases a
    // title ends where the address begins, so "later" is lost, while text without an address keeps
    // its double blank.
    const Case cases[] = {
        {"captureEmail", "Hello|someone|", QStringLiteral("Hello ") + mail},
        {"captureEmail", "Hello|someone", std::nullopt},
        {"captureEmail", "a|b|c|d", std::nullopt},
        {"captureEmail", "|Ann <ann@example.org>|m-1", QStringLiteral("Email from Ann ") + LinkRecord::mailURL("m-1")},
        {"service", "http://127.0.0.1:1/a/b/", QStringLiteral("127.0.0.1/a/b http://127.0.0.1:1/a/b/")},
        {"service", "Read this\\nhttp://127.0.0.1:1/c later", QStringLiteral("Read this http://127.0.0.1:1/c")},
        {"service", "just  words", QStringLiteral("just  words -")},
        {"service", "", std::nullopt},
        {"intent", "Call Bo", QStringLiteral("Call Bo -")},
        {"intent", "   ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ":" + c.argument);
        const QStringList before = inboxTasks();
        step(QString::fromUtf8(c.name), argument(c.argument));
        QStringList added = inboxTasks();
        // The inbox is not emptied between cases, so the new to-dos are what is left after taking
        // out the earlier ones. removeOne() takes out a single match, so a second to-do with the
        // same text would still show up.
        for (const QString& task : before) {
            added.removeOne(task);
        }
        EXPECT_EQ(added, c.added ? QStringList{*c.added} : QStringList());
    }
    // Input that adds nothing is dropped without being recorded as unhandled.
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());
}

TEST_F(CaptureSteps, LinksNameToDosByTitleAndBadOnesAreRecorded)
{
    QString eggs;
    for (const TaskRecord& task : model->store().fetchAll<TaskRecord>()) {
        if (task.title == QStringLiteral("Eggs")) {
            eggs = task.id;
        }
    }
    // Collects the addresses instead of opening them. The lambda holds this, so the hook must be
    // reset before the test object goes, which the nullptr further down does.
    app::SnapshotMode::hooks().openLinks = [this](const QStringList& links) { opened += links; };
    settledStep(QStringLiteral("openURL"), QStringLiteral("tallyforge://task/{Eggs}?x={Eggs}"));
    // Both places hold the same marker, so one arg() call fills them with the id.
    EXPECT_EQ(opened, QStringList{QStringLiteral("tallyforge://task/%1?x=%1").arg(eggs)});
    opened.clear();
    // A title no to-do has stays, braces and all, and is no address.
    for (const char* bad : {"tallyforge://task/{Nobody}", "two words", ""}) {
        // The braces and the blank fail strict parsing; the empty argument is caught by its own
        // test in the step.
        settledStep(QStringLiteral("openURL"), argument(bad));
    }
    EXPECT_TRUE(opened.isEmpty());
    // Without the launch's way to open links the step is recorded too.
    app::SnapshotMode::hooks().openLinks = nullptr;
    // This address is valid, so the missing hook is the one reason left for the record.
    step(QStringLiteral("openURL"), QStringLiteral("tallyforge://list/x"));
    EXPECT_EQ(app::RunRecords::unhandledSteps(),
        (QStringList{"openURL:tallyforge://task/{Nobody}", "openURL:two words", "openURL:", "openURL:tallyforge://list/x"}));
}

TEST_F(CaptureSteps, TheCardsFactsWaitForItsDescriptionAndItsButtonsAreRecorded)
{
    // Empty until a button step has run, which sets "never pressed" apart from a recorded false.
    EXPECT_EQ(app::RunRecords::quickCaptureOpenAfter(), std::nullopt);
    // Kept and not awaited, so the test can change the card while the step is suspended in its
    // wait.
    QCoro::Task<void> opening =
        settled->runScriptCommand(QStringLiteral("quickCaptureOpen"), QStringLiteral("http://127.0.0.1:1/page|A page"));
    drainEvents();
    EXPECT_FALSE(opening.isReady()) << "no description yet";
    app::QuickCapturePanel* panel = app::QuickCapturePanel::current();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->field()->text(), QStringLiteral("A page"));
    LinkPreview described;
    described.description = QStringLiteral("All about the page");
    panel->updatePreview(described);
    // Sent after the preview has changed, so a check made on this signal already finds the
    // description.
    model->noteStoreChange();
    blockOn(std::move(opening));
    const QJsonObject facts = app::RunRecords::quickCapture();
    EXPECT_EQ(facts.value("description").toString(), QStringLiteral("All about the page"));
    EXPECT_FALSE(facts.value("site").toString().isEmpty());
    EXPECT_EQ(facts.value("picture").toString(), QStringLiteral("22.0x22.0")) << "the link symbol";
    EXPECT_EQ(facts.value("default_button").toString(), QStringLiteral("Add"));
    EXPECT_TRUE(facts.value("default_key").toBool());
    EXPECT_EQ(facts.value("cancel_button").toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(facts.value("hints").toArray(), QJsonArray());
    // Fixes the number of facts: one added to or dropped from the card's facts has to be matched
    // here.
    EXPECT_EQ(facts.keys().size(), 9);

    settledStep(QStringLiteral("quickCaptureButton"), QStringLiteral("Cancel"));
    EXPECT_EQ(app::RunRecords::quickCaptureOpenAfter(), std::optional<bool>(false));
    EXPECT_EQ(app::QuickCapturePanel::current(), nullptr);
    // Proves that Cancel added nothing, so the single to-do expected further down can come only
    // from the second card.
    EXPECT_EQ(inboxTasks(), QStringList());

    // No description within five seconds: the facts as they stand.
    QCoro::Task<void> undescribed =
        settled->runScriptCommand(QStringLiteral("quickCaptureOpen"), QStringLiteral("http://127.0.0.1:1/other"));
    drainEvents();
    // The clock moves just by this call: 5100 ms is 5.1 s, a little past the step's limit of 5.0
    // s, so the wait gives up.
    clock.advance(std::chrono::milliseconds(5100));
    blockOn(std::move(undescribed));
    EXPECT_EQ(app::RunRecords::quickCapture().value("description").toString(), QString());
    settledStep(QStringLiteral("quickCaptureButton"), QStringLiteral("Add"));
    EXPECT_EQ(app::RunRecords::quickCaptureOpenAfter(), std::optional<bool>(false));
    // The script gave no title, so the address without its scheme and port became one.
    EXPECT_EQ(inboxTasks(), QStringList{QStringLiteral("127.0.0.1/other http://127.0.0.1:1/other")});

    // Added at once, and no card left to press.
    step(QStringLiteral("quickCapture"), QStringLiteral("http://127.0.0.1:1/x|Saved"));
    EXPECT_EQ(app::QuickCapturePanel::current(), nullptr);
    EXPECT_TRUE(inboxTasks().contains(QStringLiteral("Saved http://127.0.0.1:1/x")));
    // Set to true by hand, because a step that wrongly recorded something without a card would
    // turn it to false.
    app::RunRecords::quickCaptureOpenAfter() = true;
    step(QStringLiteral("quickCaptureButton"), QStringLiteral("Add"));
    EXPECT_EQ(app::RunRecords::quickCaptureOpenAfter(), std::optional<bool>(true)) << "no card: nothing recorded";
}

TEST_F(CaptureSteps, TheDiagnosticReportRunsFromTheHelpMenuOrIsRecorded)
{
    step(QStringLiteral("diagnosticReport"));
    const std::unique_ptr<app::MainMenu> menu = app::buildMainMenu(router, {});
    menu->install(*window->window());
    // The item now exists, but nobody handles its selector yet, so the step fails at performing it
    // and not at finding it.
    step(QStringLiteral("diagnosticReport"));
    EXPECT_EQ(app::RunRecords::unhandledSteps(), (QStringList{"diagnosticReport", "diagnosticReport"}))
        << "no menu bar, then nobody to send it";
    ReportResponder responder;
    router.setApplicationDelegate(&responder);
    step(QStringLiteral("diagnosticReport"));
    EXPECT_EQ(responder.sent, 1);
    // Still the two records from before: the report that was sent added no third.
    EXPECT_EQ(app::RunRecords::unhandledSteps().size(), 2);
    // The router holds a pointer to a local object, so it is cleared before the responder is
    // destroyed.
    router.setApplicationDelegate(nullptr);
}

} // namespace
} // namespace tf::testing
