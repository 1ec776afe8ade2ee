/*
 * Turns a list's popover into a listed history window that fetches for itself, and returns it
 * without showing it.
 */
#include "app/history/HistoryTearOff.h"

#include "app/history/HistoryPanel.h"
#include "app/history/HistoryWindowController.h"
#include "app/shell/AppModel.h"
#include "core/model/records/ListRecord.h"
#include "core/net/DiagnosticLog.h"
#include "core/store/Store.h"
#include "kit/actions/Popover.h"

#include <QWidget>

namespace tf::app {

HistoryTearOff::HistoryTearOff(AppModel& model, QString listID) : model_(&model), list_(std::move(listID)) {}

QWidget* HistoryTearOff::detachableWindow(kit::Popover& popover) const
{
    if (!model_) {
        return nullptr;
    }
    std::optional<ListRecord> list;
    try {
        list = model_->store().fetch<ListRecord>(list_);
    } catch (const std::exception& error) {
        // A failed read counts as a missing list: the result is null and no window is made.
        qWarning("history: the list could not be read: %s", qUtf8Printable(DiagnosticLog::describe(error)));
    }
    if (!list) {
        return nullptr;
    }
    auto* made = new HistoryWindowController(*model_, HistorySubject::list(list_), HistoryPanel::listTitle(*list));
    HistoryWindowController::append(made);
    // Content without a height leaves the default 408 by 560. The window's minimum also applies,
    // so 180 high becomes 240.
    if (QWidget* content = popover.content(); content && content->height() > 0) {
        made->window()->resize(content->size());
    }
    made->panel()->reload();
    return made->window();
}

} // namespace tf::app
