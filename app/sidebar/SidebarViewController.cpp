/*
 * Draws the sidebar: the user's picture and name, an outline of rows and a footer with buttons.
 * The widget is the outline's source and answers its questions about keys, heights and cells from
 * nodes_ and nodesByKey_. Store changes pass through counts_ into a new tree and showTree, which
 * redraws as little as it can; a move to another place at most patches the search row, or reloads
 * when the place is unknown. Selections made in the outline reach the model through
 * selectionDidChange, which reloading_ silences during the widget's own updates. While a row is
 * being renamed, new trees are put off and heldBack_ remembers it.
 */
#include "app/sidebar/SidebarViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/ThemeColor.h"
#include "app/sidebar/KeyCapButton.h"
#include "app/sidebar/SidebarCell.h"
#include "app/sidebar/SidebarTree.h"
#include "app/views/people/AvatarView.h"
#include "core/model/records/UserRecord.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/KeyChord.h"
#include "kit/desktop/Symbols.h"
#include "kit/text/ElidedLabel.h"
#include "kit/text/PlainToolTip.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::app {

namespace {

void setInk(QWidget* widget, const QColor& ink)
{
    // Starts from the widget's own palette, so its other colours stay as they are.
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, ink);
    widget->setPalette(p);
}

} // namespace

SidebarViewController::SidebarViewController(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), outline_(new kit::OutlineTable(nullptr, model.clock()))
{
    setObjectName(QStringLiteral("SidebarViewController"));
    setAccessibleName(tr("Sidebar"));
    const QStringList kept = model.defaults().value(expandedFoldersKey).toStringList();
    // Must be filled before reload() below, because showTree opens the folders named here.
    expanded_ = std::set<QString>(kept.begin(), kept.end());

    outline_->setIndentPerLevel(indentPerLevel);
    // The table gets an invalid colour; each cell is told in configureCell whether it is selected
    // and which tint to use.
    outline_->table().setSelectionColor(QColor());
    outline_->table().setFrameShape(QFrame::NoFrame);
    outline_->table().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outline_->table().viewport()->setAutoFillBackground(false);
    outline_->setAccessibleName(tr("Lists"));
    outline_->setSource(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(0);
    // buildHeader and buildFooter create the labels and buttons that styleChrome writes to, so
    // both must have run before reload().
    column->addWidget(buildHeader());
    column->addWidget(outline_, 1);
    column->addWidget(buildFooter());

    connect(&model, &AppModel::storeDidChange, this, &SidebarViewController::storeChanged);
    connect(&model, &AppModel::selectionDidChange, this, &SidebarViewController::selectionMoved);
    reload();
}

SidebarViewController::~SidebarViewController()
{
    // The outline dies with this widget; it must not ask a half-gone source.
    outline_->setSource(nullptr);
    // A count still under way ends on its worker, unheard.
    if (countReading_) {
        DeferredWork::shared().finish();
    }
}

QWidget* SidebarViewController::buildHeader()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("sidebarHeader"));
    header_ = new QHBoxLayout(view);
    header_->setContentsMargins(15, 14, 12, 8);
    header_->setSpacing(5);
    avatar_ = new AvatarView(*model_, 24, view);
    avatar_->setObjectName(QStringLiteral("avatar"));
    avatar_->setUserID(model_->account().userID);
    avatar_->setEditable(true);
    avatar_->setToolTip(kit::plainToolTip(tr("Change your picture…")));
    // The picture's clicks are handled in eventFilter.
    avatar_->installEventFilter(this);
    profileLabel_ = new kit::ElidedLabel(view);
    profileLabel_->setObjectName(QStringLiteral("profileName"));
    header_->addWidget(avatar_);
    header_->addWidget(profileLabel_, 1);
    return view;
}

