// The settings' agents pane over 50 agents and 200 shared folders offered to
// them, read from the stand-in server in this process: a reload that changes
// nothing (it must keep every view: under 2 ms), against a plain list widget
// that reads the same folders from the store and compares its row texts; and
// a rebuild of an agent's detail (under 100 ms), against a plain column of
// the same checkboxes, labels and buttons made again. Prints each mean,
// its anchor's and their ratio.
//
//   build/release/bench/AgentsPaneBench [agents] [folders]    (default 50 and 200)

#include "app/agents/Agents.h"
#include "app/agents/AgentsNotice.h"
#include "app/agents/AgentsPaneController.h"
#include "app/shell/AppModel.h"
#include "core/model/values/UUIDv7.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "platform/process/SmallBlocks.h"
#include "testing/server/ServerHarness.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using namespace tf;
namespace st = tf::server::testing;

QString newId()
{
    return UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

// Five rounds, so events posted while handling others get their turn too. No exec() runs in this
// program and processEvents() leaves deleteLater() requests waiting, so they are sent by hand;
// without that, replaced views would pile up from run to run.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Times the whole loop once and divides, so a single run is never read off the clock: 200 runs in
// 300,000,000 ns give 300 ms, or 1.5 ms each. `runs` must be above zero.
double meanMilliseconds(int runs, const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        work();
    }
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

// Any status but 200 ends the program with exit code 1, since figures from a half-filled account
// would mean nothing.
void ensure(const st::HttpResult& result, const char* what)
{
    if (result.status != 200) {
        std::fprintf(stderr, "%s: HTTP %d %s\n", what, result.status, result.raw.constData());
        std::exit(1);
    }
}

// The anchor: the sidebar's and the folders' texts in a plain list widget,
// read and compared, changed only when they differ.
struct PlainList {
    PlainList(Store& from, QString user, QStringList agentNames)
        : store(from), me(std::move(user)), names(std::move(agentNames))
    {
    }

    // Borrowed: the store has to outlive this list.
    Store& store;
    QString me;
    QStringList names;
    QListWidget list;
    // The texts last put into the widget. Empty at first, so the first reload() fills the list and
    // later ones only compare.
    QStringList drawn;

    void reload()
    {
        QStringList texts = names;
        for (const auto& [id, title] : store.foldersForAgents(me)) {
            texts << id;
        }
        // Compared in order, so a mere change of order redraws as well. With the default counts
        // that is 50 names and 200 folders, 250 strings on each reload.
        if (texts != drawn) {
            drawn = texts;
            list.clear();
            list.addItems(texts);
        }
    }
};

// The anchor: one column of the same views, made again.
struct PlainColumn {
    explicit PlainColumn(int count) : folders(count) {}

    int folders;
    QWidget window;
    // Declared after `window`, which must exist before the layout is set on it and which then owns
    // it.
    QVBoxLayout* column = new QVBoxLayout(&window);

    void rebuild()
    {
        // takeAt(0) moves the rest up and gives null once the column is empty. It hands over the
        // item alone; the widget is still a child of the window and would stay on screen if not
        // deleted too.
        while (QLayoutItem* item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // With 200 folders the column holds 12 labels, 6 swatches, 200 checkboxes and one button:
        // 219 widgets made anew each time. They need no parent here, as the layout gives them to
        // the window.
        for (int i = 0; i < 12; ++i) {
            column->addWidget(new QLabel(QStringLiteral("Section %1").arg(i)));
        }
        for (int i = 0; i < 6; ++i) {
            auto* swatch = new QPushButton;
            swatch->setCheckable(true);
            column->addWidget(swatch);
        }
        for (int i = 0; i < folders; ++i) {
            column->addWidget(new QCheckBox(QStringLiteral("Folder %1").arg(i)));
        }
        column->addWidget(new QPushButton(QStringLiteral("Delete…")));
        window.adjustSize();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Has to come before the QApplication, which picks its platform when it is made. It replaces
    // whatever the caller had set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int agentCount = argc > 1 ? std::atoi(argv[1]) : 50;
    const int folderCount = argc > 2 ? std::atoi(argv[2]) : 200;
    QTemporaryDir dir;
    qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());

    // By default the setup sends 250 posts in one go, so the rate limit must not get in their way.
    st::Harness harness([](server::ServerOptions& options) {
        options.dev = true;
        options.rateLimit = 0;
    });
    const JSONValue signedIn = harness.signInByMail(QStringLiteral("bench@example.org"));
    const QByteArray token = signedIn[QStringLiteral("token")]->stringValue().value_or(QString()).toUtf8();
    const QString me = signedIn[QStringLiteral("user_id")]->stringValue().value_or(QString());
    const auto post = [&](const QString& path, const JSONValue& body, const char* what) {
        ensure(harness.request(QStringLiteral("POST"), QStringLiteral("/api/v1") + path, body.serialize(), token), what);
    };
    // Each folder needs two fresh ids, its own and that of the membership.
    for (int i = 0; i < folderCount; ++i) {
        post(QStringLiteral("/shared_folders"),
             JSONValue::object({{"id", newId()}, {"revision", 0}, {"title", QStringLiteral("Folder %1").arg(i)},
                                {"membership_id", newId()}, {"sidebar_position", "a5"}}),
             "folder");
    }
    // Kept for the plain list too, so that both sides show the same agents.
    QStringList names;
    for (int i = 0; i < agentCount; ++i) {
        names << QStringLiteral("Agent %1").arg(i);
        post(QStringLiteral("/agents"), JSONValue::object({{"name", names.back()}}), "agent");
    }

    app::AppModel::Sources sources;
    sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
    sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
    auto model = std::make_unique<app::AppModel>(
        app::Account{harness.base(), QStringLiteral("bench@example.org"), QString::fromUtf8(token), me}, sources);
    blockOn(model->startSync());
    // Connected before Agents::start(), or the notice could come while nobody listens and the wait
    // below would miss it.
    bool loaded = false;
    QObject::connect(&app::AgentsNotice::shared(), &app::AgentsNotice::agentsDidChange, [&] { loaded = true; });
    app::Agents::start(*model);
    // Agents and folders arrive by separate ways, so both are waited for: the notice for the
    // agents, the full number of folders in the store for the sync.
    st::spinUntil([&] { return loaded && model->store().foldersForAgents(me).size() == std::size_t(folderCount); },
                  60000);

    app::AgentsPaneController pane(*model);
    pane.show();
    settle();
    // Taken once the pane is shown and settled, so its first build is not counted. The difference
    // after the 200 reloads is 0 when the pane kept its views.
    const int builtBefore = pane.rebuilds();
    const double reload = meanMilliseconds(200, [&] { pane.reload(); });
    const int rebuiltWhileUnchanged = pane.rebuilds() - builtBefore;

    PlainList list(model->store(), me, names);
    list.list.show();
    // Fills the list untimed, so the timed reloads take the path where nothing changed: read and
    // compare.
    list.reload();
    const double listReload = meanMilliseconds(200, [&] { list.reload(); });

    // Each run flips the same section, so the mean covers opening and closing alike. settle() is
    // timed as well, here and for the plain column, to count the layout and the deletion of old
    // views.
    const double rebuild = meanMilliseconds(20, [&] {
        pane.toggleDisclosure(AgentsPaneSession::Disclosure::setup, std::nullopt);
        settle();
    });
    PlainColumn column(folderCount);
    column.window.show();
    const double plainRebuild = meanMilliseconds(20, [&] {
        column.rebuild();
        settle();
    });

    std::printf("agents: %d, folders offered: %d\n", agentCount, folderCount);
    std::printf("reload, nothing changed:    %8.3f ms   plain list %8.3f ms   ratio %6.2f   (target < 2 ms)\n",
                reload, listReload, listReload > 0 ? reload / listReload : 0.0);
    std::printf("rebuilds while unchanged:   %8d\n", rebuiltWhileUnchanged);
    std::printf("agent detail rebuilt:       %8.3f ms   plain column %8.3f ms   ratio %6.2f   (target < 100 ms)\n",
                rebuild, plainRebuild, plainRebuild > 0 ? rebuild / plainRebuild : 0.0);
    // The agents were started on this model, so they are cleared while it still exists, before its
    // shutdown.
    app::Agents::clear();
    blockOn(model->shutdown());
    return 0;
}
