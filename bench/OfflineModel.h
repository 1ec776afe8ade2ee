#pragma once

// A window model signed in to an address nothing answers on, over a store in
// `dir`: the panes' benchmarks measure drawing and the store, never a network.
// Its user defaults are `settings` when given; `userID` is who is signed in.

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/tasks/list/TaskListViewController.h"
#include "core/net/NetworkWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace tf::bench {

inline std::unique_ptr<app::AppModel> offlineModel(
    const QTemporaryDir& dir, QSettings* settings = nullptr, const QString& userID = QStringLiteral("u-bench"))
{
    app::AppModel::Sources sources;
    sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
    sources.storePath = dir.filePath(QStringLiteral("store.sqlite"));
    sources.settings = settings;
    const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench@example.org"),
        QStringLiteral("token"), userID};
    return std::make_unique<app::AppModel>(account, sources);
}

// The to-do pane filling `window`, which shows at `size`; the window counts
// as the active one.
inline app::TaskListViewController* showPane(app::AppModel& model, QWidget& window, QSize size)
{
    app::TaskListViewController::Options options;
    options.windowIsActive = [] { return true; };
    auto* pane = new app::TaskListViewController(model, options, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
    window.resize(size);
    window.show();
    return pane;
}

// Posted work and what it posts in turn, a few rounds deep.
inline void settleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Runs the loop until the program's deferred work is done (a page laid out
// a slice a turn after it opened), so that what is timed next is its own
// step alone; 30 s at most.
inline void settleDeferred()
{
    QElapsedTimer guard;
    guard.start();
    while (app::DeferredWork::shared().pending() > 0 && guard.elapsed() < 30000) {
        QCoreApplication::processEvents();
    }
    settleEvents();
}

} // namespace tf::bench
