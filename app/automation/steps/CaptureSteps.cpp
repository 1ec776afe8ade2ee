/*
 * Runs script steps that bring text, links, e-mails and sample reminders into the app, and steps
 * that inspect or press the quick-capture card. The card is shared state: quickCaptureOpen leaves
 * one open, and quickCaptureShot and quickCaptureButton find it through
 * QuickCapturePanel::current(), so they have to come later in a script. What is learned about the
 * card goes to RunRecords for the report. openURL and diagnosticReport pass their work to the
 * launch's hook and to the Help menu, and record themselves as skipped when that fails.
 */
#include "app/automation/steps/CaptureSteps.h"

#include "app/automation/facts/window/QuickCaptureFacts.h"
#include "app/automation/RunRecords.h"
#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/Settle.h"
#include "app/automation/SnapshotMode.h"
#include "app/automation/steps/StepMenus.h"
#include "app/capture/AddToDoIntent.h"
#include "app/capture/AddToInbox.h"
#include "app/capture/GenericImport.h"
#include "app/capture/ImportFlows.h"
#include "app/capture/QuickCapturePanel.h"
#include "app/shell/AppModel.h"
#include "app/shell/ShowError.h"
#include "app/window/MainWindowController.h"
#include "core/agents/AccountFeatures.h"
#include "core/handoff/CapturedItems.h"
#include "core/handoff/DiagnosticReceipt.h"
#include "core/handoff/FileImport.h"
#include "core/store/Store.h"
#include "kit/drawing/Pictures.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace tf::app::CaptureSteps {

