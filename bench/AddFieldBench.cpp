// One keystroke in the add field of the to-do list pane over a list of
// 10,000 to-dos, as a person feels it: the key until the field, its chips
// and the link card are drawn again. Two lines are typed on: a to-do whose
// date phrase comes and goes (the chips change with every key) and a web
// address (the card shows each new address). The anchor is a plain
// QLineEdit above a QListView of the same titles, typed on the same way.
// Each should stay inside a 16 ms frame.
//
//   build/release/bench/AddFieldBench

#include "Drawing.h"
#include "RatioReporter.h"

#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/FocusField.h"
#include "core/media/LinkPreviews.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace tf;
using tf::bench::draw;

constexpr int todos = 10000;

void spin()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString titleOf(int i)
{
    return QStringLiteral("To-do number %1 with a title of ordinary length #%2").arg(i).arg(i % 2 ? "home" : "work");
}

// A key as the desktop delivers it: press and release, with its text.
void key(QWidget& field, int code, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&field, &release);
}

// Every other key takes the last letter back, so the line stays the same
// length and its reading changes each time.
void typeOn(QWidget& field, int run)
{
    if (run % 2 == 0) {
        key(field, Qt::Key_S, QStringLiteral("s"));
    } else {
        key(field, Qt::Key_Backspace, QString());
    }
}

QImage canvas(const QWidget& view)
{
    const qreal ratio = view.devicePixelRatioF();
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

std::shared_ptr<LinkPreviews> noPages(const QString& folder)
{
    return LinkPreviews::create(
        folder, [](QUrl) -> QCoro::Task<std::optional<LinkPreviews::Page>> { co_return std::nullopt; },
        [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });
}

struct Pane {
    // Held still: the card's read never starts while a key is timed.
    FakeClock clock{QDateTime::currentDateTimeUtc()};
    QTemporaryDir dir;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<app::AppModel> model;
    QWidget window;
    app::TaskListViewController* pane = nullptr;
    QImage image;

    explicit Pane(const QString& line)
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        app::AppModel::Sources sources;
        sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
        sources.settings = defaults.get();
        sources.clock = &clock;
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
            QStringLiteral("token"), QStringLiteral("u-bench")};
        model = std::make_unique<app::AppModel>(account, sources);
        const QString list = model->engine().tasks().createList(QStringLiteral("Big")).id;
        model->store().write([&](sql::Handle& h) {
            for (int i = 0; i < todos; ++i) {
                RowCoding::insert(h, TaskRecord(QStringLiteral("t-%1").arg(i, 5, 10, QLatin1Char('0')), 1, list, titleOf(i),
                    QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0')), i % 3 == 0, std::nullopt, std::nullopt,
                    std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
            }
        });
        app::TaskListViewController::Options options;
        options.windowIsActive = [] { return true; };
        options.previews = noPages(dir.filePath(QStringLiteral("previews")));
        pane = new app::TaskListViewController(*model, options, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        window.resize(560, 760);
        window.show();
        model->setSelection(app::Selection::list(list));
        for (int i = 0; i < 20; ++i) {
            spin();
        }
        pane->addField()->setFocus();
        for (const QChar c : line) {
            key(*pane->addField(), 0, QString(c));
        }
        spin();
        image = canvas(window);
    }

    void keystroke(int run)
    {
        typeOn(*pane->addField(), run);
        spin();
        draw(window, image);
    }
};

struct PlainField {
    QWidget window;
    QLineEdit* field = nullptr;
    QStringListModel model;
    QImage image;

    explicit PlainField(const QString& line)
    {
        QStringList titles;
        for (int i = 0; i < todos; ++i) {
            titles.append(titleOf(i));
        }
        model.setStringList(titles);
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        auto* list = new QListView(&window);
        list->setUniformItemSizes(true);
        list->setModel(&model);
        layout->addWidget(field);
        layout->addWidget(list);
        window.resize(560, 760);
        window.show();
        field->setFocus();
        field->setText(line);
        spin();
        image = canvas(window);
    }

    void keystroke(int run)
    {
        typeOn(*field, run);
        spin();
        draw(window, image);
    }
};

const QString datedLine = QStringLiteral("Pay the rent tomorrow");
const QString addressLine = QStringLiteral("https://example.com/recipes/bread");

template <class View>
void keystrokes(benchmark::State& state, const QString& line)
{
    View view(line);
    int run = 0;
    for (auto _ : state) {
        view.keystroke(run++);
    }
}

void PaneDatedKey(benchmark::State& state) { keystrokes<Pane>(state, datedLine); }
void PlainDatedKey(benchmark::State& state) { keystrokes<PlainField>(state, datedLine); }
void PaneAddressKey(benchmark::State& state) { keystrokes<Pane>(state, addressLine); }
void PlainAddressKey(benchmark::State& state) { keystrokes<PlainField>(state, addressLine); }

BENCHMARK(PaneDatedKey)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainDatedKey)->Unit(benchmark::kMillisecond);
BENCHMARK(PaneAddressKey)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainAddressKey)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("The add field over 10,000 to-dos / a plain QLineEdit over a QListView",
        {{"key, chips redrawn", "PaneDatedKey", "PlainDatedKey"}, {"key, card redrawn", "PaneAddressKey", "PlainAddressKey"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
