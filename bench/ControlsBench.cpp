// The drawn marks against plain Qt widgets doing the same on screen: one
// frame of the tick box's motion (a ticked QCheckBox drawn once), and the
// star ribbon's precomputed frames (the same count of pictures of a QLabel
// showing a star). Both must stay well inside a 16 ms frame.
//
//   build/release/bench/ControlsBench
#include "RatioReporter.h"

#include "app/shell/Palette.h"
#include "app/views/marks/StarRibbon.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "kit/desktop/MotionPreference.h"
#include "kit/drawing/ContentFrames.h"
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>

namespace {

using namespace tf;

constexpr qreal ratio = 2;
// A star motion begun now: the whole 0.32 s, one frame per sixtieth.
constexpr int ribbonFrames = 20;

QImage canvas(QSize size)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void CheckboxMotionFrame(benchmark::State& state)
{
    FakeClock clock;
    app::ThemeCheckbox box(nullptr, app::MotionContext{&clock, nullptr});
    box.resize(box.sizeHint());
    box.setChecked(true);
    // Halfway through the motion: the box turned and scaled, the mark fading in.
    box.animate(clock.now().addMSecs(-110));
    QImage image = canvas(box.size());
    for (auto _ : state) {
        image.fill(Qt::transparent);
        box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    box.animate(std::nullopt);
}

void PlainCheckboxFrame(benchmark::State& state)
{
    QCheckBox box;
    box.resize(44, 44);
    box.setChecked(true);
    QImage image = canvas(box.size());
    for (auto _ : state) {
        image.fill(Qt::transparent);
        box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void RibbonPrecomputation(benchmark::State& state)
{
    FakeClock clock;
    QWidget view;
    view.resize(app::ribbonImageSize.toSize());
    const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), false);
    const app::MotionContext motion{&clock, nullptr};
    for (auto _ : state) {
        app::playStarRibbonInRow(clock.now(), clock.now(), &view, palette, motion);
        benchmark::DoNotOptimize(kit::ContentFrames::running(&view, QStringLiteral("ribbon")));
    }
    kit::ContentFrames::remove(&view, QStringLiteral("ribbon"));
}

void PlainLabelFrames(benchmark::State& state)
{
    QLabel label(QStringLiteral("★"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(app::ribbonImageSize.toSize());
    for (auto _ : state) {
        std::vector<QImage> frames;
        for (int i = 0; i < ribbonFrames; ++i) {
            QImage image = canvas(label.size());
            image.fill(Qt::transparent);
            label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            frames.push_back(std::move(image));
        }
        benchmark::DoNotOptimize(frames.data());
    }
}

BENCHMARK(CheckboxMotionFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainCheckboxFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(RibbonPrecomputation)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLabelFrames)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("TF_REDUCE_MOTION", "0");
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Drawn marks against plain Qt widgets",
                                      {{"checkbox frame", "CheckboxMotionFrame", "PlainCheckboxFrame"},
                                       {"ribbon frames", "RibbonPrecomputation", "PlainLabelFrames"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