QWidget* SidebarViewController::buildFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("sidebarFooter"));
    footer->setFixedHeight(footerHeight);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(18, 0, 12, 0);
    row->setSpacing(0);
    newListIcon_ = new QLabel(footer);
    newListIcon_->setFixedWidth(18);
    newListLabel_ = new QLabel(tr("New List"), footer);
    newListLabel_->setTextFormat(Qt::PlainText);
    commandKey_ = new KeyCapButton(kit::KeyChord::shown(QStringLiteral("⌘K")), QStringLiteral("showCommandBar:"),
        tr("Search and commands"), footer);
    helpKey_ = new KeyCapButton(QStringLiteral("?"), QStringLiteral("showKeyboardShortcuts:"), tr("Keyboard shortcuts"),
        footer);
    row->addWidget(newListIcon_);
    row->addSpacing(8);
    row->addWidget(newListLabel_);
    row->addStretch(1);
    row->addWidget(commandKey_);
    row->addSpacing(6);
    row->addWidget(helpKey_);
    // A transparent button over icon and label: a click anywhere on them
    // presses it.
    newListButton_ = new QPushButton(footer);
    newListButton_->setObjectName(QStringLiteral("newList"));
    newListButton_->setFlat(true);
    newListButton_->setAccessibleName(tr("New List"));
    newListButton_->setFocusPolicy(Qt::NoFocus);
    newListButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    newListButton_->setCursor(Qt::PointingHandCursor);
    connect(newListButton_, &QPushButton::clicked, this, &SidebarViewController::newList);
    footer->installEventFilter(this);
    return footer;
}

// Passing the widget already shown does nothing, and passing null just takes the old one out.
void SidebarViewController::setHeaderAccessory(QWidget* accessory)
{
    if (accessory_ == accessory) {
        return;
    }
    if (accessory_) {
        header_->removeWidget(accessory_);
        // The old accessory is detached, not deleted, so from here on it has no parent to delete
        // it.
        accessory_->setParent(nullptr);
    }
    accessory_ = accessory;
    if (accessory_) {
        header_->addWidget(accessory_);
    }
}

void SidebarViewController::setRouter(kit::ActionRouter* router)
{
    router_ = router;
    commandKey_->setRouter(router);
    helpKey_->setRouter(router);
}

bool SidebarViewController::eventFilter(QObject* watched, QEvent* event)
{
    // A left release on the picture is used up here; other events on it go on as usual.
    if (watched == avatar_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        changeAvatar();
        return true;
    }
    if (newListButton_ && watched == newListButton_->parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // The button runs from 10 to a little past the label: with the label's right edge at 92,
        // right is 100 and the width 90. A longer translation therefore widens it.
        const int right = newListLabel_->geometry().right() + 8;
        newListButton_->setGeometry(10, (footerHeight - 34) / 2, std::max(0, right - 10), 34);
        // Icon and label lie in the same spot, so the button has to be on top to get the click.
        newListButton_->raise();
    }
    return QWidget::eventFilter(watched, event);
}

// The row's buttons act on their row: the item that asks carries its key.
void SidebarViewController::sendForRow(const QString& selector, const SidebarCell& cell)
{
    // A cell that has not been given a row yet has no key to send.
    if (!cell.node()) {
        return;
    }
    // The item lives on the stack, so whoever handles the selector must read the key before send
    // returns.
    QAction item(this);
    kit::ActionRouter::setRepresentedObject(&item, cell.node()->key());
    menuRouter().send(selector, &item, window());
}

SidebarTree::Inputs SidebarViewController::treeInputs() const
{
    const AppModel& model = *model_;
    // The day comes from the model's clock, the same one the recounts use, so counts and tree
    // agree on today. The search's number is a function and costs nothing unless there is a search
    // row.
    return {model.selection(), Store::localDate(model.clock().now(), 0),
        [&model] { return static_cast<std::int64_t>(model.shownTasks().open.size()); }};
}

// Used while counts_ has no result to offer; this overload lets the store do the counting.
std::vector<SidebarNode> SidebarViewController::buildNodes() const
{
    return SidebarTree::build(model_->store(), treeInputs());
}