namespace {

// Seconds that quickCaptureOpen gives the description to arrive.
constexpr double descriptionWait = 5.0;

// The address and the optional page title of "quickCapture" and
// "quickCaptureOpen": the pieces at "|", empty ones kept.
std::optional<SharedInbox::Item> capturedLink(const QString& argument)
{
    // split() returns at least one piece, so at(0) exists even for an empty argument. "a" has no
    // title, "a|" has an empty one, and pieces after the second are ignored.
    const QStringList pieces = argument.split(QLatin1Char('|'));
    const std::optional<QString> pageTitle = pieces.size() >= 2 ? std::optional(pieces.at(1)) : std::nullopt;
    return CapturedItems::fromText(std::nullopt, pieces.at(0), pageTitle);
}

QCoro::Task<void> quickCapture(ScriptCommands& commands, QString argument)
{
    AppModel* model = commands.context().model;
    if (!model) {
        co_return;
    }
    QuickCapturePanel::present(*model, capturedLink(argument), std::nullopt);
    // The card is added at once, so later card steps find none from here.
    if (QuickCapturePanel* panel = QuickCapturePanel::current()) {
        panel->add();
    }
}

QCoro::Task<void> quickCaptureOpen(ScriptCommands& commands, QString argument)
{
    AppModel* model = commands.context().model;
    if (!model) {
        co_return;
    }
    QuickCapturePanel::present(*model, capturedLink(argument), std::nullopt);
    // The card can be closed and deleted while the coroutine is suspended below. The QPointer then
    // turns null, which the check before recording relies on.
    QPointer<QuickCapturePanel> panel = QuickCapturePanel::current();
    if (!panel) {
        co_return;
    }
    // Without a Settle there is no waiting, and the facts are recorded as they stand right after
    // opening.
    if (Settle* settle = commands.context().settle) {
        // Held in locals: GCC 12 destroys temporaries inside a co_await twice.
        const std::function<std::optional<bool>()> described = [panel] { return quickCaptureHasAbout(panel.data()); };
        QCoro::Task<std::optional<bool>> waiting = settle->until<bool>(descriptionWait, described);
        co_await std::move(waiting);
    }
    // Recorded whether or not the description came in time.
    if (panel) {
        RunRecords::quickCapture() = quickCaptureFacts(*panel);
    }
}

QCoro::Task<void> quickCaptureShot(ScriptCommands&, QString argument)
{
    if (QuickCapturePanel* panel = QuickCapturePanel::current()) {
        kit::Pictures::renderViewPNG(panel, argument);
    }
    co_return;
}

QCoro::Task<void> quickCaptureButton(ScriptCommands&, QString argument)
{
    QuickCapturePanel* panel = QuickCapturePanel::current();
    if (!panel) {
        co_return;
    }
    // Any argument other than exactly "Add" presses Cancel.
    QPushButton* button = argument == QStringLiteral("Add") ? panel->addButton() : panel->cancelButton();
    if (button) {
        button->click();
    }
    // click() runs its handlers before it returns and may have closed the card, so the card is
    // looked up again instead of using panel. A hidden card counts as closed. When no card was
    // open at the start, the early return above leaves the earlier record untouched.
    const QuickCapturePanel* after = QuickCapturePanel::current();
    RunRecords::quickCaptureOpenAfter() = after && after->isVisible();
}

QCoro::Task<void> captureEmail(ScriptCommands& commands, QString argument)
{
    const QStringList pieces = argument.split(QLatin1Char('|'));
    AppModel* model = commands.context().model;
    // Exactly three pieces count: "Hello|someone|" passes with an empty last one, while
    // "Hello|someone" and "a|b|c|d" are dropped. A "|" inside the subject would therefore lose the
    // e-mail.
    if (pieces.size() != 3 || !model) {
        co_return;
    }
    addToInbox(CapturedItems::email(pieces.at(0), pieces.at(1), pieces.at(2)), *model);
}

// The text a desktop service hands over: the first word that begins with
// "http" is its address, and the text stays unless it is just the address.
QCoro::Task<void> service(ScriptCommands& commands, QString argument)
{
    AppModel* model = commands.context().model;
    if (!model) {
        co_return;
    }
    const QString text = QString(argument).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    // Used just to find the address; the text itself keeps its spacing, so "just  words" stays
    // with both blanks.
    static const QRegularExpression whiteSpace(QStringLiteral("[ \\n]+"));
    const std::optional<QString> address =
        ScriptLookups::firstWebAddress(text.split(whiteSpace, Qt::SkipEmptyParts));
    const std::optional<QString> shared = address && text == *address ? std::nullopt : std::optional(text);
    if (const std::optional<SharedInbox::Item> item = CapturedItems::fromText(shared, address, std::nullopt)) {
        addToInbox(*item, *model);
    }
}

QCoro::Task<void> intent(ScriptCommands& commands, QString argument)
{
    // The reply is for a person at a launcher; a script reads the store. A
    // failure ends the step with its log line.
    static_cast<void>(AddToDoIntent(argument, std::nullopt).perform(commands.context().model));
    co_return;
}

QCoro::Task<void> remindersSample(ScriptCommands& commands, QString argument)
{
    // The model may go away during the import, so it is tested again after the await and in the
    // handler.
    QPointer<AppModel> model = commands.context().model;
    if (!model) {
        co_return;
    }
    const QString calendar = argument.isEmpty() ? QStringLiteral("From Reminders") : argument;
    Clock* clock = &model->clock();
    const JSONValue lists = GenericImport::addSampleReminders(calendar, [clock] { return clock->now(); });
    // Shared ownership keeps the engine alive across the await, even if the model is destroyed
    // meanwhile.
    std::shared_ptr<SyncEngine> engine = model->engineHandle();
    // Covers both the start of the import and the await, so a failure in either reaches the
    // handler.
    try {
        QCoro::Task<ImportCounts> importing = agents::importFrom(*engine, QStringLiteral("generic"), {}, lists);
        const ImportCounts counts = co_await std::move(importing);
        if (model) {
            announceImportResult(handoff::ImportResult{counts}, *model);
        }
    } catch (...) {
        // Told as a failed import of the user's reminders is.
        if (model && model->prompter()) {
            showError(std::current_exception(), *model->prompter(), model->mainWindow());
        }
    }
}

// The argument with every "{title}" of a stored to-do made its id, in the
// store's order.
QString withTaskIDs(QString address, const AppModel& model)
{
    std::vector<TaskRecord> tasks;
    try {
        tasks = model.store().fetchAll<TaskRecord>();
    } catch (const std::exception&) {
        // When the store cannot be read, the braces stay as written; openURL then refuses a link
        // that has some and still opens one that has none.
        return address;
    }
    for (const TaskRecord& task : tasks) {
        // Replaces each occurrence, so "task/{Eggs}?x={Eggs}" gets the id twice. When two to-dos
        // share a title, the first in the store's order wins, because no braces are left for the
        // second.
        address.replace(QLatin1Char('{') + task.title + QLatin1Char('}'), task.id);
    }
    return address;
}

QCoro::Task<void> openURL(ScriptCommands& commands, QString argument)
{
    AppModel* model = commands.context().model;
    const QString address = model ? withTaskIDs(argument, *model) : argument;
    // Strict parsing is what makes a leftover "{Nobody}" or a blank invalid; the tolerant mode
    // would encode such characters and let the link through.
    const QUrl url(address, QUrl::StrictMode);
    const auto& openLinks = SnapshotMode::hooks().openLinks;
    if (address.isEmpty() || !url.isValid() || !openLinks) {
        // Records the argument as the script wrote it, not the address with ids filled in, so the
        // report can be matched to the script.
        ScriptCommands::recordSkipped(QStringLiteral("openURL"), argument);
        co_return;
    }
    openLinks({address});
}

// The menu bar's last menu, where the desktop keeps Help.
QMenu* helpMenu(QMainWindow* window)
{
    // For a window without a menu bar, menuBar() creates an empty one, so that case ends in the
    // loop finding nothing rather than in the null test.
    QMenuBar* bar = window ? window->menuBar() : nullptr;
    if (!bar) {
        return nullptr;
    }
    const QList<QAction*> menus = bar->actions();
    for (auto it = menus.crbegin(); it != menus.crend(); ++it) {
        if ((*it)->menu()) {
            return (*it)->menu();
        }
    }
    return nullptr;
}

QCoro::Task<void> diagnosticReport(ScriptCommands& commands, QString argument)
{
    const ScriptCommands::Context& c = commands.context();
    QMainWindow* window = c.controller ? c.controller->window() : nullptr;
    QMenu* help = helpMenu(window);
    const std::optional<QAction*> item =
        help ? ScriptFinders::menuItem(DiagnosticReport::menuTitle(), help->actions()) : std::nullopt;
    // Recorded in both cases: when the item is not found, and when it is found but not performed.
    if (!item || !StepMenus::perform(*item, nullptr, c.router, window)) {
        ScriptCommands::recordSkipped(QStringLiteral("diagnosticReport"), argument);
    }
    co_return;
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // openURL and diagnosticReport also spell their names in recordSkipped, so renaming a key
    // means changing it there too.
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("quickCapture"), &quickCapture},
        {QStringLiteral("quickCaptureOpen"), &quickCaptureOpen},
        {QStringLiteral("quickCaptureShot"), &quickCaptureShot},
        {QStringLiteral("quickCaptureButton"), &quickCaptureButton},
        {QStringLiteral("captureEmail"), &captureEmail},
        {QStringLiteral("service"), &service},
        {QStringLiteral("intent"), &intent},
        {QStringLiteral("remindersSample"), &remindersSample},
        {QStringLiteral("openURL"), &openURL},
        {QStringLiteral("diagnosticReport"), &diagnosticReport},
    };
    return table;
}

} // namespace tf::app::CaptureSteps
