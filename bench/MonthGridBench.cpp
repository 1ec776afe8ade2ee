// The month grid against Qt's own calendar widget: showing another month
// (initials, 42 days with their marks and spoken dates) and drawing it once,
// beside a QCalendarWidget turned to another page and drawn. Both must stay
// well inside a 16 ms frame.
//
//   build/release/bench/MonthGridBench
#include "RatioReporter.h"

#include "app/due/MonthGrid.h"
#include "app/shell/Palette.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>

namespace {

using namespace tf;

constexpr qreal ratio = 2;

QImage canvas(QSize size)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void MonthGridRefill(benchmark::State& state)
{
    const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), false);
    app::MonthGrid grid;
    grid.resize(236, app::MonthGrid::heightFor(6));
    const QString months[] = {QStringLiteral("2026-03-01"), QStringLiteral("2026-04-01")};
    int turn = 0;
    QImage image = canvas(grid.size());
    for (auto _ : state) {
        grid.show(months[turn], QStringLiteral("2026-03-18"), QStringLiteral("2026-04-02"), palette);
        turn = 1 - turn;
        image.fill(Qt::transparent);
        grid.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void PlainCalendarPage(benchmark::State& state)
{
    QCalendarWidget calendar;
    calendar.setNavigationBarVisible(false);
    calendar.resize(236, app::MonthGrid::heightFor(6));
    calendar.setSelectedDate(QDate(2026, 3, 18));
    int turn = 0;
    QImage image = canvas(calendar.size());
    for (auto _ : state) {
        calendar.setCurrentPage(2026, 3 + turn);
        turn = 1 - turn;
        image.fill(Qt::transparent);
        calendar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(MonthGridRefill)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainCalendarPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Month grid against Qt's calendar widget",
                                      {{"another month, drawn", "MonthGridRefill", "PlainCalendarPage"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
