#pragma once

#include "app/page/PromiseReceiver.h"
#include "core/handoff/SharedInbox.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace tf::app {
class PageEditor;
}

// What a page takes from a drag (dragged to-dos, files, web addresses or
// plain text) and how it lands on a page.
namespace tf::app::PageDrop {

// The task list's drag format: the to-do ids as UTF-8, one per line.
inline const QString tasksType = QStringLiteral("com.corvane.tallyforge.tasks");

QByteArray encodeTaskIDs(const QStringList& ids);
QStringList decodeTaskIDs(const QByteArray& payload);

// The formats pages and the detail pane accept: the to-do drag and URLs.
const QStringList& draggedTypes();

// At most one list is filled: to-do ids first, else local files, else
// promised files, else web addresses (non-file URLs whose text is an
// acceptable link address), else the plain text. No drag on this desktop
// carries promises, so reading a drag never fills them.
struct Contents {
    QStringList taskIDs;
    std::vector<QUrl> files;
    std::vector<std::shared_ptr<PromiseReceiver>> promises;
    QStringList addresses;
    QStringList texts;

    bool isEmpty() const
    {
        return taskIDs.isEmpty() && files.empty() && promises.empty() && addresses.empty() && texts.isEmpty();
    }
    bool operator==(const Contents&) const = default;
};

Contents contents(const QMimeData& data);

// Puts what a drag carries onto the editor's page at `position` (where the
// editor inserts when none); whether the drop was taken. Dragged to-dos
// become links of the page's to-do, the page's own and those this user
// cannot see left out; the page's text stays as it is.
bool drop(const QMimeData& data, PageEditor& editor, std::optional<int> position);
bool drop(const Contents& contents, PageEditor& editor, std::optional<int> position);

// The message id a "message:" address names: decoded, without the angle
// brackets around it.
QString mailMessageID(const QString& address);
// The message the desktop's mail program shows, for the title of a dropped
// message's link; none unless the launch lends one.
using MailCapture = std::function<std::optional<SharedInbox::Item>()>;
void setMailCapture(MailCapture capture);

// Has every receiver write its files into a new folder of its own inside
// `folder` (else "Tf drops" in the temporary folder), one reader at a time
// on a queue of the drop's own, and hands `then` the files that came, in
// receiver order, on the main thread once every promised file has come or
// failed. Returns at once.
void receivePromisedFiles(std::vector<std::shared_ptr<PromiseReceiver>> receivers,
    const std::optional<QString>& folder, std::function<void(std::vector<QUrl>)> then);

} // namespace tf::app::PageDrop
