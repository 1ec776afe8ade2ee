#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QThreadPool;

namespace tf::app {

// A program's promise to write files of a drop once asked where. Nothing on
// this desktop makes one: the drag protocol carries finished files only.
class PromiseReceiver {
public:
    // Called once per file, on the queue given to receive; `failed` when the
    // file never came.
    using Reader = std::function<void(const QUrl& file, bool failed)>;

    virtual ~PromiseReceiver() = default;

    // The types of the promised files, one per file; may be empty.
    virtual QStringList fileTypes() const = 0;
    // Asks for the files to be written into `folder`; returns at once.
    virtual void receive(const QString& folder, QThreadPool& queue, Reader reader) = 0;
};

} // namespace tf::app
