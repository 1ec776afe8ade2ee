/*
 * Opens, finds and closes the history windows and the list's popover. A controller owns a
 * parentless window with the panel inside, and registry() keeps weak pointers to the open
 * controllers, which show() and toggleListHistory() search before they make anything new. Closing
 * a window leads to windowWillClose(), which unlists the controller and deletes it later, and its
 * destructor deletes the window. A new controller must go through append(), because only a listed
 * one deletes itself. The popover is tracked apart from these and deletes itself on closing.
 */
#include "app/history/HistoryWindowController.h"

#include "app/history/HistoryCache.h"
#include "app/history/HistoryPanel.h"
#include "app/history/HistoryTearOff.h"
#include "app/settings/ActivityViewController.h"
#include "app/shell/AppModel.h"
#include "kit/actions/Popover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::app {

namespace {

// The pointer turns null by itself when the popover is deleted on closing, so nobody has to reset
// it.
QPointer<kit::Popover>& lastPopover()
{
    static QPointer<kit::Popover> popover;
    return popover;
}

// The open windows, newest last; each is deleted once taken out.
std::vector<QPointer<HistoryWindowController>>& registry()
{
    static std::vector<QPointer<HistoryWindowController>> open;
    return open;
}

// Also drops entries whose controller has been deleted in the meantime.
void forget(HistoryWindowController* controller)
{
    std::erase_if(registry(), [controller](const QPointer<HistoryWindowController>& held) {
        return !held || held == controller;
    });
}

// A title from data shows as typed: "[*]" is Qt's mark of a changed document.
QString plainTitle(QString title)
{
    // "Draft [*]" becomes "Draft [*][*]", which Qt shows as "Draft [*]".
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

} // namespace

HistoryWindowController::HistoryWindowController(AppModel& model, HistorySubject subject, const QString& title)
{
    panel_ = new HistoryPanel(model, std::move(subject), false);
    window_ = new QWidget(nullptr, Qt::Window);
    window_->setObjectName(QStringLiteral("HistoryWindow"));
    window_->setAutoFillBackground(true);
    window_->setWindowTitle(windowTitle(title));
    auto* column = new QVBoxLayout(window_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(panel_);
    window_->setMinimumSize(contentSize.width(), shortest);
    // The minimum and maximum widths are equal, so only the height can be changed, from 240 up.
    window_->setMaximumSize(contentSize.width(), QWIDGETSIZE_MAX);
    window_->resize(contentSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), contentSize);
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    // The panel's callbacks hold the controller weakly, so a call that comes after its end does
    // nothing.
    QPointer<HistoryWindowController> self(this);
    panel_->onTitle = [self](const QString& changed) {
        if (self) {
            self->retitle(changed);
        }
    };
    panel_->onGone = [self] {
        if (self) {
            self->close();
        }
    };
    // The filter sees the window's close event whether the user or the code closes it, so both
    // ways reach windowWillClose().
    window_->installEventFilter(this);
    // The window shows the model's store: it goes with the model.
    connect(&model, &QObject::destroyed, this, &HistoryWindowController::close);
}

HistoryWindowController::~HistoryWindowController()
{
    // The window has no parent that would delete it. The panel is its child through the layout and
    // goes with it.
    delete window_.data();
}

QWidget* HistoryWindowController::window() const
{
    return window_.data();
}

QString HistoryWindowController::windowTitle(const QString& subjectTitle)
{
    return tr("History of \u201c%1\u201d").arg(plainTitle(subjectTitle));
}

void HistoryWindowController::retitle(const QString& subjectTitle)
{
    const QString title = windowTitle(subjectTitle);
    if (window_ && window_->windowTitle() != title) {
        window_->setWindowTitle(title);
    }
}

void HistoryWindowController::showWindow()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void HistoryWindowController::close()
{
    // A hidden window is unlisted directly, without waiting for a close event.
    if (window_ && window_->isVisible()) {
        window_->close();
    } else {
        windowWillClose();
    }
}

bool HistoryWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close) {
        windowWillClose();
    }
    return QObject::eventFilter(watched, event);
}

