// From the menu item "Send Diagnostic Report…" to its dialog on screen, for
// an account of 10,000 to-dos: the facts gathered (the store's counts among
// them), the report written and the alert with its text view shown. The
// budget is 100 ms. The anchor is a plain Qt dialog with a read-only text
// view holding a report of the same length and two buttons, shown on the
// next turn of the event loop.

#include "app/capture/DiagnosticReportDialog.h"
#include "app/shell/AppModel.h"
#include "bench/OfflineModel.h"
#include "bench/RatioReporter.h"
#include "core/handoff/DiagnosticReport.h"
#include "core/store/Store.h"
#include "kit/actions/DialogPrompter.h"
#include "kit/desktop/AppPasteboard.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

using namespace tf;

constexpr int todos = 10'000;

template <class F>
void spin(F done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Shows each alert as the program would, and closes it once it is on
// screen, answering Cancel.
class ShowingPrompter final : public kit::Prompter {
public:
    QString lastText;

    kit::PromptAnswer ask(const kit::Prompt& prompt) override
    {
        const std::unique_ptr<QDialog> dialog(kit::DialogPrompter::build(prompt, nullptr));
        dialog->show();
        spin([&] { return dialog->isVisible(); });
        lastText = prompt.shown ? prompt.shown->text : QString();
        kit::PromptAnswer answer;
        answer.button = 1;
        return answer;
    }
    void askSheet(const kit::Prompt& prompt, std::function<void(kit::PromptAnswer)> done) override
    {
        done(ask(prompt));
    }
};

struct Session {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model;
    ShowingPrompter prompter;
    kit::MemoryPasteboard pasteboard;
    QWidget window;

    Session()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        {
            Store store(dir.filePath(QStringLiteral("store.sqlite")));
            testing::LargeAccount::fill(store, todos);
        }
        model = bench::offlineModel(dir, nullptr, testing::LargeAccount::me);
        // The report counts what the store holds: all of them, or the figure means nothing.
        const std::optional<DiagnosticReport::Counts> counts = DiagnosticReport::counts(model->store());
        if (!counts || counts->openTodos + counts->completedTodos != todos) {
            qFatal("the account holds other to-dos than the %d meant", todos);
        }
        window.resize(1200, 800);
        window.show();
        spin([] { return true; });
    }
};

Session& session()
{
    static Session* s = new Session;
    return *s;
}

void MenuItemToDialog(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            app::showDiagnosticReportDialog(&s.window, s.model.get(), s.prompter, s.pasteboard);
            shown = true;
        });
        spin([&] { return shown; });
    }
}

void PlainDialog(benchmark::State& state)
{
    Session& s = session();
    if (s.prompter.lastText.isEmpty()) {
        app::showDiagnosticReportDialog(&s.window, s.model.get(), s.prompter, s.pasteboard);
    }
    const QString text = s.prompter.lastText;
    for (auto _ : state) {
        std::unique_ptr<QDialog> dialog;
        QTimer::singleShot(0, [&] {
            dialog = std::make_unique<QDialog>();
            auto* layout = new QVBoxLayout(dialog.get());
            auto* view = new QPlainTextEdit(dialog.get());
            view->setReadOnly(true);
            view->setPlainText(text);
            view->setFixedSize(460, 300);
            layout->addWidget(view);
            layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get()));
            dialog->show();
        });
        spin([&] { return dialog && dialog->isVisible(); });
        dialog.reset();
    }
}

BENCHMARK(MenuItemToDialog)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainDialog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The diagnostic report dialog over 10,000 to-dos / a plain QDialog with its text",
        {{"menu item to dialog", "MenuItemToDialog", "PlainDialog"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
