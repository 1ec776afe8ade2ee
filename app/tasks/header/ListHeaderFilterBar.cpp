/*
 * Draws the pills that filter a list or choose the agents' scope, and keeps the item counts behind
 * them. updateFilterBar is the way in: it notes the list being left, lets showFilterBar draw for
 * the current selection, and then keeps the left list for a quick return. A token made of what the
 * bar shows decides whether the pills can stand as they are. Counts come from the cheapest source
 * that will do: the tally at hand, a long list's whole, the kept list, or a fresh read of the
 * store. A click on a filter pill goes back to the model as an id, and the old tallies and lists
 * are released off the thread.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/PlainListWhole.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/add/ChipMenuTitle.h"
#include "app/tasks/header/SidewaysScrollView.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/PillButton.h"
#include "app/views/controls/SplitPillButton.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/AgentsList.h"
#include "core/present/ForgivingRead.h"
#include "core/present/ItemFilter.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "platform/async/ReleaseOffThread.h"
#include "platform/error/TfError.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QMenu>
#include <QSet>

#include <algorithm>
#include <utility>

namespace tf::app {

namespace {

// Sets what depends on title, look and choice, so it serves a new pill and a standing one alike. A
// split pill also needs setTitleColor, which makeFilterPill calls right after this.
template <class Button>
void paintPill(Button* button, const QString& text, bool selected, const Palette& palette)
{
    const auto& colors = palette.colors;
    button->setFill(themeColor(selected ? colors.filterOn : colors.bgSunken));
    button->setFont(palette.font(12, QFont::DemiBold));
    QPalette inks = button->palette();
    inks.setColor(QPalette::ButtonText, themeColor(selected ? colors.onFilterOn : colors.fgSecondary));
    button->setPalette(inks);
    // Qt reads "&" in a button's text as a shortcut mark, so the drawn text is escaped. The
    // accessible name keeps the title as it is, and factTitle reads it from there.
    button->setText(escapedMnemonics(text));
    button->setAccessibleName(text);
    // Must come before setChecked, which Qt ignores on a button that is not checkable.
    button->setCheckable(true);
    button->setChecked(selected);
}

// The pill the bar shows for a filter, of the same kind, to be painted again
// in place with its new count, look or choice: painting costs far less than
// making one.
QAbstractButton* shownPill(const QWidget* bar, const QString& id, bool split)
{
    const QLayout* layout = bar->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // The stretch at the end of the layout has no widget. The casts then give null and the
        // item is passed over.
        auto* pill = qobject_cast<QAbstractButton*>(layout->itemAt(i)->widget());
        // The id alone is not enough: "all" may name a split pill or a plain one, depending on
        // whether the bar is switchable. Painting the wrong kind would leave the bar without its
        // menu part, or with one too many.
        const bool kind = split ? qobject_cast<SplitPillButton*>(pill) != nullptr : qobject_cast<PillButton*>(pill) != nullptr;
        if (pill && kind && pill->objectName() == id) {
            return pill;
        }
    }
    return nullptr;
}

// A pill's title as the facts give it: a split pill's menu part is " ▾".
QString factTitle(const QAbstractButton* pill)
{
    return pill->accessibleName() + (qobject_cast<const SplitPillButton*>(pill) ? QStringLiteral(" \u25BE") : QString());
}

} // namespace

// Goes through the layout, so the pills come in the order drawn, whatever order they joined the
// bar in. The stretch is left out.
std::vector<QAbstractButton*> TaskListViewController::filterPills() const
{
    std::vector<QAbstractButton*> pills;
    const QLayout* layout = filterBar_->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* pill = qobject_cast<QAbstractButton*>(layout->itemAt(i)->widget())) {
            pills.push_back(pill);
        }
    }
    return pills;
}

QJsonObject TaskListViewController::filterBarFacts() const
{
    QJsonObject facts{{QStringLiteral("row_height"), filterHeight_}};
    // No pill is read here, as the bar may still hold those of the last list shown. The empty
    // values keep the keys "pills" and "on" present for readers.
    if (filterBar_->isHidden()) {
        facts.insert(QStringLiteral("pills"), QJsonArray());
        facts.insert(QStringLiteral("on"), QString());
        return facts;
    }
    const std::vector<QAbstractButton*> pills = filterPills();
    QJsonArray titles;
    QString on;
    for (const QAbstractButton* pill : pills) {
        titles.append(factTitle(pill));
        // The first checked pill wins, and an empty string means that none is on.
        if (on.isEmpty() && pill->isChecked()) {
            on = factTitle(pill);
        }
    }
    facts.insert(QStringLiteral("pills"), titles);
    facts.insert(QStringLiteral("on"), on);
    facts.insert(QStringLiteral("height"), pills.empty() ? 0 : pills.front()->height());
    if (!pills.empty()) {
        const QFont font = pills.front()->font();
        // pixelSize is -1 for a font set in points, so the point size is given then.
        facts.insert(QStringLiteral("font"), font.pixelSize() > 0 ? double(font.pixelSize()) : font.pointSizeF());
    }
    facts.insert(QStringLiteral("strip"), filterScroll_->width());
    facts.insert(QStringLiteral("pills_width"), filterBar_->sizeHint().width());
    facts.insert(QStringLiteral("well"), addWell_->width());
    return facts;
}

// Takes the new row in drawing order and makes the bar its owner. The list may mix new pills with
// standing ones; a standing pill left out of it is deleted. The token is stored along with the
// pills, so it describes what the bar holds.
void TaskListViewController::replaceFilterPills(const QString& token, const std::vector<QAbstractButton*>& pills)
{
    filterBar_->setProperty("token", token);
    auto* layout = static_cast<QHBoxLayout*>(filterBar_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A pill that is used again loses its layout item but stays a child of the bar, so it
        // neither flickers nor changes parent. For the stretch the widget is null, and deleting
        // null does nothing.
        if (std::find(pills.begin(), pills.end(), item->widget()) == pills.end()) {
            delete item->widget();
        }
        // takeAt hands the item over to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    for (QAbstractButton* pill : pills) {
        layout->addWidget(pill);
        // Shown now, not at the next turn, so that the bar's size counts it.
        pill->show();
    }
    // The loop above took the old stretch out as well. Without a new one the pills would share the
    // spare width instead of standing at the left.
    layout->addStretch(1);
    filterBar_->adjustSize();
    filterBarShown_ = true;
}

QString TaskListViewController::filterBarToken() const
{
    return filterBar_->property("token").toString();
}

void TaskListViewController::updateFilterBar()
{
    // After a store change the kept counts and rows may no longer match the store, so they go. A
    // change of light or dark alone leaves them valid.
    if (answeringStoreChange_ && !model_->changesAppearanceAlone()) {
        releaseOffThread(std::exchange(keptList_, std::nullopt));
    }
    // Taken before the bar counts the list shown now, which may be the one
    // kept before.
    std::optional<KeptList> left = leftList(currentListID().value_or(QString()));
    showFilterBar();
    if (left) {
        // Stored only now, because showFilterBar may just have used up the kept list. Going from A
        // to a kept B takes B out of the slot, and then A moves in, so at most one list is kept.
        releaseOffThread(std::exchange(keptList_, std::move(left)));
    }
}

void TaskListViewController::showFilterBar()
{
    const std::optional<Selection>& selection = model_->selection();
    if (selection && selection->smartList() == SmartList::Agents) {
        // The agents have no item counts. Without a tallied list, the next list shown cannot pass
        // for one that is already counted.
        talliedList_.reset();
        updateAgentsScopeBar();
        return;
    }
    // Stays false on the early returns below. These leave the old pills and their token alone, so
    // coming back to an unchanged bar needs no drawing.
    filterBarShown_ = false;
    const std::optional<QString> listID
        = selection && selection->kind() == Selection::Case::list ? selection->listID() : std::nullopt;
    // No bar for a selection that is not a list, nor while an invitation is pending.
    if (!listID || pendingInvitation()) {
        talliedList_.reset();
        return;
    }
    const bool readable = present::orNeutral([&] { return shownListRecord(*listID).has_value(); }, false);
    if (!readable || !tallyFilterBar(*listID)) {
        talliedList_.reset();
        return;
    }
    // A true from tallyFilterBar means that filterTally_ holds this list's counts, though they may
    // be the old ones while a long list is being read again.
    const ItemFilter::Bar bar = ItemFilter::bar(*filterTally_, model_->itemFilter());
    if (bar.pills.empty()) {
        return;
    }
    const Palette& palette = model_->palette();
    QStringList parts;
    for (const ItemFilter::Pill& pill : bar.pills) {
        parts << pill.filter.id() + QLatin1Char('=') + pill.label + QLatin1Char('=') + QString::number(pill.count);
    }
    // For a list with two tags and a page this reads "all=All
    // tags=4,tag:home=#home=1,tag:shop=#shop=2|all|", then the key of the look, then "|split".
    // Whatever changes the drawing of a pill must be part of it, or the bar would keep showing the
    // old state.
    const QString token = parts.join(QLatin1Char(',')) + QLatin1Char('|') + bar.selected.id() + QLatin1Char('|')
        + palette.drawnKey() + (bar.switchable ? QStringLiteral("|split") : QString());
    if (token == filterBarToken()) {
        filterBarShown_ = true;
        return;
    }
    std::vector<QAbstractButton*> pills;
    for (size_t i = 0; i < bar.pills.size(); ++i) {
        pills.push_back(makeFilterPill(static_cast<int>(i), bar.pills[i], bar.selected, bar.switchable, palette));
    }
    replaceFilterPills(token, pills);
}

// Returns whether filterTally_ can be drawn for this list. The order of the sources matters:
// amending costs least, a long list must not be read here, and the store is read only when nothing
// else has the counts.
bool TaskListViewController::tallyFilterBar(const QString& listID)
{
    if (amendFilterTally(listID)) {
        return true;
    }
    // Worked out before the two resets, which would wipe the answer.
    const bool counted = talliedList_ == listID || staleTallyOf_ == listID;
    talliedList_.reset();
    staleTallyOf_.reset();
    // There are three answers: no value means the list is to be counted here, a null pointer means
    // the whole is still on its way, and a whole may come with or without a tally.
    if (const std::optional<std::shared_ptr<const PlainListWhole>> whole = longListWhole(listID)) {
        if (!*whole) {
            // Counted with the whole apart: the counts drawn stand until it arrives.
            staleTallyOf_ = counted ? std::optional(listID) : std::nullopt;
            return counted;
        }
        if (!(*whole)->tally) {
            return false;
        }
        releaseOffThread(std::exchange(filterTally_, (*whole)->tally));
        talliedList_ = listID;
        // Counts that came with a whole are not this method's own, and leftList keeps only lists
        // counted here.
        talliedHere_ = false;
        return true;
    }
    if (keptList_ && keptList_->listID == listID) {
        // The slot is emptied first, so the kept list has one owner while its parts are handed
        // out.
        takeKeptList(*std::exchange(keptList_, std::nullopt));
        return true;
    }
    const Store& store = model_->store();
    // One read serves both the counts and, without a filter, the rows. If the read or the count
    // fails, talliedList_ stays empty and no bar is shown.
    std::optional<std::vector<TaskRecord>> tasks = present::orFailed([&] { return store.sortedTasks(listID); });
    const std::optional<ItemTally> tally
        = tasks ? present::orFailed([&] { return ItemTally(*tasks, store); }) : std::nullopt;
    if (!tally) {
        return false;
    }
    // The list left behind is counted item by item: freed apart.
    releaseOffThread(std::exchange(filterTally_, std::make_shared<ItemTally>(std::move(*tally))));
    talliedList_ = listID;
    talliedHere_ = true;
    // Unfiltered, the rows show every to-do counted, open and done.
    if (model_->itemFilter() == ItemFilter::all()) {
        // The tally has finished with the records by now, so they can be moved out instead of
        // copied.
        listRead_ = ListRead{listID, SelectionContents::parted(std::move(*tasks))};
    }
    return true;
}

// Only a list left between store changes is kept: its counts and rows are
// the store's as it stands, amended on every change while it was shown.
std::optional<TaskListViewController::KeptList> TaskListViewController::leftList(const QString& shownNow) const
{
    // A list is kept only if it was counted here, is really being left, and its rows still stand
    // in shownList_. A drag out of the list rules it out too.
    if (answeringStoreChange_ || draggingFromList_ || !talliedHere_ || !talliedList_ || *talliedList_ == shownNow
        || !shownList_ || shownList_->listID() != *talliedList_) {
        return std::nullopt;
    }
    // The tally is shared, not copied. That works because the next list puts another tally into
    // filterTally_ and does not write into this one.
    return KeptList{*talliedList_, filterTally_, shownList_};
}

void TaskListViewController::takeKeptList(KeptList kept)
{
    releaseOffThread(std::exchange(filterTally_, std::move(kept.tally)));
    talliedList_ = kept.listID;
    talliedHere_ = true;
    // The kept records answer for the rows only while nothing is filtered. With a filter on, just
    // the counts are used again.
    if (model_->itemFilter() == ItemFilter::all()) {
        listRead_ = ListRead{kept.listID, kept.shown->records()};
    }
    releaseOffThread(std::move(kept.shown));
}

// Brings the counts at hand up to date from the change alone. False means that they cannot be used
// as they are, and tallyFilterBar goes on to its other sources.
bool TaskListViewController::amendFilterTally(const QString& listID)
{
    if (talliedList_ != listID) {
        return false;
    }
    // Between store changes the store holds what the tally counted, and
    // light or dark alone counts nothing.
    if (!answeringStoreChange_ || model_->changesAppearanceAlone()) {
        return true;
    }
    const StoreChange& change = answeredChange();
    if (!changesShownToDos(change)) {
        return false;
    }
    const Store& store = model_->store();
    try {
        // Starts from all changed ids and strikes out those still in this list. If a, b and c
        // changed, a was edited here, b moved to another list and c has no record any more, then a
        // is put again while b and c are removed.
        QSet<QString> gone = changedToDos(change);
        for (const TaskRecord& task : changedToDoRecords(change)) {
            if (task.listID == listID) {
                filterTally_->put(task.id, ItemFilter::Item(task, store));
                gone.remove(task.id);
            }
        }
        for (const QString& id : std::as_const(gone)) {
            // A changed to-do of another list ends up here as well, so the id need not have been
            // counted before.
            filterTally_->remove(id);
        }
    } catch (const TfError& error) {
        qWarning("the filter bar counts its whole list again: %s", error.what());
        // The tally may be amended halfway at this point, so it is not reported as up to date.
        return false;
    }
    return true;
}

QAbstractButton* TaskListViewController::makeFilterPill(
    int index, const ItemFilter::Pill& pill, const ItemFilter& selected, bool switchable, const Palette& palette)
{
    const bool on = pill.filter == selected;
    const QString title = pill.label + QStringLiteral("  ") + QString::number(pill.count);
    // Only the leading pill can carry the menu, and only when the bar can switch between tags and
    // types.
    const bool splits = index == 0 && switchable;
    // A standing pill keeps its name, its click connection and its menu callback, so painting is
    // enough. Connecting again would pick twice for one click.
    if (QAbstractButton* shown = shownPill(filterBar_, pill.filter.id(), splits)) {
        if (auto* split = qobject_cast<SplitPillButton*>(shown)) {
            paintPill(split, title, on, palette);
            split->setTitleColor(themeColor(on ? palette.colors.onFilterOn : palette.colors.fgSecondary));
        } else {
            // shownPill has checked the kind already, so a pill that is not split is a PillButton
            // here.
            paintPill(static_cast<PillButton*>(shown), title, on, palette);
        }
        return shown;
    }
    QAbstractButton* button = nullptr;
    if (splits) {
        auto* split = new SplitPillButton;
        paintPill(split, title, on, palette);
        split->setTitleColor(themeColor(on ? palette.colors.onFilterOn : palette.colors.fgSecondary));
        // The callback is stored in the pill and has no context object that would end it with the
        // pane. If the pill outlives the pane, the pointer is null and nothing opens.
        QPointer<TaskListViewController> self(this);
        split->setShowMenu([self](SplitPillButton& from) {
            if (self) {
                self->showAllMenu(&from);
            }
        });
        button = split;
    } else {
        auto* plain = new PillButton;
        paintPill(plain, title, on, palette);
        button = plain;
    }
    // The name is the link between the methods: shownPill finds the pill by it, a click passes it
    // to pickFilter, and showAllMenu ticks the item that matches it.
    button->setObjectName(pill.filter.id());
    connect(button, &QAbstractButton::clicked, this, [this, button] { pickFilter(button->objectName()); });
    return button;
}

// Builds a fresh menu for each call and returns it without giving up ownership: the pane is its
// parent, and it deletes itself once closed. With a null pill the menu is built but not popped up.
QMenu* TaskListViewController::showAllMenu(QWidget* pill)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("all-menu"));
    // Without a named pill the tick goes to "All tags".
    const QString id = pill && !pill->objectName().isEmpty() ? pill->objectName() : QStringLiteral("all");
    const std::pair<QString, QString> choices[] = {{tr("All tags"), QStringLiteral("all")}, {tr("All types"), QStringLiteral("types")}};
    for (const auto& [title, value] : choices) {
        QAction* item = menu->addAction(escapedMnemonics(title));
        kit::ActionRouter::setRepresentedObject(item, value);
        item->setCheckable(true);
        item->setChecked(value == id);
        connect(item, &QAction::triggered, this, [this, item] { pickAll(item); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (pill) {
        menu->popup(pill->mapToGlobal(QPoint(0, pill->height() + 4)));
    }
    return menu;
}

void TaskListViewController::pickFilter(const QString& id)
{
    // An empty id stands for no filter.
    model_->setItemFilter(ItemFilter::fromID(id.isEmpty() ? QStringLiteral("all") : id));
}

void TaskListViewController::pickAll(const QAction* sender)
{
    const QVariant value = sender ? kit::ActionRouter::representedObject(sender) : QVariant();
    // Anything but text falls back to "all": a missing sender, an empty value, or a number, even
    // though a QVariant could turn the number into a string.
    pickFilter(value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("all"));
}

void TaskListViewController::updateAgentsScopeBar()
{
    const Palette& palette = model_->palette();
    const AgentsList::Scope current = model_->agentsScope();
    const bool everyone = current == AgentsList::Scope::everyone;
    // The leading "scope|" keeps this token apart from that of a list, so going between the agents
    // and a list redraws the bar.
    const QString token = QStringLiteral("scope|") + (everyone ? QStringLiteral("everyone") : QStringLiteral("mine"))
        + QLatin1Char('|') + palette.drawnKey();
    if (token == filterBarToken()) {
        filterBarShown_ = true;
        return;
    }
    std::vector<QAbstractButton*> pills;
    for (const AgentsList::Scope scope : AgentsList::allScopes()) {
        // These pills are made anew whenever the token differs. None is passed on from the old
        // bar, so replaceFilterPills deletes all that stood there.
        auto* pill = new PillButton;
        const bool isEveryone = scope == AgentsList::Scope::everyone;
        paintPill(pill, isEveryone ? QStringLiteral("Everyone's") : QStringLiteral("My agents"), scope == current, palette);
        pill->setObjectName(isEveryone ? QStringLiteral("scope:everyone") : QStringLiteral("scope:mine"));
        connect(pill, &QAbstractButton::clicked, this, [this, pill] { pickAgentsScope(pill->objectName()); });
        pills.push_back(pill);
    }
    replaceFilterPills(token, pills);
}

void TaskListViewController::pickAgentsScope(const QString& identifier)
{
    // Cuts off the six characters of "scope:", so "scope:everyone" gives "everyone". Any other
    // rest, such as "nobody", means mine.
    const QString named = identifier.isEmpty() ? QStringLiteral("mine") : identifier.mid(6);
    model_->setAgentsScope(named == QStringLiteral("everyone") ? AgentsList::Scope::everyone : AgentsList::Scope::mine);
    // An empty token matches no bar, so the pills are made again even when the scope is the one
    // already set. The header is updated directly because the model posts nothing in that case.
    filterBar_->setProperty("token", QString());
    updateHeader();
}

} // namespace tf::app