QString SidebarViewController::profileName() const
{
    std::optional<UserRecord> me;
    try {
        me = model_->store().fetch<UserRecord>(model_->account().userID);
    } catch (const std::exception&) {
    }
    // A failed read, a missing record and an empty name all end in the account's email, so the
    // header is not left blank.
    return me && !me->name.isEmpty() ? me->name : model_->account().email;
}

void SidebarViewController::styleChrome(const QString& name)
{
    const Palette& palette = model_->palette();
    // Restyling the same look again would only repaint every child.
    const QString key = palette.drawnKey() + QLatin1Char('\n') + name;
    if (key == chromeKey_) {
        return;
    }
    chromeKey_ = key;
    // Kept so that restyle can run again without reading the user from the store.
    shownName_ = name;
    const ColorSet::Colors& colors = palette.colors;
    // The ground is painted, not set on the palette: a palette set here
    // would walk every row again after the window's own walk.
    ground_ = themeColor(colors.bgBase);
    // Opaque, the window paints nothing beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, ground_.alpha() == 255);
    update();

    profileLabel_->setText(name);
    profileLabel_->setFont(palette.font(15, QFont::DemiBold));
    setInk(profileLabel_, themeColor(colors.fgPrimary));

    const QColor secondary = themeColor(colors.fgSecondary);
    // The ink is baked into the pixmap, so a new theme needs a new one; the device ratio keeps it
    // sharp on dense screens.
    newListIcon_->setPixmap(kit::Symbols::pixmap(QStringLiteral("plus"), QSize(18, 18), secondary, devicePixelRatioF()));
    newListLabel_->setFont(palette.font(14, QFont::Medium));
    setInk(newListLabel_, secondary);
    for (KeyCapButton* cap : {commandKey_, helpKey_}) {
        cap->setFont(palette.font(11, QFont::DemiBold));
        cap->setColors(themeColor(colors.bgRaised), secondary);
        // A new font can change the size the key cap asks for, and the footer's layout has to hear
        // of it.
        cap->updateGeometry();
    }
}

void SidebarViewController::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // With the opaque attribute set Qt does not clear the background first, so the whole exposed
    // area must be filled here.
    painter.fillRect(event->rect(), ground_);
}

// Asking also records the current theme, so a second call straight after gives false. Callers must
// act on the answer they get.
bool SidebarViewController::themeChanged()
{
    const Palette& palette = model_->palette();
    const bool changed = drawnAppearance_ != palette.appearance || drawnDark_ != palette.colors.dark;
    drawnAppearance_ = palette.appearance;
    drawnDark_ = palette.colors.dark;
    return changed;
}

void SidebarViewController::reload()
{
    if (!model_) {
        return;
    }
    // showCounted reads the result of this recount, so the order matters.
    counts_.recount(model_->store(), Store::localDate(model_->clock().now(), 0));
    showCounted();
    readWantedCount();
}

void SidebarViewController::showCounted()
{
    styleChrome(profileName());
    // If a rename makes showTree put the tree off, this answer is not lost: heldBack_ forces a
    // full redraw later.
    const bool theme = themeChanged();
    const std::optional<SidebarTree::TaskCounts>& counts = counts_.counts();
    showTree(counts ? SidebarTree::build(model_->store(), treeInputs(), *counts) : buildNodes(), theme);
}

// Light or dark alone: the rows stand as they were read, and the cells in
// view take the new inks where they are (the rest on coming into view, the
// one being renamed when its rename ends). The user's name is as shown:
// no record changed.
void SidebarViewController::restyle()
{
    styleChrome(shownName_);
    if (themeChanged()) {
        restyleRows();
    }
}

