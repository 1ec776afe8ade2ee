/*
 * Builds the window's toolbar and keeps it in step with the sidebar. The back and forward pair
 * stands before the separator while the sidebar is hidden and after it while shown, or the other
 * way round as placeNavigation is told, and an empty spacer takes up the width left to the
 * sidebar's edge. The toolbar has to be built first, since placing looks up the two actions made
 * there, and the spacer is measured again after a placing because moving the pair shifts its
 * start.
 */
#include "app/window/MainWindowController.h"

#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/SyncStatusIcon.h"
#include "app/window/ThemedSplitView.h"
#include "kit/actions/SplitController.h"
#include "kit/desktop/Symbols.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace tf::app {

namespace {

constexpr int buttonHeight = 32;
constexpr int symbolSize = 15;

} // namespace

QColor MainWindowController::symbolTint() const
{
    // Read from the palette at each call, so the icons already drawn keep the old colour until
    // tintSymbols runs again.
    QColor tint = window_->palette().color(QPalette::WindowText);
    tint.setAlphaF(0.55f);
    return tint;
}

void MainWindowController::tintSymbols()
{
    const QColor tint = symbolTint();
    for (QToolButton* button : {sidebarToggle_, activityButton_, backButton_, forwardButton_}) {
        if (button) {
            const QString symbol = button->property("symbol").toString();
            // A symbol with a tint of its own (the bell's badge) keeps it.
            const QColor own = button->property("symbolTint").value<QColor>();
            // A button without a tint property gives an invalid colour here and so takes the
            // common tint.
            button->setIcon(kit::Symbols::pixmap(symbol, QSize(symbolSize, symbolSize), own.isValid() ? own : tint, 2));
        }
    }
    // Unlike the buttons, the icon is not checked for null: it must exist before this is called.
    statusIcon_->setTint(tint);
}

