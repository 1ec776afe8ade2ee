#pragma once

#include "core/model/records/FileRecord.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <vector>

namespace tf {
class SyncEngine;
}

namespace tf::app {
class PreviewPanel;
}

namespace tf::app::detail {

// What the preview window shows, one per process: the detail pane, the
// to-do list's Space key and the page editor preview files through it.
// Only uploaded files are fetched, one after the other through the shared
// file cache; a failed fetch skips that file, and with none fetched nothing
// shows. Closing the window forgets the files.
class QuickLooker : public QObject {
    Q_OBJECT

public:
    static QuickLooker& shared();

    QCoro::Task<void> preview(std::vector<FileRecord> files, std::weak_ptr<SyncEngine> engine);

    // The files of the latest preview, in order.
    int count() const { return static_cast<int>(urls_.size()); }
    // An empty address for an index outside the list.
    QUrl item(int index) const;

    // The window, once a preview made it.
    PreviewPanel* panel() const { return panel_; }
    bool watchesClosing() const { return closing_; }

    // The window reads the files again, keeping the one it shows; for a
    // pane that takes the window over.
    void reload();

private:
    QuickLooker() = default;
    void show(QList<QUrl> urls);

    QList<QUrl> urls_;
    QPointer<PreviewPanel> panel_;
    bool closing_ = false;
};

} // namespace tf::app::detail