// Counting every list's to-dos is most of a reload: a change that gives
// back the records the last count saw as they were (the server's answer to
// a push) skips it, as the tree would come out the same.
void SidebarViewController::storeChanged()
{
    if (!model_) {
        return;
    }
    // Neither shortcut is taken while a tree is held back, because the rows shown are then older
    // than the store.
    if (!heldBack_ && model_->changesAppearanceAlone()) {
        restyle();
        return;
    }
    const StoreChange& change = model_->lastChange();
    const QString today = Store::localDate(model_->clock().now(), 0);
    if (!heldBack_ && counted_.unchanged(change, model_->store(), today)) {
        return;
    }
    // Unlike reload, this passes the change along, so the counts follow it from where they stand.
    counts_.follow(change, model_->store(), today);
    showCounted();
    // Noted after the counting, so that the next change is compared with what these counts saw.
    counted_.note(change, model_->store(), today);
    readWantedCount();
}

void SidebarViewController::showTree(std::vector<SidebarNode> tree, bool theme)
{
    // An equal tree in the same theme draws nothing, and selectCurrent is not called either.
    if (tree == nodes_ && !theme && !heldBack_) {
        return;
    }
    // The row being renamed keeps its field; the rename's end catches up.
    if (renaming_) {
        heldBack_ = true;
        return;
    }
    // The same rows in the same places: only those that changed are drawn
    // again. Rows that came or went (a smart list shown as its count leaves
    // 0) come and go alone, and the rows that stay keep their cells.
    const bool same = !theme && !heldBack_;
    // The comparison has to come before nodes_ is replaced below. After a theme change or a
    // held-back tree it is skipped, as every row is then drawn again.
    const std::optional<QStringList> changed = same ? SidebarTree::changedRows(nodes_, tree) : std::nullopt;
    const QStringList kept = same && !changed ? SidebarTree::changedKeptRows(nodes_, tree) : QStringList();
    heldBack_ = false;
    // The outline may report selection changes while it reloads; this keeps them from being taken
    // for the user's choice.
    reloading_ = true;
    nodes_ = std::move(tree);
    // The map points into nodes_, so it must be rebuilt at once, before the outline asks for any
    // row.
    nodesByKey_ = nodesByKey(nodes_);
    if (changed) {
        outline_->reloadItems(*changed);
    } else {
        if (same) {
            outline_->reloadShape(kept);
        } else {
            outline_->reloadData();
        }
        for (const SidebarNode& n : nodes_) {
            // Needed only when the shape changed; rows reloaded in place keep their folders open
            // or closed. A folder that is new to the tree opens if it was remembered as open.
            if (n.isFolder() && expanded_.count(n.key())) {
                outline_->expand(n.key(), false);
            }
        }
    }
    reloading_ = false;
    selectCurrent();
}

// Between store changes only the search row depends on the place, so the
// tree is not read again; a place the tree lacks was made since (a new
// list), and the store is read at once.
void SidebarViewController::selectionMoved()
{
    if (!model_) {
        return;
    }
    const std::optional<Selection>& selection = model_->selection();
    const bool search = selection && selection->kind() == Selection::Case::search;
    // No selection needs no row, and a search gets its row below, so just the other places have to
    // be found in the tree.
    const bool known = !selection || search || findNode(nodes_, *selection);
    if (!known) {
        reload();
    } else if (search || std::any_of(nodes_.begin(), nodes_.end(), [](const SidebarNode& n) {
                   return std::holds_alternative<SidebarNode::Search>(n.kind);
               })) {
        // A tree without a search row stands as it was for any other place.
        showTree(SidebarTree::withSearch(nodes_, treeInputs()), false);
    }
    // showTree returns early for an equal tree or during a rename, so the selection is brought up
    // to date here in any case.
    selectCurrent();
}

