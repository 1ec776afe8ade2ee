// Avatars against plain Qt widgets doing the same on screen: a hundred
// people's pictures in rows after one of them is renamed (only that one
// reloads; the rows are drawn again), beside a hundred QLabels with
// pixmaps of which one is set again; and one frame of a working agent's
// moving face (the clock's tick and the drawing), beside a plain QWidget
// painting a circle. Each must stay well inside a 16 ms frame.
//
//   build/release/bench/AvatarBench

#include "Drawing.h"
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/views/people/AvatarPictures.h"
#include "app/views/people/AvatarView.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace tf;
using tf::bench::canvas;
using namespace std::chrono_literals;

// Sets the number of avatars and of plain labels alike, so the two sides stay comparable.
constexpr int people = 100;
constexpr int side = 24;

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// `image` must already have the widget's size. It is cleared first because only the children are
// drawn, without the window's background, and the last frame would show through. DoNotOptimize
// keeps the compiler from dropping a drawing nobody reads.
void draw(QWidget& widget, QImage& image)
{
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

QString personID(int i)
{
    return QStringLiteral("u-%1").arg(i);
}

// A window model over a store of its own in a temporary folder, on a clock
// the benchmark moves.
struct Model {
    QTemporaryDir dir;
    FakeClock clock;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    // Counts the model's change signals; tell() watches it to know that the views have been told.
    int storeChanges = 0;

    Model()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app::AppModel::Sources sources;
        sources.clock = &clock;
        // Fixed, so the desktop's own setting for reduced motion cannot stop the face being timed.
        sources.reduceMotion = [] { return false; };
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        sources.settings = defaults.get();
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
            QStringLiteral("token"), QStringLiteral("u-bench")};
        model = std::make_unique<app::AppModel>(account, sources);
        QObject::connect(model.get(), &app::AppModel::storeDidChange, [this] { ++storeChanges; });
    }
    // The model goes first, while the counter its signal raises and the clock and settings it
    // points to are still there.
    ~Model() { model.reset(); }

    // Update first, insert when there was no such row, so one call serves both setup and renaming.
    // It leaves telling the views to tell().
    void write(const UserRecord& user)
    {
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, user)) {
                RowCoding::insert(h, user);
            }
        });
    }
    // Tells the views and waits until they have heard it.
    void tell()
    {
        // Read before the note, so a signal sent at once is seen as well. The loop ends only when
        // the signal comes; the extra spin() then lets the views do what they posted on hearing
        // it.
        const int before = storeChanges;
        model->noteStoreChange();
        while (storeChanges == before) {
            spin();
        }
        spin();
    }
};

// Twice the side, 48 by 48 pixels, for a display of double density. The hue moves 3 degrees a
// person, from 0 to 297 for the hundred, so no two pictures are alike.
QImage face(int i)
{
    QImage image(2 * side, 2 * side, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i * 3 % 360, 160, 200));
    return image;
}

void HundredAvatarsAfterOneChange(benchmark::State& state)
{
    Model m;
    // The benchmark library may call this function several times to find its number of iterations,
    // and these pictures are shared by the whole process; each call starts without those of the
    // last.
    app::AvatarPictures::clear();
    std::vector<UserRecord> users;
    for (int i = 0; i < people; ++i) {
        const QString key = QStringLiteral("avatars/%1/p.png").arg(personID(i));
        const QString path = m.dir.filePath(QStringLiteral("%1.png").arg(i));
        face(i).save(path, "PNG");
        app::AvatarPictures::picture(key, path);
        users.emplace_back(personID(i), 1, std::nullopt, QStringLiteral("Person %1").arg(i), QString(), key);
        m.write(users.back());
    }
    // Declared after the model, so the window and its avatar views are gone before the model they
    // refer to.
    QWidget window;
    auto* rows = new QVBoxLayout(&window);
    rows->setSpacing(2);
    int reloads = 0;
    for (int i = 0; i < people; ++i) {
        auto* row = new QHBoxLayout;
        auto* view = new app::AvatarView(*m.model, side);
        view->setUserID(personID(i));
        QObject::connect(view, &app::AvatarView::reloaded, [&] { ++reloads; });
        row->addWidget(view);
        row->addWidget(new QLabel(users[static_cast<std::size_t>(i)].name));
        rows->addLayout(row);
    }
    window.show();
    spin();
    QImage image = canvas(window.size());
    // Drops the loads made while the rows were set up; only those caused by a rename should count.
    reloads = 0;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A reference, so the new name is kept for the next round: person 0 becomes "Person 0!" on
        // turn 0 and "Person 0" again on turn 100. Each turn thus brings a real change. The store
        // write is left out of the time, which starts with telling the views.
        UserRecord& changed = users[static_cast<std::size_t>(turn++ % people)];
        changed.name = changed.name.endsWith(QLatin1Char('!')) ? changed.name.chopped(1) : changed.name + QLatin1Char('!');
        m.write(changed);
        state.ResumeTiming();
        m.tell();
        draw(window, image);
    }
    // 1 means that only the renamed person's avatar reloaded; 100 would mean that all of them did.
    state.counters["reloads/change"] = static_cast<double>(reloads) / static_cast<double>(state.iterations());
}

