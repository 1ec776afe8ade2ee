/*
 * Shows the agents pane: a table of agents and apps on the left, the chosen one's detail on the
 * right. The widgets are built at the first showing; after that reload() takes the current
 * loader's directory, works out from the session which item to show, and draws both sides from
 * that. The detail is rebuilt only when the key it was drawn from changes. The name field is a
 * single widget that is lent to the detail and taken back before each rebuild.
 */
#include "app/agents/AgentsPaneController.h"

#include "app/agents/Agents.h"
#include "app/shell/AppModel.h"
#include "core/store/Store.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/drawing/ScrollBarStyle.h"
#include "kit/tables/RowTable.h"
#include "platform/error/TfError.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QLocale>
#include <QVBoxLayout>

namespace tf::app {

AgentsPaneController::AgentsPaneController(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), nameField_(new QLineEdit(this))
{
    setWindowTitle(tr("Agents"));
    setFixedSize(width, height);
    // Empty: the tab it sits in asks a pane with a layout for its size.
    new QHBoxLayout(this);
    nameField_->hide();
}

// The name field outlives every detail it was placed in.
AgentsPaneController::~AgentsPaneController()
{
    nameField_->setParent(this);
}

void AgentsPaneController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Must come before reload(), which does nothing until the widgets exist. Later showings skip
    // the building and only redraw.
    loadView();
    reload();
}

void AgentsPaneController::loadView()
{
    if (loaded_) {
        return;
    }
    loaded_ = true;
    // Painted whole, so the sidebar's margins take the window's colour
    // wherever the pane is shown.
    setAutoFillBackground(true);
    table_ = new kit::RowTable(this);
    table_->setAccessibleName(tr("Agents and apps"));
    table_->setFrameShape(QFrame::NoFrame);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setSource(this);
    table_->setGeometry(12, 12, 200, 496);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Plain);
    QPalette line = separator->palette();
    line.setColor(QPalette::WindowText, kit::DesktopColors::separator());
    separator->setPalette(line);
    separator->setGeometry(224, 0, 1, height);

    detailScroll_ = new QScrollArea(this);
    detailScroll_->setFrameShape(QFrame::NoFrame);
    detailScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailScroll_->verticalScrollBar()->setStyle(kit::ScrollBarStyle::shared());
    detailScroll_->setWidgetResizable(true);
    detailScroll_->setGeometry(width - 535, 0, 535, height);
    // Made without a parent, since setWidget below hands it to the scroll area, which then owns
    // it.
    detailContent_ = new QWidget;
    detail_ = new QVBoxLayout(detailContent_);
    detail_->setSpacing(12);
    detail_->setContentsMargins(24, 20, 24, 24);
    detail_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    detailScroll_->setWidget(detailContent_);

    QFont bold = nameField_->font();
    bold.setBold(true);
    bold.setPixelSize(22);
    nameField_->setFont(bold);
    nameField_->setFrame(false);
    nameField_->setAttribute(Qt::WA_MacShowFocusRect, false);
    nameField_->setAccessibleName(tr("Agent name"));
    nameField_->setFixedWidth(320);
    // Connected once, as this method runs its body once; a second connection would report each
    // finished edit twice.
    connect(nameField_, &QLineEdit::editingFinished, this, [this] { renamed(nameField_); });
    // Made on the first showing, after the pane itself became visible.
    for (QWidget* view : {static_cast<QWidget*>(table_), static_cast<QWidget*>(separator),
                          static_cast<QWidget*>(detailScroll_)}) {
        view->show();
    }
}

AgentsDirectory AgentsPaneController::directory() const
{
    const std::shared_ptr<Agents> loader = Agents::current();
    // Without a loader, before a start or after sign-out, the pane draws from an empty directory.
    return loader ? AgentsDirectory(loader->agents(), loader->connections()) : AgentsDirectory();
}

QDateTime AgentsPaneController::now() const
{
    // The model's clock decides the time while there is a model; the system clock steps in once it
    // is gone.
    return model_ ? model_->clock().now() : QDateTime::currentDateTimeUtc();
}

Calendar AgentsPaneController::calendar() const
{
    return Calendar{model_ ? model_->timeZone() : QTimeZone::systemTimeZone(), QLocale()};
}