void SidebarViewController::selectCurrent()
{
    const std::optional<Selection>& selection = model_->selection();
    const SidebarNode* found = selection ? findNode(nodes_, *selection) : nullptr;
    if (!found) {
        // Clearing the outline must not be reported as a choice, or it would run back into
        // selectionDidChange.
        reloading_ = true;
        outline_->selectItems({});
        reloading_ = false;
        restyleRows();
        return;
    }
    const QString key = found->key();
    // Folders open for a selection only when it is new. The user can then close the folder around
    // the current list, and the next store change leaves it closed.
    if (selection != revealed_) {
        for (const SidebarNode& top : nodes_) {
            const bool holds = std::any_of(
                top.children.begin(), top.children.end(), [&](const SidebarNode& c) { return c.key() == key; });
            if (holds && !outline_->isExpanded(top.key())) {
                // reloading_ is off here, so the folder is also remembered as open.
                setExpanded(top.key(), true);
            }
        }
    }
    revealed_ = selection;
    // The row is negative when the list has no visible row, and an equal selection is not set
    // again.
    if (outline_->rowOf(key) >= 0 && outline_->selectedItems() != QStringList{key}) {
        reloading_ = true;
        outline_->selectItems({key});
        reloading_ = false;
    }
    // The cells draw the selection themselves, so both the row that lost it and the one that
    // gained it must be configured anew.
    restyleRows();
}

void SidebarViewController::restyleRows()
{
    // Only rows that have a widget are touched; the others are configured when they come into
    // view.
    for (const auto& [row, widget] : outline_->table().liveRows()) {
        auto* cell = qobject_cast<SidebarCell*>(widget);
        const QString key = outline_->itemAt(row);
        const SidebarNode* n = node(key);
        // Configuring the row under rename would disturb its field, so it is passed over whatever
        // state its cell is in.
        if (!cell || !n || (renaming_ && renaming_->id == key)) {
            continue;
        }
        configureCell(*cell, *n);
    }
}

void SidebarViewController::configureCell(SidebarCell& cell, const SidebarNode& n)
{
    const Palette& palette = model_->palette();
    const std::optional<Selection> place = n.selection();
    // Headers and folders have no place. Without the first test they would look selected whenever
    // the model has no selection, since two empty optionals are equal.
    const bool selected = place && place == model_->selection();
    const bool expanded = n.isFolder() && expanded_.count(n.key()) > 0;
    // A private folder can take new lists at any time; for a shared one canAddLists decides by the
    // folder's id.
    bool canAdd = std::holds_alternative<SidebarNode::PrivateFolder>(n.kind);
    if (const auto* shared = std::get_if<SidebarNode::SharedFolder>(&n.kind)) {
        canAdd = canAddLists(shared->folder.id);
    }
    // Only the calls in which the cell reports a change are counted.
    if (cell.configure(n, palette, selected, expanded, canAdd)) {
        ++cellConfigurations_;
    }
    cell.setTint(themeColor(palette.colors.navSelected));
}

void SidebarViewController::setExpanded(const QString& key, bool open)
{
    if (open) {
        outline_->expand(key, !reloading_);
    } else {
        outline_->collapse(key, !reloading_);
    }
    // During a reload the outline is opened or closed without touching the remembered set or the
    // settings.
    if (reloading_) {
        return;
    }
    if (open) {
        expanded_.insert(key);
    } else {
        expanded_.erase(key);
    }
    saveExpanded();
    // The cell takes its open or closed look from expanded_, so the row is reloaded after the set
    // has changed, not before.
    if (const int row = outline_->rowOf(key); row >= 0) {
        outline_->table().reloadRows({row});
    }
}

void SidebarViewController::saveExpanded()
{
    QStringList keys;
    for (const QString& key : expanded_) {
        keys.append(key);
    }
    // The whole set is written each time, sorted and without repeats. The constructor reads the
    // same key back.
    model_->defaults().setValue(expandedFoldersKey, keys);
}

void SidebarViewController::toggleExpanded(const QString& key)
{
    const SidebarNode* n = node(key);
    // Rows that are not folders are ignored, so clickedItem can pass on whatever was clicked.
    if (n && n->isFolder()) {
        setExpanded(key, !outline_->isExpanded(key));
    }
}