void HundredPlainLabels(benchmark::State& state)
{
    QWidget window;
    auto* rows = new QVBoxLayout(&window);
    rows->setSpacing(2);
    std::vector<QLabel*> pictures;
    std::vector<QLabel*> names;
    for (int i = 0; i < people; ++i) {
        auto* row = new QHBoxLayout;
        auto* picture = new QLabel;
        picture->setFixedSize(side, side);
        // Scales the 48 pixel picture into the 24 pixel label.
        picture->setScaledContents(true);
        picture->setPixmap(QPixmap::fromImage(face(i)));
        auto* name = new QLabel(QStringLiteral("Person %1").arg(i));
        row->addWidget(picture);
        row->addWidget(name);
        rows->addLayout(row);
        pictures.push_back(picture);
        names.push_back(name);
    }
    window.show();
    spin();
    QImage image = canvas(window.size());
    int turn = 0;
    for (auto _ : state) {
        const int i = turn++ % people;
        QLabel* name = names[static_cast<std::size_t>(i)];
        name->setText(name->text().endsWith(QLatin1Char('!')) ? name->text().chopped(1) : name->text() + QLatin1Char('!'));
        // The picture is made again from its image within the time, along with the new name,
        // though it looks the same as before.
        pictures[static_cast<std::size_t>(i)]->setPixmap(QPixmap::fromImage(face(i)));
        spin();
        draw(window, image);
    }
}

void MovingAgentFaceFrame(benchmark::State& state)
{
    Model m;
    m.write(UserRecord(QStringLiteral("u-bot"), 1, std::nullopt, QStringLiteral("Helper"), QString(), std::nullopt,
        QStringLiteral("agent"), std::nullopt, QStringLiteral("teal")));
    QWidget window;
    auto* view = new app::AvatarView(*m.model, 40, &window);
    window.resize(60, 60);
    window.show();
    spin();
    view->setUserID(QStringLiteral("u-bot"));
    view->setAgentTaskID(QStringLiteral("t-1"));
    view->setAgentStatus(AgentWorkStatus::working);
    // A year on the benchmark's own clock. At 16 ms a frame that is nearly two billion frames, so
    // the agent stays live however long the run.
    view->setAgentLiveUntil(m.clock.now().addDays(365));
    // Without a running clock the loop would time a still picture and report a fine but empty
    // figure, so the benchmark fails instead.
    if (!view->clockRunning()) {
        state.SkipWithError("the agent's clock does not run");
        return;
    }
    int ticks = 0;
    QObject::connect(view, &app::AvatarView::ticked, [&] { ++ticks; });
    QImage image = canvas(view->size());
    for (auto _ : state) {
        // The order makes one frame: time moves on, the event loop delivers what fell due, then
        // the face is drawn. No real time is waited for.
        m.clock.advance(16ms);
        spin();
        draw(*view, image);
    }
    state.counters["repaints/frame"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
}

// A circle drawn the plain way, asked for once per frame.
class Circle : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // When draw() renders the widget, Qt redirects this painter into the image, so the same
        // code serves the screen and the benchmark.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 150, 140));
        painter.drawEllipse(rect());
    }
};

void PlainCircleFrame(benchmark::State& state)
{
    QWidget window;
    auto* circle = new Circle(&window);
    circle->setFixedSize(40, 40);
    window.resize(60, 60);
    window.show();
    spin();
    QImage image = canvas(circle->size());
    for (auto _ : state) {
        // update() only asks for a repaint; spin() lets it happen before the circle is drawn into
        // the image, as with the agent's face.
        circle->update();
        spin();
        draw(*circle, image);
    }
}

BENCHMARK(HundredAvatarsAfterOneChange)->Unit(benchmark::kMillisecond);
BENCHMARK(HundredPlainLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(MovingAgentFaceFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainCircleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Only a default: a platform set by the caller stays, so the benchmark can also run on a real
    // desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The second and third text of each row must match the names of the benchmark functions
    // registered above, so rename them together.
    tf::bench::RatioReporter reporter("Avatars against plain Qt widgets",
        {{"100 after a change", "HundredAvatarsAfterOneChange", "HundredPlainLabels"},
            {"agent face frame", "MovingAgentFaceFrame", "PlainCircleFrame"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