void HistoryWindowController::windowWillClose()
{
    // A second call finds the controller unlisted and schedules no second deletion. The deletion
    // is delayed because this runs inside the window's own event or a callback of its panel, and
    // both must return first.
    const bool listed = std::any_of(registry().begin(), registry().end(),
        [this](const QPointer<HistoryWindowController>& held) { return held == this; });
    forget(this);
    if (listed) {
        deleteLater();
    }
}

void HistoryWindowController::show(AppModel& model, const HistorySubject& subject, const QString& title)
{
    for (HistoryWindowController* open : openHistoryWindows()) {
        if (open->panel_->subject() == subject) {
            // A hidden window is still listed and is shown again here. It keeps its own title, and
            // `title` serves new windows only.
            open->showWindow();
            open->panel_->reload();
            return;
        }
    }
    auto* made = new HistoryWindowController(model, subject, title);
    append(made);
    made->showWindow();
    made->panel_->reload();
}

void HistoryWindowController::toggleListHistory(AppModel& model, const QString& listID, QWidget* from)
{
    const HistorySubject subject = HistorySubject::list(listID);
    for (HistoryWindowController* open : openHistoryWindows()) {
        if (open->panel_->subject() != subject) {
            continue;
        }
        if (!open->window_->isVisible()) {
            // A subject has one window, so the search can end; a hidden one does not stop the
            // popover from opening.
            break;
        }
        if (open->window_->isActiveWindow()) {
            open->window_->close();
        } else {
            open->showWindow();
        }
        return;
    }
    // This may be another list's popover. It only closes, and choosing the item once more opens
    // this list's.
    if (kit::Popover* shown = shownPopover(); shown && shown->isShown()) {
        shown->close();
        return;
    }
    auto* panel = new HistoryPanel(model, subject, true);
    auto* popover = new kit::Popover(panel);
    popover->setObjectName(QStringLiteral("ListHistoryPopover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setWindowFactory(HistoryTearOff(model, listID));
    connect(&model, &QObject::destroyed, popover, &QWidget::close);
    panel->onGone = [held = QPointer<kit::Popover>(popover)] {
        if (held) {
            held->close();
        }
    };
    // The feed's height changes with its entries, so the shown popover is fitted again after each
    // reload. With the popover as context, the connection ends when it does.
    connect(panel->feed(), &ActivityViewController::reloaded, popover, [popover] {
        if (popover->isShown()) {
            popover->adjustSize();
        }
    });
    // The feed is filled while the popover is still hidden, and the server is asked once it is on
    // screen.
    panel->feed()->reload();
    popover->showRelativeTo(from, {}, kit::Popover::Edge::below);
    setShownPopover(popover);
    panel->reload();
}

std::vector<HistoryWindowController*> HistoryWindowController::openHistoryWindows()
{
    // The result is a copy, so callers can close windows while they walk through it although
    // closing changes the registry.
    std::vector<HistoryWindowController*> open;
    for (const QPointer<HistoryWindowController>& held : registry()) {
        if (held) {
            open.push_back(held.data());
        }
    }
    return open;
}

void HistoryWindowController::append(HistoryWindowController* controller)
{
    registry().emplace_back(controller);
}

void HistoryWindowController::closeAll()
{
    for (HistoryWindowController* open : openHistoryWindows()) {
        open->close();
    }
    // Controllers that are still listed after the closing are deleted too, before the list is
    // emptied.
    for (const QPointer<HistoryWindowController>& held : registry()) {
        if (held) {
            held->deleteLater();
        }
    }
    registry().clear();
    if (kit::Popover* popover = shownPopover()) {
        popover->close();
    }
    HistoryCache::shared().clear();
}

kit::Popover* HistoryWindowController::shownPopover()
{
    return lastPopover().data();
}

void HistoryWindowController::setShownPopover(kit::Popover* popover)
{
    lastPopover() = popover;
}

void HistoryWindowController::closeAttachedPopover()
{
    // A torn-off popover has closed itself and handed its content to a window.
    kit::Popover* popover = shownPopover();
    if (popover && popover->isShown()) {
        popover->close();
    }
}

} // namespace tf::app
