/*
 * Opens, finds and tears down the sharing windows through one registry shared by the whole
 * program. show() either raises the live controller of a target key or drops a stale one, then
 * builds and registers a new controller before present() picks a main window or a free spot on the
 * screen. Closing ends in tearDown(), which stops the state, takes the entry out and posts the
 * controller's deletion. As that deletion waits for the event loop, code running on after a close
 * still finds its object alive.
 */
#include "app/sharing/SharingWindowController.h"

#include "app/sharing/InvitePeopleView.h"
#include "app/sharing/SharingSheetHost.h"
#include "app/sharing/SharingSheetView.h"
#include "app/sharing/SharingState.h"
#include "app/shell/AppModel.h"
#include "app/shell/PaneHost.h"
#include "core/store/Store.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace tf::app {

namespace {

// The entries are weak. Controllers made by show() have no QObject parent and end by
// deleteLater(), so an entry can turn null and readers check it before use.
std::vector<QPointer<SharingWindowController>>& registry()
{
    static std::vector<QPointer<SharingWindowController>> open;
    return open;
}

} // namespace

void SharingWindowController::show(AppModel& model, const ShareTarget& target)
{
    const QString key = target.key();
    std::vector<QPointer<SharingWindowController>>& open = registry();
    for (const QPointer<SharingWindowController>& controller : open) {
        if (controller && controller->state_->target().key() == key && controller->isShowing()) {
            QWidget* front = controller->sheetParent() ? controller->sheetParent() : controller->window();
            front->raise();
            front->activateWindow();
            return;
        }
    }
    // An entry with this key that is still here failed isShowing(), for instance because its main
    // window deleted the sheet. It must go before the new one is added, or two entries would share
    // a key. Null entries are swept out along the way.
    std::erase_if(open, [&](const QPointer<SharingWindowController>& controller) {
        const bool stale = !controller || controller->state_->target().key() == key;
        if (controller && stale) {
            controller->deleteLater();
        }
        return stale;
    });
    auto* made = new SharingWindowController(model, target);
    open.emplace_back(made);
    made->present();
}

std::vector<SharingWindowController*> SharingWindowController::openControllers()
{
    std::vector<SharingWindowController*> open;
    for (const QPointer<SharingWindowController>& controller : registry()) {
        if (controller) {
            open.push_back(controller.data());
        }
    }
    return open;
}

void SharingWindowController::closeAll()
{
    // openControllers() returns a copy, so close() can shrink the registry while this loop runs.
    for (SharingWindowController* controller : openControllers()) {
        controller->close();
    }
    // close() returns early when the window is gone and leaves the entry in place; such
    // controllers are deleted here.
    for (const QPointer<SharingWindowController>& controller : registry()) {
        if (controller) {
            controller->deleteLater();
        }
    }
    registry().clear();
}

SharingWindowController::SharingWindowController(AppModel& model, ShareTarget target)
    : model_(&model), state_(std::make_unique<SharingState>(model, std::move(target)))
{
    // "Invite People" opens the invite sheet over this window.
    SharingSheetView::inviteSheetOpener() = &InvitePeopleView::present;
    window_ = new SharingSheetHost(*state_);
    window_->setWindowTitle(QStringLiteral("Share \u201c") + state_->target().title() + QStringLiteral("\u201d"));
    connect(window_.data(), &SharingSheetHost::closing, this, &SharingWindowController::tearDown);
    connectState();
}

SharingWindowController::~SharingWindowController()
{
    state_->stopObserving();
    // The sheet view reads the state: the window goes first.
    delete window_.data();
}

