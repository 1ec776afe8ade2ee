// Making and laying out a thread of 200 comments of mixed lengths, the
// cost a switch of the shown to-do rests on, against 200 plain word-wrapped
// labels with the same texts. Both must stay well inside a frame.
//
// Argument 1 lets the loop take its turn before the thread goes, as in the
// program, where views are shown (and so polished) a turn before a switch
// deletes them. Argument 0 deletes them in the same turn: every widget then
// still has its posted polish request, and each deletion searches the
// queue of posted events, a cost that grows with the square of the number
// of widgets and that only this measure pays.
//
//   build/release/bench/CommentViewBench
#include "RatioReporter.h"

#include "app/detail/card/DetailText.h"
#include "app/detail/thread/CommentTextField.h"
#include "app/detail/thread/CommentView.h"
#include "app/shell/AppModel.h"
#include "core/net/NetworkWatcher.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

using namespace tf;

constexpr int comments = 200;
constexpr int width = 360;

QStringList texts()
{
    static const QStringList lengths = {
        QStringLiteral("Done."),
        QStringLiteral("We **agreed** on `v2`, see https://example.org/notes for the rest."),
        QString(QStringLiteral("A longer comment that wraps over several lines of the pane. ")).repeated(5),
    };
    QStringList out;
    for (int i = 0; i < comments; ++i) {
        out.push_back(lengths[i % lengths.size()]);
    }
    return out;
}

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<app::AppModel> model;

    Window()
    {
        app::AppModel::Sources sources;
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
            QStringLiteral("token"), QStringLiteral("u-bench")};
        model = std::make_unique<app::AppModel>(account, sources);
    }
};

void CommentViews(benchmark::State& state)
{
    Window window;
    const QStringList bodies = texts();
    const app::Palette& palette = window.model->palette();
    for (auto _ : state) {
        QWidget thread;
        auto* column = new QVBoxLayout(&thread);
        for (const QString& body : bodies) {
            auto* view = new app::detail::CommentView(*window.model, &thread);
            view->text().setBody(app::detail::commentBodyText(body, palette));
            view->setMeta(QStringLiteral("Bo · 2 min"));
            column->addWidget(view);
        }
        thread.resize(width, thread.heightForWidth(width));
        column->activate();
        benchmark::DoNotOptimize(thread.sizeHint());
        if (state.range(0) == 1) {
            QCoreApplication::sendPostedEvents();
        }
    }
}

void PlainLabels(benchmark::State& state)
{
    Window window;
    const QStringList bodies = texts();
    const app::Palette& palette = window.model->palette();
    for (auto _ : state) {
        QWidget thread;
        auto* column = new QVBoxLayout(&thread);
        for (const QString& body : bodies) {
            auto* label = new QLabel(body, &thread);
            label->setWordWrap(true);
            label->setFont(palette.font(13.5, QFont::Normal));
            column->addWidget(label);
        }
        thread.resize(width, thread.heightForWidth(width));
        column->activate();
        benchmark::DoNotOptimize(thread.sizeHint());
        if (state.range(0) == 1) {
            QCoreApplication::sendPostedEvents();
        }
    }
}

BENCHMARK(CommentViews)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Comment views against plain labels",
        {{"200 comments", "CommentViews/0", "PlainLabels/0"},
            {"200, a loop turn", "CommentViews/1", "PlainLabels/1"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
