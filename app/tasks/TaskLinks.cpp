/*
 * Puts links to to-dos on a pasteboard and tells the user with a toast. copyTaskLinks hands the
 * records to writeTaskLinks, which builds one item from them, and then words the toast by their
 * number.
 */
#include "app/tasks/TaskLinks.h"

#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "core/present/TaskLink.h"
#include "kit/desktop/AppPasteboard.h"

#include <QCoreApplication>
#include <QMimeData>

#include <memory>

namespace tf::app::TaskLinks {

namespace {

// The to-do's title for one, the count for several.
QString copiedText(const std::vector<TaskRecord>& tasks)
{
    if (tasks.size() == 1) {
        return QCoreApplication::translate("TaskLinks", "Copied a link to \u201c%1\u201d").arg(tasks.front().title);
    }
    return QCoreApplication::translate("TaskLinks", "Copied links to %n to-dos", nullptr, int(tasks.size()));
}

} // namespace

void writeTaskLinks(const std::vector<TaskRecord>& tasks, kit::AppPasteboard& pasteboard)
{
    std::vector<TaskLink::Copied> copied;
    copied.reserve(tasks.size());
    for (const TaskRecord& task : tasks) {
        copied.push_back({task.id, task.title});
    }
    auto item = std::make_unique<QMimeData>();
    item->setText(TaskLink::text(copied));
    // An address and its name describe a single link, so for two or more to-dos the item holds
    // text alone.
    if (tasks.size() == 1) {
        item->setUrls({TaskLink::url(tasks.front().id)});
        item->setData(urlNameType, tasks.front().title.toUtf8());
    }
    pasteboard.clear();
    pasteboard.write(std::move(item));
}

void copyTaskLinks(const std::vector<TaskRecord>& tasks, AppModel& model)
{
    // Returning here keeps the old contents, which writeTaskLinks would clear even for no to-dos.
    if (tasks.empty()) {
        return;
    }
    writeTaskLinks(tasks, ProgramPasteboard::shared());
    emit model.showToast(copiedText(tasks), false);
}

} // namespace tf::app::TaskLinks
