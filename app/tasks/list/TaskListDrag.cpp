/*
 * Turns rows of the to-do list into drag data and pictures, judges where a drag may land, and
 * carries out the drop as edits through the sync engine. dragData starts a drag and fills the
 * picture store that dragPicture reads; dragEnded empties it again and brings in a fresh reload. A
 * drop from the list itself passes validateDrop, which narrows the target to the open rows at the
 * top, then acceptDrop hands its ids to moveTasks. A target row of -1 stands for the list as a
 * whole, used for drags from elsewhere.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/TaskPasteboard.h"
#include "app/tasks/commands/TaskActions.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/model/records/RecordTypes.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/SyncCoordinator.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/error/TfError.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tf::app {

namespace {

// The kind is tested first, so content() is only dereferenced on a to-do row, not on a header.
bool isOpenTask(const TaskListRow& row)
{
    return row.kind() == TaskListRow::Kind::task && !row.content()->task.completed;
}

// The list's own sort, "shared" when it has no preference or it cannot be read.
QString listSort(const Store& store, const QString& listID)
{
    // Two layers to unwrap: the outer value is missing when the read failed, the inner one when
    // the list has no preference.
    const auto sort = present::orFailed([&] { return store.listSort(listID); });
    return sort && *sort ? (*sort)->sort : QStringLiteral("shared");
}

} // namespace

QMimeData* TaskListViewController::dragData(kit::RowTable& table, const std::vector<int>& rows)
{
    // Sorted so that the to-dos are carried in list order, whatever order the rows were picked in;
    // moveTasks keeps that order when it places them.
    std::vector<int> ordered = rows;
    std::sort(ordered.begin(), ordered.end());
    const std::vector<Row>& shown = rowsAsMade();
    std::vector<TaskPasteboard::DraggedTask> dragged;
    for (const int row : ordered) {
        if (row < 0 || row >= static_cast<int>(shown.size())
            || shown[static_cast<std::size_t>(row)].kind() != Row::Kind::task) {
            continue;
        }
        const TaskRecord& task = shown[static_cast<std::size_t>(row)].content()->task;
        dragged.push_back({task.id, task.title});
        // A row without a widget still travels in the drag, just without a stored picture.
        // Pictures are keyed by to-do id, not row number, so they still match if rows shift.
        if (QWidget* view = table.widgetForRow(row)) {
            if (std::optional<QPixmap> image = rowSnapshot(*view)) {
                dragPictures_.insert(task.id, DragPicture{view->geometry(), *image});
            }
        }
    }
    // Nothing but headers or rows out of range: no drag data, and the dragging flag stays unset.
    if (dragged.empty()) {
        return nullptr;
    }
    draggingFromList_ = true;
    return TaskPasteboard::tasksData(dragged);
}

QPixmap TaskListViewController::dragPictureOfRow(kit::RowTable&, int row)
{
    // A null pixmap means no picture could be had for the row.
    const std::optional<DragPicture> picture = dragPicture(row);
    return picture ? picture->image : QPixmap();
}

void TaskListViewController::dragEnded(kit::RowTable& table)
{
    draggingFromList_ = false;
    dragPictures_.clear();
    table.showHiddenRows();
    // The reload held back during the drag, once the drop's own work is done.
    QTimer::singleShot(0, this, [self = QPointer<TaskListViewController>(this)] {
        // The timer fires on a later turn of the event loop, by which time the controller may be
        // gone.
        if (self) {
            self->reload();
        }
    });
}

std::optional<TaskListViewController::DragPicture> TaskListViewController::dragPicture(int row) const
{
    // The picture taken at the start of the drag comes first; only without one is the row's
    // present widget drawn.
    const std::vector<Row>& shown = rowsAsMade();
    if (row >= 0 && row < static_cast<int>(shown.size()) && shown[static_cast<std::size_t>(row)].kind() == Row::Kind::task) {
        const auto stored = dragPictures_.constFind(shown[static_cast<std::size_t>(row)].content()->task.id);
        if (stored != dragPictures_.constEnd()) {
            return *stored;
        }
    }
    if (row >= 0 && row < table_->numberOfRows()) {
        if (QWidget* view = table_->widgetForRow(row)) {
            if (std::optional<QPixmap> image = rowSnapshot(*view)) {
                return DragPicture{view->geometry(), *image};
            }
        }
    }
    return std::nullopt;
}

std::optional<QPixmap> TaskListViewController::rowSnapshot(QWidget& view)
{
    // An empty size would give a null pixmap, on which nothing can be painted.
    if (view.size().isEmpty()) {
        return std::nullopt;
    }
    // The pixmap is sized in device pixels and then told its ratio, so it stays sharp and keeps
    // its logical size: a 300 by 40 row at ratio 2 makes 600 by 80 pixels.
    const qreal ratio = view.devicePixelRatioF();
    QPixmap image(view.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // A hidden view draws nothing; drawn into a picture it shows as it would.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The share of an image that is visibly painted, from 0 to 1, sampled at every second pixel of
// every second line: a 5 by 3 image gives 3 times 2, or 6 samples. The size check above the loops
// guarantees at least one sample, so the division holds.
double TaskListViewController::drawnFraction(const QImage& image)
{
    if (image.width() <= 0 || image.height() <= 0) {
        return 0;
    }
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    int samples = 0;
    int drawn = 0;
    for (int y = 0; y < pixels.height(); y += 2) {
        for (int x = 0; x < pixels.width(); x += 2) {
            ++samples;
            // The threshold is 12.75, so an alpha of 13 or more counts as drawn.
            if (qAlpha(pixels.pixel(x, y)) > 0.05 * 255) {
                ++drawn;
            }
        }
    }
    return static_cast<double>(drawn) / samples;
}

bool TaskListViewController::canReorder() const
{
    const std::optional<Selection>& selection = model_->selection();
    // Rows drawn while a long list is read are no true neighbours to drop between.
    if (!selection || model_->grouping() != Grouping::ungrouped || rowsAwaitWhole_) {
        return false;
    }
    // A list can be reordered under its shared or its own manual order, as any other sort would
    // decide the positions itself. Of the smart lists only Today and Tomorrow take a reorder.
    switch (selection->kind()) {
    case Selection::Case::list: {
        const QString sort = listSort(model_->store(), *selection->listID());
        return sort == QStringLiteral("shared") || sort == QStringLiteral("manual");
    }
    case Selection::Case::smart:
        return selection->smartList() == SmartList::Today || selection->smartList() == SmartList::Tomorrow;
    case Selection::Case::search:
    case Selection::Case::folderInvitation:
        return false;
    }
    return false;
}

// Counts the open to-dos before the first row of another sort: open, open, done, open gives 2. A
// header on top gives 0.
int TaskListViewController::leadingOpenRows() const
{
    const std::vector<Row>& shown = rowsAsMade();
    return static_cast<int>(std::find_if_not(shown.begin(), shown.end(), isOpenTask) - shown.begin());
}

// A coarse test of the data alone; validateDrop decides by selection and position.
bool TaskListViewController::mayTakeDrag(const kit::RowTable&, const QMimeData* data) const
{
    return data && (data->hasUrls() || data->hasText() || TaskPasteboard::hasTasks(data));
}

Qt::DropAction TaskListViewController::validateDrop(kit::RowTable&, const QMimeData* data, bool fromThisTable,
    kit::DropTarget& target)
{
    if (!data) {
        return Qt::IgnoreAction;
    }
    if (!fromThisTable) {
        if (model_->targetListID() && (data->hasUrls() || data->hasText() || TaskPasteboard::hasTasks(data))) {
            // Drags from elsewhere have no place between rows: the target becomes the whole list,
            // which moveTasks later sees as row -1.
            target = kit::DropTarget{-1, kit::DropTarget::Position::on};
            return Qt::CopyAction;
        }
        return Qt::IgnoreAction;
    }
    if (!canReorder()) {
        return Qt::IgnoreAction;
    }
    if (target.position == kit::DropTarget::Position::on) {
        target.position = kit::DropTarget::Position::above;
    }
    // The upper bound is included: with 3 leading open rows, row 3 is the gap just below the last
    // of them.
    return target.row >= 0 && target.row <= leadingOpenRows() ? Qt::MoveAction : Qt::IgnoreAction;
}

bool TaskListViewController::acceptDrop(kit::RowTable&, const QMimeData* data, const kit::DropTarget& target)
{
    if (!data) {
        return false;
    }
    const QStringList ids = TaskPasteboard::taskIDs(data);
    if (!ids.isEmpty()) {
        return moveTasks(ids, target.row);
    }
    return actions_->dropItems(*data);
}

bool TaskListViewController::moveTasks(const QStringList& dragged, int row)
{
    // To-dos the model no longer finds, perhaps removed during the drag, are dropped from the
    // move.
    QStringList ids;
    for (const QString& id : dragged) {
        if (model_->task(id)) {
            ids.append(id);
        }
    }
    const std::optional<Selection> selection = model_->selection();
    if (ids.isEmpty() || !selection) {
        return true;
    }
    SyncEngine& engine = model_->engine();
    // Failures stop the rest quietly; the moves made so far stay.
    const auto quietly = [&](const std::function<void()>& moves) {
        try {
            moves();
        } catch (const TfError& error) {
            DiagnosticLog::shared().record(QStringLiteral("edit"), error, model_->clock().now());
        }
        // Reached after a failure too, so the moves already made are also passed on to the
        // coordinator.
        model_->coordinator().nudge();
    };
    if (row < 0) {
        // Only a real list takes a drop as a whole; with a smart list selected the drop changes
        // nothing. A to-do already in the list goes to its bottom, others are moved in.
        const std::optional<QString> listID = selection->kind() == Selection::Case::list ? selection->listID() : std::nullopt;
        if (listID) {
            quietly([&] {
                for (const QString& id : ids) {
                    if (model_->task(id)->listID == *listID) {
                        engine.order().reorderTask(id, Placement::bottom());
                    } else {
                        engine.tasks().moveTask(id, *listID);
                    }
                }
            });
        }
        return true;
    }
    // Row numbers can index this list because validateDrop accepts only gaps among the leading
    // open rows, where both counts agree.
    QStringList open;
    for (const Row& shown : rowsAsMade()) {
        if (isOpenTask(shown)) {
            open.append(shown.content()->task.id);
        }
    }
    // The first open to-do at or below the gap that isn't itself dragged. With A B C D, dragging B
    // and C to row 2 skips C and anchors on D; if none is left, the move goes to the bottom.
    std::optional<QString> anchor;
    for (qsizetype i = std::min<qsizetype>(row, open.size()); i < open.size(); ++i) {
        if (!ids.contains(open[i])) {
            anchor = open[i];
            break;
        }
    }
    const std::optional<SmartList> smart = selection->smartList();
    const bool manual = selection->kind() == Selection::Case::list
        && listSort(model_->store(), *selection->listID()) == QStringLiteral("manual");
    quietly([&] {
        std::optional<QString> previous;
        for (const QString& id : ids) {
            // Only the first to-do is placed by the anchor; each later one follows the one before
            // it, which keeps the dragged block together and in order.
            const Placement placement = previous ? Placement::after(*previous)
                : anchor                         ? Placement::before(*anchor)
                                                 : Placement::bottom();
            // The order written must be the one on show: the smart list's, the private one of a
            // manually sorted list, or the list's shared one.
            if (smart) {
                engine.order().reorderInSmartList(id, *smart, placement);
            } else if (manual) {
                engine.order().reorderTaskPrivately(id, placement);
            } else {
                engine.order().reorderTask(id, placement);
            }
            previous = id;
        }
    });
    return true;
}

} // namespace tf::app