SidebarCell* SidebarViewController::cellFor(const QString& key) const
{
    const int row = outline_->rowOf(key);
    if (row < 0) {
        return nullptr;
    }
    // A row out of view may have no widget yet, so it is scrolled to first. The result can still
    // be null, as it is for a key without a row.
    if (!outline_->table().widgetForRow(row)) {
        outline_->table().scrollToRow(row);
    }
    return qobject_cast<SidebarCell*>(outline_->table().widgetForRow(row));
}

QStringList SidebarViewController::children(const kit::OutlineTable&, const QString& parent) const
{
    const std::vector<SidebarNode>* list = &nodes_;
    // An empty parent stands for the top level. A key that is no longer in the tree has no
    // children.
    if (!parent.isEmpty()) {
        const SidebarNode* n = node(parent);
        if (!n) {
            return {};
        }
        list = &n->children;
    }
    QStringList keys;
    for (const SidebarNode& n : *list) {
        keys.append(n.key());
    }
    return keys;
}

bool SidebarViewController::isExpandable(const kit::OutlineTable&, const QString& item) const
{
    const SidebarNode* n = node(item);
    // A folder without lists is expandable too; its kind decides, not its children.
    return n && n->isFolder();
}

int SidebarViewController::heightOfItem(const kit::OutlineTable&, const QString& item) const
{
    const SidebarNode* n = node(item);
    // An unknown key gets the ordinary row height.
    return n && n->isHeader() ? SidebarCell::headerRowHeight : SidebarCell::rowHeight;
}

QString SidebarViewController::identifierOfItem(const kit::OutlineTable&, const QString&) const
{
    // One identifier serves all kinds, so a cell that showed a list may be used next for a folder
    // or a header, and configuring it must cover everything.
    return SidebarCell::identifier;
}

QWidget* SidebarViewController::makeItemWidget(kit::OutlineTable&, const QString&)
{
    auto* cell = new SidebarCell;
    // The cell is asked for its node when the signal comes, not now, so a reused cell sends the
    // key of the row it shows at that moment.
    connect(cell, &SidebarCell::shareFromMark, this, [this, cell] { sendForRow(QStringLiteral("shareFromMark:"), *cell); });
    connect(cell, &SidebarCell::newListInFolder, this,
        [this, cell] { sendForRow(QStringLiteral("newListInFolder:"), *cell); });
    return cell;
}

void SidebarViewController::configureItemWidget(kit::OutlineTable&, QWidget* widget, const QString& item, int)
{
    auto* cell = qobject_cast<SidebarCell*>(widget);
    const SidebarNode* n = node(item);
    // The renamed row is skipped only while this cell is editing; a cell newly made for that row
    // still has to be filled.
    if (!cell || !n || (renaming_ && renaming_->id == item && cell->isEditing())) {
        return;
    }
    configureCell(*cell, *n);
}

bool SidebarViewController::shouldSelectItem(const kit::OutlineTable&, const QString& item) const
{
    const SidebarNode* n = node(item);
    // This refuses folders, headers and invitations that lead nowhere. Clicking a folder still
    // opens or closes it through clickedItem.
    return n && !n->isHeader() && n->selection().has_value();
}

void SidebarViewController::selectionDidChange(kit::OutlineTable&)
{
    if (reloading_ || !model_) {
        return;
    }
    const QStringList selected = outline_->selectedItems();
    const SidebarNode* n = selected.isEmpty() ? nullptr : node(selected.front());
    // An emptied selection, or a row without a place, leaves the model where it is.
    if (const std::optional<Selection> place = n ? n->selection() : std::nullopt) {
        model_->setSelection(place);
    }
}

void SidebarViewController::clickedItem(kit::OutlineTable&, const QString& item, Qt::KeyboardModifiers)
{
    toggleExpanded(item);
}

} // namespace tf::app
