/*
 * Carries out what the detail pane's controls, menus and mouse presses ask for the shown to-do.
 * wireActions ties the controls and two hooks to these methods, while the two menu selectors
 * arrive through handles and perform. Methods that act on the to-do return early without one;
 * changes go through the model or, as coroutines handed to its perform, to the sync engine. Work
 * that waits (a download, the file chooser, the link prompt) carries its own copies or guarded
 * pointers, because by the time it resumes the pane may be gone or show another to-do.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/assign/AssignPopover.h"
#include "app/detail/card/DetailMenus.h"
#include "app/history/HistoryWindowController.h"
#include "app/page/PageEditor.h"
#include "app/preview/PreviewPanel.h"
#include "app/preview/QuickLooker.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/ChipButton.h"
#include "core/media/FileCache.h"
#include "core/model/records/LinkRecord.h"
#include "core/present/ForgivingRead.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/Appearance.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "core/themes/StoreAppearance.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/Prompts.h"
#include "kit/desktop/Workspace.h"

#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>

namespace tf::app {

namespace {

// Opens the cached copy in the desktop's application for it, or shows it in
// the file manager. A failed download opens nothing.
QCoro::Task<void> useCachedCopy(FileRecord file, std::shared_ptr<SyncEngine> engine, bool reveal)
{
    try {
        // The engine is held by the coroutine's own shared pointer, so it outlives this wait even
        // if the model lets go of it.
        const QString path = co_await FileCache::shared()->file(std::move(file), *engine);
        if (reveal) {
            kit::Workspace::shared().revealFile(path);
        } else {
            kit::Workspace::shared().openUrl(QUrl::fromLocalFile(path));
        }
    } catch (const std::exception& error) {
        // The caller drops the task, so an exception not caught here would reach nobody.
        qWarning("The file's copy could not be fetched: %s", error.what());
    }
}

// Takes the engine weakly, unlike useCachedCopy: a preview left open does not by itself keep the
// engine alive.
QCoro::Task<void> lookAt(std::vector<FileRecord> files, std::weak_ptr<SyncEngine> engine)
{
    try {
        QCoro::Task<void> showing = detail::QuickLooker::shared().preview(std::move(files), std::move(engine));
        co_await std::move(showing);
    } catch (const std::exception& error) {
        qWarning("Quick Look failed: %s", error.what());
    }
}

} // namespace

void TaskDetailViewController::wireActions()
{
    connect(check_, &QAbstractButton::clicked, this, &TaskDetailViewController::toggleCompleted);
    connect(star_, &QAbstractButton::clicked, this, &TaskDetailViewController::toggleStarred);
    connect(whoChip_, &QAbstractButton::clicked, this, [this] { showAssignMenu(whoChip_); });
    connect(plusButton_, &QAbstractButton::clicked, this, &TaskDetailViewController::showPlusMenu);
    hooks.showOptionsMenu = [this](QWidget* anchor) { showOptionsMenu(anchor); };
    hooks.showItemPreview = [this](const TaskRecord& task, const std::optional<FileRecord>& file) {
        showItemPreview(task, file);
    };
}

// Compares ids as well, so an editor still holding another to-do's page counts as not open.
bool TaskDetailViewController::shownPageIsOpen() const
{
    return task_ && pageEditor_ && pageEditor_->taskID() == task_->id;
}

std::vector<FileRecord> TaskDetailViewController::shownFiles() const
{
    if (!task_ || !model_) {
        return {};
    }
    // The fallback is an empty list, so callers treat a failed read like a to-do without files.
    return present::orNeutral([&] { return model_->store().files(task_->id); }, std::vector<FileRecord>{});
}

void TaskDetailViewController::toggleCompleted()
{
    if (!task_ || !model_) {
        return;
    }
    // Reads the record again instead of using task_, so the tap is judged by the stored state and
    // not by the copy drawn last. If the record is gone, nothing is tapped or redrawn.
    const std::optional<TaskRecord> fresh =
        present::orNeutral([&] { return model_->store().fetch<TaskRecord>(task_->id); }, std::optional<TaskRecord>{});
    if (!fresh) {
        return;
    }
    if (model_->tapCompletion(*fresh, model_->completionDelay()) == CompletionTap::complete) {
        // The sound setting comes from the primary model's store when there is one, otherwise from
        // this model's own.
        const Store& sessionStore = model_->primary() ? model_->primary()->store() : model_->store();
        const Appearance look =
            present::orNeutral([&] { return themes::appearance(sessionStore); }, Appearance::defaultAppearance());
        if (look.soundOn) {
            ThemeSoundPlayer::shared().play(look.sound());
        }
    }
    // Runs whatever the tap resulted in, so the checkbox is drawn again from the model's state.
    reload();
}

void TaskDetailViewController::toggleStarred()
{
    if (task_ && model_) {
        // Inverts the copy drawn last, so a click gives the opposite of the star the user sees.
        model_->setStarred({task_->id}, !task_->starred);
    }
}

void TaskDetailViewController::showAssignMenu(QWidget* from)
{
    if (task_ && model_) {
        detail::AssignPopover::open(from, *model_, task_->id, router_);
    }
}

void TaskDetailViewController::copyLink()
{
    if (task_ && hooks.copyLink) {
        hooks.copyLink(*task_);
    }
}

void TaskDetailViewController::showHistory()
{
    if (task_ && model_) {
        HistoryWindowController::show(*model_, HistorySubject::task(task_->id), task_->title);
    }
}

void TaskDetailViewController::withFirstFile(bool reveal)
{
    const std::vector<FileRecord> files = shownFiles();
    if (!files.empty()) {
        // model_ needs no check of its own: shownFiles gives an empty list without a model.
        useCachedCopy(files.front(), model_->engineHandle(), reveal);
    }
}

void TaskDetailViewController::openFirstFile()
{
    withFirstFile(false);
}

void TaskDetailViewController::showInFinder()
{
    withFirstFile(true);
}

void TaskDetailViewController::attachFile()
{
    if (!isVisible()) {
        return;
    }
    outside_.chooseFiles(window(), [pane = QPointer(this)](const QList<QUrl>& files) {
        // Tested when the answer arrives, not when the chooser opens: the pane may have been
        // destroyed or its page closed meanwhile. An empty list means nothing was chosen.
        if (pane && !files.isEmpty() && pane->shownPageIsOpen()) {
            pane->outside_.insertFiles(*pane->pageEditor_, files);
        }
    });
}

void TaskDetailViewController::addLinkPrompt()
{
    if (!model_ || !model_->prompter()) {
        return;
    }
    const std::optional<QString> pasted = ProgramPasteboard::shared().text();
    // Only a clipboard text that is itself an address is offered; anything else leaves the field
    // empty.
    const QString prefill = pasted && LinkRecord::isAddress(*pasted) ? *pasted : QString();
    kit::Prompts::askForTextSheet(*model_->prompter(), window(), tr("Add Link"),
        tr("A web page, an email (drag it from Mail) or any address."), QStringLiteral("https://\u2026"), prefill,
        [pane = QPointer(this)](const std::optional<QString>& text) {
            if (pane && text) {
                pane->addLink(*text, std::nullopt);
            }
        });
}

void TaskDetailViewController::linkItem(const QString& itemID)
{
    if (!task_ || !model_) {
        return;
    }
    // The id is copied, so the change stays with this to-do if the pane moves on. Captures live in
    // the lambda, not in the coroutine's frame: a co_await added before their use would require
    // copying them into locals first.
    model_->perform([taskID = task_->id, itemID](SyncEngine& engine) -> QCoro::Task<void> {
        engine.itemLinks().linkItems(taskID, itemID);
        co_return;
    });
}

void TaskDetailViewController::turnIntoTodo()
{
    if (!task_ || !model_) {
        return;
    }
    model_->perform([taskID = task_->id](SyncEngine& engine) -> QCoro::Task<void> {
        engine.items().setKind(taskID, TaskRecord::Kind::todo);
        co_return;
    });
}

void TaskDetailViewController::openLink()
{
    if (!task_ || !task_->url) {
        return;
    }
    const QUrl address(*task_->url);
    // QUrl lowercases the scheme, so "HTTPS" passes too. An address written without a scheme has
    // an empty one and opens nothing.
    if (address.isValid() && (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))) {
        kit::Workspace::shared().openUrl(address);
    }
}

void TaskDetailViewController::quickLookFiles()
{
    if (task_ && model_) {
        lookAt(shownFiles(), model_->engine().weak_from_this());
    }
}

QWidget* TaskDetailViewController::menuAnchor(QWidget* button) const
{
    // A selector can ask for a menu while its button is hidden; the comment well then anchors it.
    // isHidden looks at the button's own flag, not at whether its parents are showing.
    return button->isHidden() ? static_cast<QWidget*>(commentWell_) : button;
}

void TaskDetailViewController::showPlusMenu()
{
    // Stored before it pops up, so shownMenu() already returns it by then. The guarded pointer
    // turns null once the menu is deleted.
    shownMenu_ = detail::DetailMenus::plusMenu(*this);
    detail::DetailMenus::popUp(shownMenu_, menuAnchor(plusButton_));
}

void TaskDetailViewController::showOptionsMenu(QWidget* from)
{
    shownMenu_ = detail::DetailMenus::optionsMenu(*this, router_);
    detail::DetailMenus::popUp(shownMenu_, menuAnchor(from ? from : optionsButton_));
}

bool TaskDetailViewController::pressBelowPage(const QPoint& windowPos)
{
    if (!pageEditor_ || !pageEditor_->isVisible()) {
        return false;
    }
    const int top = pageEditor_->mapTo(window(), QPoint(0, 0)).y();
    const QPoint inScroll = scroll_->mapFrom(window(), windowPos);
    // Both heights are in window coordinates. With the page's top at 200, a press at 196 is taken
    // and one at 195 refused. Scrolling can move the top above the viewport, so the scroller's
    // rectangle is what bounds the press.
    if (!scroll_->rect().contains(inScroll) || windowPos.y() < top - 4) {
        return false;
    }
    outside_.focusAtEnd(*pageEditor_);
    return true;
}

void TaskDetailViewController::mousePressEvent(QMouseEvent* event)
{
    if (pressBelowPage(mapTo(window(), event->position().toPoint()))) {
        event->accept();
        return;
    }
    // The base class ignores the press, which lets it travel on to the parent widget.
    QWidget::mousePressEvent(event);
}

QMenu* TaskDetailViewController::shownMenu() const
{
    return shownMenu_;
}

void TaskDetailViewController::setRouter(kit::ActionRouter* router)
{
    // Held as a guarded pointer, so a destroyed router reads as null. Menus receive it when they
    // are built; a new router reaches the next menu, not an open one.
    router_ = router;
}

kit::ActionRouter* TaskDetailViewController::router() const
{
    return router_;
}

// Must list the same selectors as perform, which silently ignores others.
bool TaskDetailViewController::handles(const QString& selector) const
{
    return selector == QLatin1String("showPlusMenu:") || selector == QLatin1String("showOptionsMenu:");
}

void TaskDetailViewController::perform(const QString& selector, QAction* sender)
{
    (void)sender;
    if (selector == QLatin1String("showPlusMenu:")) {
        showPlusMenu();
    } else if (selector == QLatin1String("showOptionsMenu:")) {
        showOptionsMenu(optionsButton_);
    }
}

} // namespace tf::app
