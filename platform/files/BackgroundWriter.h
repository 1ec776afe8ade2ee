#pragma once

#include "platform/error/TfError.h"

#include <QByteArray>
#include <QFileDevice>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tf {

// Puts small files of the user's state on the disk from a thread of its own,
// so that the thread asking (the window's) never waits for the disk. Writes
// land in the order asked; a newer value for a file or a settings key that is
// still waiting replaces the older one, so the latest value wins. What was
// handed over reads back at once, before it reaches the disk. A failed write
// goes to the failure handler, on the writer's thread. Destroying the writer
// writes everything still waiting first.
class BackgroundWriter {
public:
    using FailureHandler = std::function<void(const TfError&)>;

    // Failures are logged as warnings.
    BackgroundWriter();
    explicit BackgroundWriter(FailureHandler onFailure);
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // The process's writer, destroyed (and so written out) when the
    // application object goes.
    static BackgroundWriter& shared();

    // Replaces the file whole with these permissions: a reader sees the old
    // file or the new one, never a part.
    void writeFile(const QString& path, QByteArray bytes, QFileDevice::Permissions permissions);
    // The bytes handed over for the file that are not on the disk yet.
    std::optional<QByteArray> pendingFile(const QString& path) const;

    // Sets one key of an INI file of settings through `memory`, a QSettings
    // of that file kept for the values given here: every QSettings of the
    // file in this process reads the new value from it at once (Qt keeps one
    // copy of a file's keys per path, shared by all of them), and it writes
    // nothing itself until it goes. The file is written here through a copy,
    // so that Qt's lock on that shared copy is never held across the disk
    // write. On memory's thread.
    void setValue(QSettings& memory, const QString& key, const QVariant& value);

    // Blocks until everything handed over so far is on the disk or failed.
    void flush();

private:
    struct Job {
        QString path;
        QString key;
        QSettings::Format format = QSettings::IniFormat;
        QVariant value;
        QByteArray bytes;
        QFileDevice::Permissions permissions;
    };

    void run();
    void enqueue(Job job);
    void perform(const Job& job);
    void writeWhole(const Job& job);
    void writeKey(const Job& job);

    FailureHandler onFailure_;
    mutable std::mutex lock_;
    std::condition_variable asked_;
    std::condition_variable done_;
    std::deque<Job> waiting_;
    std::optional<Job> writing_;
    bool stopping_ = false;
    // Names the copies of settings files; the writer's thread alone.
    std::uint64_t copies_ = 0;
    std::thread thread_;
};

} // namespace tf