void SharingWindowController::connectState()
{
    QPointer<SharingWindowController> self(this);
    state_->setClose([self] {
        if (self) {
            self->close();
        }
    });
    state_->setReopen([self, model = model_](const ShareTarget& target) {
        if (!self) {
            return;
        }
        self->close();
        // The timer hangs on qApp, because close() has just posted this controller's deletion and
        // a timer bound to it would die with it. The target is copied for the later turn; if the
        // model is gone by then, nothing opens.
        QTimer::singleShot(0, qApp, [model, target] {
            if (model) {
                show(*model, target);
            }
        });
    });
    QPointer<SharingSheetHost> window(window_);
    state_->setTitleChanged([window](const QString& title) {
        if (window) {
            window->setWindowTitle(title);
        }
    });
}

AppModel* SharingWindowController::model() const
{
    return model_.data();
}

SharingSheetHost* SharingWindowController::window() const
{
    return window_.data();
}

QWidget* SharingWindowController::sheetParent() const
{
    return window_ ? window_->parentWidget() : nullptr;
}

bool SharingWindowController::isShowing() const
{
    // A sheet that was shown and not hidden since counts as showing even while isVisible() is
    // false.
    return window_ && (window_->isVisible() || (sheetParent() && !window_->isHidden()));
}

bool SharingWindowController::hasSheet(const QWidget* window)
{
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget* child) {
        return child->isWindow() && child->isVisible() && child->windowModality() == Qt::WindowModal;
    });
}

void SharingWindowController::present()
{
    if (!window_ || !model_) {
        return;
    }
    QWidget* parent = parentWindow(state_->target(), *model_);
    if (parent && !hasSheet(parent)) {
        // Passing the flags keeps the host a window; setParent() without them would embed it in
        // the main window. Reparenting hides it and modality takes effect on showing, so show()
        // comes last.
        window_->setParent(parent, window_->windowFlags());
        window_->setWindowModality(Qt::WindowModal);
        window_->show();
        return;
    }
    window_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The size must be settled first, since half of it is subtracted. On a free area of 1920
        // by 1080 at the origin, a 400 by 300 window goes to (959, 539) - (199, 149) = (760, 390).
        window_->move(screen->availableGeometry().center() - window_->rect().center());
    }
    window_->show();
    window_->raise();
}

bool SharingWindowController::showsTarget(AppModel& model, const ShareTarget& target)
{
    const std::optional<Selection>& selection = model.selection();
    if (!selection || selection->kind() != Selection::Case::list) {
        return false;
    }
    if (const ListRecord* list = target.listRecord()) {
        return selection->text() == list->id;
    }
    // For a folder target, the selected list counts when it lies in that folder. A failed read
    // counts as not showing, so the sheet still opens on another choice of window.
    try {
        const std::optional<ListRecord> shown = model.store().fetch<ListRecord>(selection->text());
        return shown && shown->sharedFolderID == target.id();
    } catch (const std::exception&) {
        return false;
    }
}

QWidget* SharingWindowController::parentWindow(const ShareTarget& target, AppModel& model)
{
    std::vector<QWidget*> candidates;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const PaneHost* host = PaneHost::of(window);
        if (host && &host->model() == &model && window->isVisible()) {
            candidates.push_back(window);
        }
    }
    // The selection is the model's, so when it matches, the first candidate wins, even over the
    // active window.
    for (QWidget* window : candidates) {
        if (showsTarget(model, target)) {
            return window;
        }
    }
    for (QWidget* window : candidates) {
        if (window->isActiveWindow()) {
            return window;
        }
    }
    return candidates.empty() ? nullptr : candidates.front();
}

void SharingWindowController::close()
{
    if (!window_) {
        return;
    }
    // Closing the window can already reach tearDown() through the closing signal; the direct call
    // then finds no entry and posts no second deletion.
    window_->close();
    tearDown();
}

void SharingWindowController::tearDown()
{
    state_->stopObserving();
    std::vector<QPointer<SharingWindowController>>& open = registry();
    const auto before = open.size();
    // Only the call that removes the entry posts the deletion. A controller built directly,
    // without show(), is not in the registry and stays with its maker.
    std::erase_if(open, [this](const QPointer<SharingWindowController>& controller) { return controller == this; });
    if (open.size() != before) {
        deleteLater();
    }
}

} // namespace tf::app