QToolButton* MainWindowController::makeToolButton(const QString& symbol, const QString& text, int width)
{
    // Has no parent yet; the caller must put it in a toolbar or layout, which then owns it.
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // tintSymbols reads this name back to draw the icon in a new tint.
    button->setProperty("symbol", symbol);
    button->setIcon(kit::Symbols::pixmap(symbol, QSize(symbolSize, symbolSize), symbolTint(), 2));
    button->setIconSize(QSize(symbolSize, symbolSize));
    button->setFixedSize(width, buttonHeight);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void MainWindowController::buildToolbar()
{
    toolbar_ = new QToolBar;
    toolbar_->setObjectName(QStringLiteral("Main"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Qt's own context menus offer to hide a toolbar. This line and the ones on the toggle action
    // and the window keep that choice away from the user.
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->toggleViewAction()->setVisible(false);
    window_->addToolBar(Qt::TopToolBarArea, toolbar_);
    window_->setContextMenuPolicy(Qt::NoContextMenu);

    sidebarToggle_ = makeToolButton(QStringLiteral("sidebar.left"), tr("Show or hide the sidebar"), buttonHeight);
    connect(sidebarToggle_, &QToolButton::clicked, this, &MainWindowController::toggleSidebar);
    // The name goes on the action, not on the button, because toolbarItemIdentifiers reads it from
    // the actions.
    toolbar_->addWidget(sidebarToggle_)->setObjectName(sidebarToggleItem);

    activityButton_ = makeToolButton(QStringLiteral("bell"), tr("Activity"), buttonHeight);
    activityButton_->setObjectName(QStringLiteral("bell"));
    toolbar_->addWidget(activityButton_)->setObjectName(activityItem);

    // Must come before the layout below, which takes the two buttons made here.
    makeNavigationButtons();
    auto* navigation = new QWidget;
    auto* pair = new QHBoxLayout(navigation);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(0);
    pair->addWidget(backButton_);
    pair->addWidget(forwardButton_);
    navigation->setAccessibleName(tr("Back/Forward"));
    // One action holds both buttons, so placeNavigation moves them as a pair.
    navigationAction_ = new QWidgetAction(toolbar_);
    navigationAction_->setDefaultWidget(navigation);
    navigationAction_->setObjectName(navigationItem);
    toolbar_->addAction(navigationAction_);

    // Stands where the sidebar ends, so that what comes after it sits over the list.
    trackingSpacer_ = new QWidget;
    trackingSpacer_->setFixedSize(0, buttonHeight);
    auto* separator = new QWidgetAction(toolbar_);
    separator->setDefaultWidget(trackingSpacer_);
    separator->setObjectName(trackingSeparatorItem);
    separatorAction_ = separator;
    toolbar_->addAction(separatorAction_);
}

void MainWindowController::makeNavigationButtons()
{
    backButton_ = makeToolButton(QStringLiteral("arrow.left"), tr("Back"), 28);
    forwardButton_ = makeToolButton(QStringLiteral("arrow.right"), tr("Forward"), 28);
    for (QToolButton* button : {backButton_, forwardButton_}) {
        // Both buttons get the same name, so the name alone does not tell them apart.
        button->setObjectName(historyIdentifier);
    }
    connect(backButton_, &QToolButton::clicked, this, &MainWindowController::goBack);
    connect(forwardButton_, &QToolButton::clicked, this, &MainWindowController::goForward);
    updateNavigationButtons();
}

void MainWindowController::updateNavigationButtons()
{
    backButton_->setEnabled(!model_.backStack().empty());
    forwardButton_->setEnabled(!model_.forwardStack().empty());
}

QStringList MainWindowController::toolbarItemIdentifiers() const
{
    QStringList identifiers;
    for (const QAction* action : toolbar_->actions()) {
        identifiers << action->objectName();
    }
    return identifiers;
}

void MainWindowController::placeNavigation(bool sidebarShown)
{
    const QList<QAction*> actions = toolbar_->actions();
    const qsizetype navigation = actions.indexOf(navigationAction_);
    const qsizetype separator = actions.indexOf(separatorAction_);
    if (navigation < 0 || separator < 0) {
        return;
    }
    // Already on the side asked for, so the pair stays put; the sidebar's edge may still have
    // moved, so the spacer is measured.
    if ((sidebarShown && navigation < separator) || (!sidebarShown && navigation > separator)) {
        updateTrackingSeparator();
        return;
    }
    toolbar_->removeAction(navigationAction_);
    // The list is read again because the removal shifts the positions. With four actions, the pair
    // third and the separator last, the separator is now at 2; placing after it gives 3, the size
    // of the list, and the null action appends the pair.
    const QList<QAction*> rest = toolbar_->actions();
    const qsizetype at = rest.indexOf(separatorAction_) + (sidebarShown ? 0 : 1);
    toolbar_->insertAction(at < rest.size() ? rest.at(at) : nullptr, navigationAction_);
    updateTrackingSeparator();
}

void MainWindowController::updateTrackingSeparator()
{
    if (!toolbar_ || !trackingSpacer_) {
        return;
    }
    int width = 0;
    if (tasks_->sidebarShowing()) {
        // Runs a pending layout now, as the spacer's position read below would otherwise be that
        // of the old arrangement.
        toolbar_->layout()->activate();
        // QRect's right edge is its last column, so one is added to get where the list's side
        // begins.
        const int sidebarEdge = splitView_->mapTo(window_, QPoint(sidebar_->geometry().right() + 1, 0)).x();
        const int spacerStart = trackingSpacer_->mapTo(window_, QPoint(0, 0)).x();
        // A sidebar ending at 220 with the spacer starting at 150 gives 70. If the items before it
        // already reach past the edge, the width is 0.
        width = std::max(0, sidebarEdge - spacerStart);
    }
    if (trackingSpacer_->width() != width) {
        trackingSpacer_->setFixedWidth(width);
    }
}

} // namespace tf::app
