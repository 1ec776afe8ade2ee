/*
 * Builds the plus icon's menu and turns the add field's text into a page. newPage trims the text
 * and hands makePage to the model to run on its sync engine; makePage creates the task, makes it a
 * page, adds the body text if there is some and then selects it. The field is cleared only when
 * that work reports no failure and the text is still what was typed. The menu offers a page only
 * where pageAllowed finds a readable list.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/views/controls/FocusField.h"
#include "app/views/controls/IconButton.h"
#include "core/model/records/RecordTypes.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageEdit.h"
#include "core/present/ForgivingRead.h"
#include "core/present/MixedAdd.h"
#include "core/store/Store.h"
#include "core/sync/PageEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/ActionRouter.h"

#include <QCoreApplication>
#include <QMenu>

namespace tf::app {

namespace {

// The page made from the add field's text: the title before the first ";"
// or line break, the rest as its first block. Selected once made, with its
// title being edited; a failing step leaves it unselected.
QCoro::Task<void> makePage(SyncEngine& engine, QString text, QString listID, QPointer<AppModel> model, QDateTime now)
{
    // "Trip ; pack the tent" gives the title "Trip" and the text "pack the tent"; without a
    // separator the whole text is the title.
    const MixedAdd::Split split
        = MixedAdd::split(text, [](char32_t c) { return c == U';' || MixedAdd::isNewline(c); });
    const QString title = split.title.isEmpty()
        ? QCoreApplication::translate("tf::app::TaskListViewController", "Untitled page")
        : split.title;
    TaskEdits::NewTask options;
    // The task comes first because the later steps need its id.
    const TaskRecord task = engine.tasks().createTask(listID, title, options);
    engine.items().setKind(task.id, TaskRecord::Kind::page);
    if (split.page && !split.page->isEmpty()) {
        const PageBlock first = PageBlock::textBlock(*split.page, std::nullopt, {}, UUIDv7::generate(now));
        engine.pages().editPage(task.id, {PageEdit::append({first})});
    }
    // The model may be gone by now. Selecting before the signal means that the title to edit is
    // the new page's.
    if (model) {
        model->setSelectedTaskIDs({task.id});
        emit model->editTaskTitle();
    }
    // Nothing above is awaited; co_return is what makes this function a coroutine.
    co_return;
}

} // namespace

bool TaskListViewController::pageAllowed() const
{
    const auto& selection = model_->selection();
    const std::optional<QString> listID = currentListID();
    if (!selection || selection->kind() != Selection::Case::list || !listID) {
        return false;
    }
    return present::orNeutral([&] { return shownListRecord(*listID).has_value(); }, false);
}

QMenu* TaskListViewController::addMenu()
{
    // The pane is the parent, but a menu given to popUp deletes itself once it hides.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("add-menu"));
    connect(menu->addAction(tr("To-do")), &QAction::triggered, this, &TaskListViewController::focusAddField);
    if (pageAllowed()) {
        connect(menu->addAction(tr("Page")), &QAction::triggered, this, &TaskListViewController::newPage);
    }
    // Files are picked by the list's actions, when the window has them.
    if (options_.router) {
        options_.router->addItem(menu, tr("Choose File\u2026"), QStringLiteral("pickFilesToAdd:"));
        // Validated after the items are in, so that the router sees the whole menu.
        options_.router->validateMenu(menu, window());
    } else {
        menu->addAction(tr("Choose File\u2026"))->setEnabled(false);
    }
    return menu;
}

void TaskListViewController::showAddMenu()
{
    popUp(addMenu(), addIcon_);
}

void TaskListViewController::focusAddField()
{
    if (window() && window()->isVisible()) {
        addField_->setFocus(Qt::ShortcutFocusReason);
    }
}

void TaskListViewController::newPage()
{
    const std::optional<QString> listID = model_->targetListID();
    if (!listID) {
        return;
    }
    const QString typed = addField_->text();
    const QString text = typed.trimmed();
    const QString list = *listID;
    QPointer<AppModel> model = model_;
    const QDateTime now = model_->clock().now();
    // The field keeps its text until the page is stored.
    model_->performThen([text, list, model, now](SyncEngine& engine) { return makePage(engine, text, list, model, now); },
        [pane = QPointer<TaskListViewController>(this), typed](const std::exception_ptr& failure) {
            // Compared untrimmed, so even one more blank typed meanwhile keeps the field as it is.
            // Once it is cleared, addFieldEdited drops the choices and redraws the chips.
            if (pane && !failure && pane->addField_->text() == typed) {
                pane->addField_->setText(QString());
                pane->addFieldEdited(QString());
            }
        });
}

} // namespace tf::app
