// The detail pane's text against plain Qt doing the same: the height of a
// long title (a QLabel's heightForWidth with word wrap) and the styled body
// of a long comment (a QTextDocument given the same text as plain text).
// Both must stay well inside a 16 ms frame.
//
//   build/release/bench/DetailTextBench
#include "RatioReporter.h"

#include "app/detail/card/DetailText.h"
#include "app/shell/Palette.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>

namespace {

using namespace tf;

QString longTitle()
{
    QString title;
    for (int i = 0; i < 12; ++i) {
        title += QStringLiteral("Plan the #trip with everyone and book the rooms early ");
    }
    return title;
}

QString longComment()
{
    QString comment;
    for (int i = 0; i < 40; ++i) {
        comment += QStringLiteral("We **agreed** on `v2` and *later* see [notes](https://example.com/n) and https://example.org. ");
    }
    return comment;
}

void TitleHeight(benchmark::State& state)
{
    const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), false);
    const app::detail::TextLook look = app::detail::titleAttributes(palette);
    const QString title = longTitle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(app::detail::titleHeight(title, look, 360));
    }
}

void PlainLabelHeight(benchmark::State& state)
{
    const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), false);
    QLabel label;
    label.setWordWrap(true);
    label.setFont(palette.font(18, QFont::Bold));
    const QString title = longTitle();
    for (auto _ : state) {
        // A new text each round, as the label caches the last measure.
        label.setText(title);
        benchmark::DoNotOptimize(label.heightForWidth(360));
        label.clear();
    }
}

void CommentBody(benchmark::State& state)
{
    const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), false);
    const QString comment = longComment();
    for (auto _ : state) {
        auto document = app::detail::commentBodyText(comment, palette);
        document->setTextWidth(360);
        benchmark::DoNotOptimize(document->size());
    }
}

void PlainDocument(benchmark::State& state)
{
    const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), false);
    const QString comment = longComment();
    for (auto _ : state) {
        QTextDocument document;
        document.setDefaultFont(palette.font(13.5, QFont::Normal));
        document.setPlainText(comment);
        document.setTextWidth(360);
        benchmark::DoNotOptimize(document.size());
    }
}

BENCHMARK(TitleHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLabelHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(CommentBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainDocument)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Detail text against plain Qt",
                                      {{"title height", "TitleHeight", "PlainLabelHeight"},
                                       {"comment body", "CommentBody", "PlainDocument"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
