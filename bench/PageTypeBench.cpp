// The script step "pageType" of 200 characters in the middle of a
// 1,000-line page, in a main window whose detail pane shows it, against a
// plain QTextEdit holding the same lines typed the same way (one input
// method commit per character, then the run's drain: two turns of the
// queue and every visible window laid out and drawn). Each character's
// time runs from the landing of the one before (the first: from the step's
// start) to its own landing, the last one's to the end of typing; each
// should stay within a 16 ms frame.
//
//   build/release/bench/PageTypeBench [lines]
#include "app/automation/ScriptCommands.h"
#include "app/automation/SyntheticInput.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"

#include "bench/LongPage.h"
#include "bench/Mean.h"
#include "bench/OfflineModel.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace tf;

constexpr int typed = 200;

QString typedText()
{
    const QString words = QStringLiteral("a quick typist writes a few ordinary words ");
    QString out;
    while (out.size() < typed)
        out += words;
    return out.left(typed);
}

// When each character landed: the moments the text grew by one.
class Landings {
public:
    explicit Landings(QTextEdit& edit) : edit_(edit), length_(edit.document()->characterCount())
    {
        QObject::connect(&edit, &QTextEdit::textChanged, &edit, [this] {
            const int now = edit_.document()->characterCount();
            if (now > length_)
                times_.push_back(timer_.nsecsElapsed());
            length_ = now;
        });
        timer_.start();
    }

    // Each character's milliseconds, the last one's up to `end`.
    std::vector<double> perCharacter(qint64 start, qint64 end) const
    {
        std::vector<double> out;
        qint64 from = start;
        for (std::size_t i = 1; i < times_.size(); ++i) {
            out.push_back(double(times_[i] - from) / 1e6);
            from = times_[i];
        }
        if (!times_.empty())
            out.push_back(double(end - from) / 1e6);
        return out;
    }
    qint64 now() const { return timer_.nsecsElapsed(); }
    std::size_t count() const { return times_.size(); }

private:
    QTextEdit& edit_;
    int length_;
    QElapsedTimer timer_;
    std::vector<qint64> times_;
};

struct Figures {
    double mean = 0;
    double longest = 0;
    double overFrame = 0;
};

Figures figuresOf(const std::vector<double>& times)
{
    Figures out;
    bench::Mean mean;
    for (const double t : times) {
        mean.add(t);
        out.longest = std::max(out.longest, t);
        out.overFrame += t > 16.0 ? 1 : 0;
    }
    out.mean = mean.value();
    return out;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        bench::settleEvents();
}

// The page steps' side: the step itself, through the command table.
Figures typeOnPage(int lines)
{
    QTemporaryDir dir;
    // The window's own files stay in the benchmark's folder.
    qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("TF_GROUP_HOME", dir.filePath(QStringLiteral("group")).toUtf8());
    QSettings defaults(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    std::unique_ptr<app::AppModel> model = bench::offlineModel(dir, &defaults);
    const QString list = model->engine().tasks().createList(QStringLiteral("Bench")).id;
    const QString task = model->engine().tasks().createTask(list, QStringLiteral("Page"), {}).id;
    std::vector<PageBlock> blocks;
    for (int i = 0; i < lines; ++i)
        blocks.push_back(PageBlock::textBlock(bench::pageLine(i), std::nullopt, {}, QStringLiteral("b%1").arg(i)));
    model->engine().pages().editPage(task, PageText::edits({}, blocks));

    app::MainWindowController::Options options;
    options.settings = &defaults;
    options.automation = true;
    options.windowIsActive = [] { return true; };
    auto window = std::make_unique<app::MainWindowController>(*model, options);
    window->showWindow();
    model->setSelection(app::Selection::list(list));
    model->setSelectedTaskIDs({task});
    settle();
    app::PageEditor* editor = window->detail() ? window->detail()->pageEditor() : nullptr;
    if (!editor) {
        std::fprintf(stderr, "PageTypeBench: the detail pane shows no page\n");
        std::exit(1);
    }
    app::ScriptCommands commands({window.get(), model.get(), nullptr, nullptr, &Clock::system(), {}});
    blockOn(commands.runScriptCommand(QStringLiteral("pageLineEnd"), bench::pageLine(lines / 2)));
    settle();

    Landings landings(*editor->textView());
    const qint64 start = landings.now();
    blockOn(commands.runScriptCommand(QStringLiteral("pageType"), typedText()));
    const qint64 end = landings.now();
    const Figures out = figuresOf(landings.perCharacter(start, end));
    if (landings.count() != std::size_t(typed))
        std::fprintf(stderr, "PageTypeBench: %zu of %d characters landed on the page\n", landings.count(), typed);
    settle();
    window.reset();
    blockOn(model->shutdown());
    return out;
}

// The anchor: a plain text widget with the same lines, typed the same way.
Figures typeOnPlainWidget(int lines)
{
    QWidget window;
    window.resize(400, 720);
    QTextEdit edit(&window);
    edit.resize(400, 720);
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << bench::pageLine(i);
    edit.setPlainText(text.join(QLatin1Char('\n')));
    window.show();
    edit.setFocus();
    QTextCursor caret = edit.textCursor();
    caret.setPosition(int(edit.toPlainText().indexOf(bench::pageLine(lines / 2)) + bench::pageLine(lines / 2).size()));
    edit.setTextCursor(caret);
    settle();

    Landings landings(edit);
    const qint64 start = landings.now();
    blockOn(app::SyntheticInput::typeLines({typedText()}, [&edit]() -> QWidget* { return &edit; }));
    const qint64 end = landings.now();
    return figuresOf(landings.perCharacter(start, end));
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int lines = argc > 1 ? std::max(4, atoi(argv[1])) : 1000;

    const Figures plain = typeOnPlainWidget(lines);
    const Figures page = typeOnPage(lines);
    std::printf("lines %d, characters %d, a frame 16 ms\n", lines, typed);
    std::printf("plain QTextEdit, per character  mean %8.3f ms   longest %8.3f ms   over a frame %3.0f\n",
        plain.mean, plain.longest, plain.overFrame);
    std::printf("pageType, per character         mean %8.3f ms   longest %8.3f ms   over a frame %3.0f   "
                "ratio %.2f\n",
        page.mean, page.longest, page.overFrame, page.mean / plain.mean);
    return 0;
}
