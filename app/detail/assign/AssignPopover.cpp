/*
 * Lists whom a to-do can be assigned to and writes the picked choice to it. The rows are built
 * once, in the constructor, from the store and the model's choices. open puts the content into a
 * popover and remembers that in shown(), through which both a pick and the share button close it.
 * The change itself goes through the model to the sync engine, and sharing leaves as an action
 * sent by the router.
 */
#include "app/detail/assign/AssignPopover.h"

#include "app/detail/assign/AssignRow.h"
#include "app/shell/AppModel.h"
#include "app/shell/AssignChoice.h"
#include "app/shell/ThemeColor.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Popover.h"
#include "platform/error/TfError.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tf::app::detail {

AssignPopover::AssignPopover(AppModel& model, const QString& taskID, QWidget* parent)
    : QWidget(parent), model_(model), taskID_(taskID)
{
    const Palette& palette = model.palette();
    std::optional<TaskRecord> task;
    try {
        task = model.store().fetch<TaskRecord>(taskID);
    } catch (const TfError&) {
        // A failed read counts as a missing to-do: the choices are asked for with an empty list
        // id, no row is marked as assigned and Unassign is left out.
        task.reset();
    }
    setFixedWidth(contentWidth);
    setAutoFillBackground(true);
    QPalette back = this->palette();
    back.setColor(QPalette::Window, themeColor(palette.colors.bgRaised));
    setPalette(back);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);

    const std::vector<AssignChoice> choices = assignChoices(task ? task->listID : QString(), model);
    const std::optional<QString> assignee = task ? task->assigneeID : std::nullopt;
    for (const AssignChoice& choice : choices) {
        rows_.push_back(new AssignRow(model, choice.id, choice.name, assignee == choice.id, palette, choice.member, this));
    }
    if (assignee) {
        // The empty id is what pick turns into no assignee.
        rows_.push_back(new AssignRow(model, QString(), tr("Unassign"), false, palette, std::nullopt, this));
    }
    for (AssignRow* row : rows_) {
        // The 12 is the column's left and right margin of 6 each.
        row->setFixedWidth(contentWidth - 12);
        connect(row, &QAbstractButton::clicked, this, [this, row] { pick(row); });
        column->addWidget(row);
    }
    // Exactly one choice brings the hint to share the list; an empty set of choices does not.
    if (choices.size() == 1) {
        addNote();
    }
}

void AssignPopover::addNote()
{
    const Palette& palette = model_.palette();
    note_ = new QWidget(this);
    note_->setFixedWidth(contentWidth - 12);
    auto* stack = new QVBoxLayout(note_);
    stack->setContentsMargins(8, 8, 8, 6);
    stack->setSpacing(4);
    auto* text = new QLabel(tr("Share the list to assign others"), note_);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(palette.font(12, QFont::Normal));
    QPalette ink = text->palette();
    ink.setColor(QPalette::WindowText, themeColor(palette.colors.fgSecondary));
    text->setPalette(ink);
    stack->addWidget(text);
    auto* share = new QPushButton(note_);
    share->setFlat(true);
    share->setText(tr("Share…"));
    share->setFont(palette.font(13, QFont::DemiBold));
    QPalette link = share->palette();
    link.setColor(QPalette::ButtonText, themeColor(palette.colors.link));
    share->setPalette(link);
    share->setCursor(Qt::PointingHandCursor);
    connect(share, &QPushButton::clicked, this, [this] {
        emit shareRequested();
        if (shown()) {
            shown()->close();
        }
    });
    stack->addWidget(share, 0, Qt::AlignLeft);
    layout()->addWidget(note_);
}

// Holds the popover opened last in the whole process. The QPointer turns null when that popover is
// deleted, so callers test it before closing.
QPointer<kit::Popover>& AssignPopover::shown()
{
    static QPointer<kit::Popover> last;
    return last;
}

kit::Popover* AssignPopover::open(QWidget* anchor, AppModel& model, const QString& taskID, kit::ActionRouter* router)
{
    auto* content = new AssignPopover(model, taskID);
    auto* popover = new kit::Popover(content);
    // Without a router the share button still closes the popover, but its request goes nowhere.
    if (router) {
        // The main window answers the share action along the responder chain.
        QPointer<QWidget> window = anchor->window();
        // The router is the connection's context, so the connection ends with it, and the window
        // is held weakly in case it goes first.
        connect(content, &AssignPopover::shareRequested, router,
            [router, window] { router->send(QStringLiteral("shareList:"), nullptr, window); });
    }
    // Closing also deletes the popover, which in turn clears shown().
    popover->setAttribute(Qt::WA_DeleteOnClose);
    shown() = popover;
    popover->showRelativeTo(anchor, {}, kit::Popover::Edge::below);
    return popover;
}

void AssignPopover::pick(AssignRow* row)
{
    const auto found = std::find(rows_.begin(), rows_.end(), row);
    if (found == rows_.end()) {
        return;
    }
    // An empty id clears the assignee: the Unassign row gives nullopt, while a person's row gives
    // that person's id.
    const std::optional<QString> assignee = row->id().isEmpty() ? std::nullopt : std::optional<QString>(row->id());
    // Copied so that the task captures values and not this popover, which is closed just below and
    // may be gone when the task runs.
    const QString taskID = taskID_;
    model_.perform([taskID, assignee](SyncEngine& engine) -> QCoro::Task<void> {
        engine.tasks().updateTask(taskID, [&](TaskRecord& task) { task.assigneeID = assignee; });
        co_return;
    });
    if (shown()) {
        shown()->close();
    }
}

} // namespace tf::app::detail