// A failed read offers none.
std::vector<AgentsDirectory::Folder> AgentsPaneController::offeredFolders() const
{
    if (!model_) {
        return {};
    }
    try {
        return model_->store().foldersForAgents(model_->account().userID);
    } catch (const TfError&) {
        return {};
    }
}

void AgentsPaneController::reload()
{
    // A call before the first showing has nothing to draw on. The session keeps its state, and
    // showEvent draws from it later.
    if (!loaded_) {
        return;
    }
    const AgentsDirectory shownFrom = directory();
    // Both sides are drawn from this one directory and item, so the sidebar and the detail cannot
    // disagree.
    const AgentsItem showing = shownFrom.showing(session_.chosen);
    drawSidebar(shownFrom, showing);
    drawDetail(shownFrom, showing);
}

// Resolves the choice afresh, just as reload() does, and gives none when an app or the add form is
// showing.
std::optional<Agent> AgentsPaneController::selectedAgent() const
{
    const AgentsDirectory shownFrom = directory();
    const AgentsItem showing = shownFrom.showing(session_.chosen);
    return showing.kind == AgentsItem::Kind::agent ? shownFrom.agent(showing.id) : std::nullopt;
}

std::optional<MCPConnections::App> AgentsPaneController::selectedApp() const
{
    const AgentsDirectory shownFrom = directory();
    const AgentsItem showing = shownFrom.showing(session_.chosen);
    return showing.kind == AgentsItem::Kind::app ? shownFrom.app(showing.id) : std::nullopt;
}

void AgentsPaneController::resetSession()
{
    session_ = AgentsPaneSession();
    // Forgetting the key forces a rebuild even if the new session equals the drawn one. It also
    // lifts the guard for a name being typed, which needs a drawn key.
    drawnKey_.reset();
    reload();
}

void AgentsPaneController::drawDetail(const AgentsDirectory& directory, const AgentsItem& showing)
{
    QStringList folderIDs;
    for (const AgentsDirectory::Folder& folder : offeredFolders()) {
        folderIDs << folder.first;
    }
    AgentsDetailKey key{showing, session_, directory, folderIDs};
    if (drawnKey_ == key) {
        return;
    }
    // The user is typing the agent's name: a rebuild would take the field away.
    if (nameBeingEdited() && showing.kind == AgentsItem::Kind::agent && drawnKey_ &&
        drawnKey_->shows(showing.id)) {
        // Leaves the drawn key as it was, so the change is only put off: the first reload after
        // the edit still sees a difference and rebuilds.
        return;
    }
    drawnKey_ = std::move(key);
    clearDetail();
    ++rebuilds_;
    switch (showing.kind) {
    case AgentsItem::Kind::app:
        if (const std::optional<MCPConnections::App> app = directory.app(showing.id)) {
            drawApp(*app);
        }
        break;
    case AgentsItem::Kind::agent:
        // If the directory no longer has the agent, the detail stays empty.
        if (const std::optional<Agent> agent = directory.agent(showing.id)) {
            drawAgent(*agent, directory);
        }
        break;
    case AgentsItem::Kind::add:
        drawAddForm();
        break;
    }
}

void AgentsPaneController::clearDetail()
{
    parts_.clear();
    // The field has to leave the detail before the loop, or it would be deleted along with the
    // other widgets.
    nameField_->setParent(this);
    nameField_->hide();
    while (QLayoutItem* item = detail_->takeAt(0)) {
        if (QWidget* view = item->widget()) {
            // deleteLater only takes effect back in the event loop, so the old widget is hidden
            // now to keep it from showing beside the new ones. Deleting at once could destroy a
            // button whose click is still being handled.
            view->hide();
            view->deleteLater();
        }
        // takeAt gives up the layout item to the caller, and deleting it does not delete its
        // widget.
        delete item;
    }
}

// Focused, or typed into and not yet handed in.
bool AgentsPaneController::nameBeingEdited() const
{
    return nameField_->hasFocus() || nameField_->isModified();
}

void AgentsPaneController::append(QWidget* view)
{
    // Left alignment lets a view keep its own width instead of being stretched across the detail.
    detail_->addWidget(view, 0, Qt::AlignLeft);
}

void AgentsPaneController::copy(const QString& text, bool secret) const
{
    // Without a copier set, the request is dropped silently.
    if (copier_) {
        copier_(text, secret);
    }
}

} // namespace tf::app
