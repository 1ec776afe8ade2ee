/*
 * Runs the add field: an edit works out which date, star and assignee chips fit the text, draws
 * them in the chip bar, and adding stores the line as an item. addChoices_ holds what was picked
 * apart from the text; clicks, Tab and the menus change it or the text and then call drawChips,
 * which compares the new faces with those last drawn. A button's tag is its chip's place in
 * drawnChips_, so the buttons and that list must keep the same order. Adding clears text and
 * choices only once the write has succeeded.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/AssignChoice.h"
#include "app/shell/ProgramSounds.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/add/AddChipButton.h"
#include "app/tasks/add/ChipMenuTitle.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/controls/FocusField.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/present/MixedAdd.h"
#include "core/store/Store.h"
#include "core/themes/StoreAppearance.h"
#include "kit/actions/MenuInk.h"
#include "kit/desktop/Sounds.h"
#include "kit/desktop/Symbols.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QMenu>
#include <QPointer>
#include <QTimeZone>
#include <QToolButton>

namespace tf::app {

namespace {

// Spaces and tabs only: a line break is text of its own.
QString trimmedOfSpaces(const QString& text)
{
    // Each end stops at the other, so text of blanks alone gives an empty string. For " a " start
    // stops at 1 and end at 2, and mid(1, 1) is "a".
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start))) {
        ++start;
    }
    while (end > start && blank(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

bool smartDatesOn(const Store& store)
{
    // Smart dates are off only when the setting is the word "false"; another value, or a setting
    // that can't be read, leaves them on.
    return present::orNeutral([&] { return store.setting(QStringLiteral("smart_dates")) != QStringLiteral("false"); }, true);
}

// The date chip Tab takes: an offer whose words are still in the text.
bool tabTakes(const std::vector<AddChoices::Chip>& chips, const QString& text)
{
    if (chips.empty()) {
        return false;
    }
    // Only the front chip counts. With the text "Milk tomorrow" and the suggested title "Milk" the
    // two differ, so Tab takes the date; an offer not drawn from the text leaves them equal and
    // Tab is not used.
    const AddChoices::Chip& first = chips.front();
    return first.kind == AddChoices::Chip::Kind::date && !first.set && first.suggestion
        && first.suggestion->quick.title != text;
}

// A chip and the bar's "more" button in the look's colours; a new look
// paints the buttons that stand again.
void paintChip(AddChipButton& button, const AddChipFace& face, const Palette& palette)
{
    const auto& colors = palette.colors;
    const QColor ink = themeColor(face.on ? colors.onButtons : colors.fgSecondary);
    button.setFill(face.on ? std::optional<QColor>(themeColor(colors.buttons)) : std::nullopt);
    button.setDashed(face.on ? std::nullopt : std::optional<QColor>(themeColor(colors.fgTertiary)));
    button.setInk(ink);
    button.setText(QStringLiteral(" ") + face.label + QStringLiteral(" "));
    button.setFont(palette.font(12, QFont::Medium));
    button.setIcon(QIcon(kit::Symbols::pixmap(face.symbol, QSize(12, 12), ink)));
}

void paintMore(QToolButton& more, const Palette& palette)
{
    more.setIcon(QIcon(kit::Symbols::pixmap(QStringLiteral("ellipsis.circle"), QSize(16, 16), themeColor(palette.colors.fgSecondary))));
}

void paintChipBar(QWidget& bar, const std::vector<AddChipFace>& faces, const Palette& palette)
{
    auto* layout = static_cast<QHBoxLayout*>(bar.layout());
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (auto* chip = qobject_cast<AddChipButton*>(widget)) {
            // The tag is the index the button was built with, so faces must match the list the bar
            // was built from. drawChips keeps to that by repainting only while the faces are
            // unchanged.
            paintChip(*chip, faces[static_cast<std::size_t>(chip->property("tag").toInt())], palette);
        } else if (auto* more = qobject_cast<QToolButton*>(widget)) {
            paintMore(*more, palette);
        }
    }
    layout->activate();
    bar.adjustSize();
}

} // namespace

// Shared by the bar and the menu: line is the AddChoices method to ask, so both work from the same
// text, time, zone and settings.
std::vector<AddChoices::Chip> TaskListViewController::withAddFieldLine(ChipLine line) const
{
    const QString text = addField_->text();
    const QDateTime now = model_->clock().now();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const std::optional<QString> listID = currentListID();
    // In a readable list, text that parses as another kind than a to-do gets no chips. Without a
    // current list this test is skipped and the chips are asked for anyway.
    if (listID) {
        const bool readable
            = present::orNeutral([&] { return shownListRecord(*listID).has_value(); }, false);
        if (readable && MixedAdd::parse(text, now, zone, QuickAdd::Dates::tapped()).kind != TaskRecord::Kind::todo) {
            return {};
        }
    }
    return (addChoices_.*line)(text, smartDatesOn(model_->store()), listID.has_value(), now, zone);
}

std::vector<AddChoices::Chip> TaskListViewController::addFieldChips() const
{
    return withAddFieldLine(&AddChoices::chips);
}

std::vector<AddChoices::Chip> TaskListViewController::addFieldMenuChips() const
{
    return withAddFieldLine(&AddChoices::menu);
}

AddChipFace TaskListViewController::chipFace(const AddChoices::Chip& chip) const
{
    using Kind = AddChoices::Chip::Kind;
    switch (chip.kind) {
    case Kind::date: {
        const QString label = chip.suggestion ? chip.suggestion->label : QString();
        if (chip.set) {
            return {label, QStringLiteral("checkmark"), true, tr("Remove the date")};
        }
        // The tooltip mentions Tab on the same comparison that tabTakes makes.
        const bool tab = chip.suggestion && chip.suggestion->quick.title != addField_->text();
        return {label, QStringLiteral("plus"), false, tab ? tr("Set this date (Tab)") : tr("Set this date")};
    }
    case Kind::star:
        return chip.on ? AddChipFace{tr("Starred"), QStringLiteral("star.fill"), true, tr("Don't star it")}
                       : AddChipFace{tr("Star"), QStringLiteral("plus"), false, tr("Star it")};
    case Kind::assign:
        if (chip.assigneeID) {
            // An assignee who is not among the list's choices has no title here, so the chip stays
            // on but reads "Assign".
            return {assigneeTitle(*chip.assigneeID).value_or(tr("Assign")), QStringLiteral("person.crop.circle.fill"), true,
                tr("Assign it to\u2026")};
        }
        return {tr("Assign"), QStringLiteral("plus"), false, tr("Assign it to\u2026")};
    }
    return {};
}

void TaskListViewController::drawChips()
{
    // The result matters only in the branch below that would otherwise skip the layout; the other
    // branches lay the pane out anyway.
    const bool cardMoved = updateLinkCard();
    const bool hidden = addField_->isHidden();
    const std::vector<AddChoices::Chip> chips = hidden ? std::vector<AddChoices::Chip>() : addFieldChips();
    const bool hasMenu = !hidden && !addFieldMenuChips().empty();
    const bool shown = !chips.empty() || hasMenu;
    chipBar_->setHidden(!shown);
    fieldToChip_ = shown;
    // Kept even when the buttons stay as they are, so that a click finds the chip of the latest
    // pass under its tag.
    drawnChips_ = chips;

    std::vector<AddChipFace> faces;
    faces.reserve(chips.size());
    for (const AddChoices::Chip& chip : chips) {
        faces.push_back(chipFace(chip));
    }
    // The bar's buttons are made again only when what they show moved.
    const Palette& palette = model_->palette();
    // The same faces and look leave the bar alone, a new look by itself repaints the standing
    // buttons, and anything else rebuilds them. Going from "Star" to "Starred" changes a face, so
    // it rebuilds.
    if (chipBarFaces_ == faces && chipBarMenu_ == hasMenu && chipBarLook_ == palette) {
        if (cardMoved) {
            layoutPane();
        }
        return;
    }
    if (chipBarFaces_ == faces && chipBarMenu_ == hasMenu) {
        chipBarLook_ = palette;
        paintChipBar(*chipBar_, faces, palette);
        layoutPane();
        return;
    }
    chipBarFaces_ = faces;
    chipBarMenu_ = hasMenu;
    chipBarLook_ = palette;
    buildChipBar(faces, hasMenu);
    layoutPane();
}

void TaskListViewController::buildChipBar(const std::vector<AddChipFace>& faces, bool hasMenu)
{
    auto* bar = static_cast<QHBoxLayout*>(chipBar_->layout());
    while (QLayoutItem* item = bar->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Palette& palette = model_->palette();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const AddChipFace& face = faces[i];
        auto* button = new AddChipButton(chipBar_);
        paintChip(*button, face, palette);
        button->setToolTip(face.actionTitle);
        button->setAccessibleName(face.actionTitle + QStringLiteral(" ") + face.label);
        const int tag = static_cast<int>(i);
        button->setProperty("tag", tag);
        // The lambda keeps the index rather than the chip; clickChip looks it up in drawnChips_ at
        // the time of the click.
        connect(button, &QAbstractButton::clicked, this, [this, tag, button] { clickChip(tag, button); });
        bar->addWidget(button);
        button->show();
    }
    if (hasMenu) {
        auto* more = new QToolButton(chipBar_);
        more->setObjectName(QStringLiteral("add-more"));
        more->setAutoRaise(true);
        more->setFocusPolicy(Qt::NoFocus);
        paintMore(*more, palette);
        more->setAccessibleName(tr("More choices"));
        more->setToolTip(tr("A date, star or who it's for"));
        more->setFixedSize(24, 24);
        connect(more, &QToolButton::clicked, this, [this, more] { showChoicesMenu(more); });
        bar->addWidget(more);
        more->show();
    }
    bar->activate();
    chipBar_->adjustSize();
}

// Only an assign chip opens a menu, and only while a list is selected. A date or star chip goes
// through tap, which answers with the text the field should now hold.
void TaskListViewController::showChipMenu(const AddChoices::Chip& chip, QWidget* under)
{
    if (chip.kind == AddChoices::Chip::Kind::assign) {
        if (const auto& selection = model_->selection(); selection && selection->kind() == Selection::Case::list) {
            popUp(assignMenu(), under ? under : chipBar_);
        }
        return;
    }
    const QString text = addField_->text();
    const QString next = addChoices_.tap(chip, text);
    if (next != text) {
        addField_->setText(next);
        if (addField_->hasFocus()) {
            addField_->setCursorPosition(static_cast<int>(next.size()));
        }
    }
    drawChips();
}

void TaskListViewController::clickChip(int tag, QWidget* sender)
{
    if (tag >= 0 && tag < static_cast<int>(drawnChips_.size())) {
        // A copy, because showChipMenu leads to drawChips, which replaces drawnChips_ and would
        // leave a reference dangling.
        const AddChoices::Chip chip = drawnChips_[static_cast<std::size_t>(tag)];
        showChipMenu(chip, sender);
    }
}

void TaskListViewController::popUp(QMenu* menu, QWidget* under)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A menu can be hidden without being closed, so hiding deletes it too. deleteLater waits for
    // the event loop, which lets the picked action's triggered signal arrive first.
    connect(menu, &QMenu::aboutToHide, menu, [menu] { menu->deleteLater(); });
    openChipMenu_ = menu;
    // bottom() is the height minus 1, so the menu opens 4 pixels under the widget: for a button 24
    // high, 23 + 1 + 4 = 28.
    menu->popup(under->mapToGlobal(QPoint(0, under->rect().bottom() + 1 + 4)));
}

QMenu* TaskListViewController::openChipMenu() const
{
    return openChipMenu_.data();
}

QMenu* TaskListViewController::assignMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("assign-menu"));
    const std::optional<QString> listID = currentListID();
    const auto& selection = model_->selection();
    // Without a selected list the menu comes back empty rather than null, so callers can pop it up
    // or attach it without a check.
    if (!listID || !selection || selection->kind() != Selection::Case::list) {
        return menu;
    }
    for (const detail::AssignChoice& choice : detail::assignChoices(*listID, *model_)) {
        // An agent's owner follows its name, in the quieter colour.
        const std::optional<QString>& owner = choice.member.owner;
        QAction* item = menu->addAction(
            escapedMnemonics(owner ? choice.member.name + QStringLiteral(" ") + *owner : choice.name));
        if (owner) {
            kit::MenuInk::setTail(*item, *owner, themeColor(model_->palette().colors.fgSecondary));
        }
        item->setData(choice.id);
        item->setCheckable(true);
        item->setChecked(addChoices_.assigneeID == choice.id);
        // Copied out of choice, a reference that ends with the loop while the menu lives on.
        const QString id = choice.id;
        connect(item, &QAction::triggered, this, [this, id] { assignNew(id); });
    }
    if (addChoices_.assigneeID) {
        menu->addSeparator();
        QAction* none = menu->addAction(tr("No One"));
        connect(none, &QAction::triggered, this, [this] { assignNew(std::nullopt); });
    }
    return menu;
}

void TaskListViewController::assignNew(const std::optional<QString>& userID)
{
    addChoices_.assigneeID = userID;
    drawChips();
}

std::optional<QString> TaskListViewController::assigneeTitle(const QString& userID) const
{
    for (const detail::AssignChoice& choice : detail::assignChoices(currentListID().value_or(QString()), *model_)) {
        if (choice.id == userID) {
            return choice.name;
        }
    }
    return std::nullopt;
}

void TaskListViewController::addTask()
{
    const QString text = trimmedOfSpaces(addField_->text());
    if (text.isEmpty()) {
        return;
    }
    // The line and its choices stay until the item is stored: a write that
    // fails (a full disk) loses nothing typed.
    const AddChoices choices = addChoices_;
    // The answer may come after the pane is gone, so the callback holds a QPointer and checks it
    // first.
    const QPointer<TaskListViewController> pane(this);
    model_->addItem(text, QuickAdd::Dates::tapped(choices.date ? std::optional(choices.date->quick) : std::nullopt),
        choices.starred, choices.assigneeID, [pane, text](const std::exception_ptr& failure) {
            if (pane && !failure) {
                pane->itemAdded(text);
            }
        });
}

void TaskListViewController::itemAdded(const QString& text)
{
    // Typed on meanwhile: the new text is the user's.
    if (trimmedOfSpaces(addField_->text()) == text) {
        addChoices_ = AddChoices();
        addField_->setText(QString());
    }
    drawChips();
    kit::Sounds* sounds = options_.sounds ? options_.sounds : programSounds();
    const Store& store = model_->primary() ? model_->primary()->store() : model_->store();
    if (sounds && themes::appearance(store).soundOn) {
        sounds->play(kit::Sounds::Named::pop);
    }
}

void TaskListViewController::addFieldEdited(const QString& text)
{
    // Emptying the field drops the choices, so a star or assignee doesn't pass to the next item.
    // This comes before drawChips, which draws from them.
    if (trimmedOfSpaces(text).isEmpty()) {
        addChoices_ = AddChoices();
    }
    drawChips();
    // Only a slash alone opens the add menu. It is taken out first, so it isn't left in front of
    // what is typed next.
    if (text == QStringLiteral("/")) {
        addField_->setText(QString());
        drawChips();
        showAddMenu();
    }
}

// The result says whether the command was used here. Tab is used only if tabTakes accepts the
// chips worked out afresh from the present text; cancelling moves the focus to the table and
// leaves the text alone.
bool TaskListViewController::addFieldCommand(kit::FieldCommand command)
{
    switch (command) {
    case kit::FieldCommand::insertTab: {
        const std::vector<AddChoices::Chip> chips = addFieldChips();
        if (!tabTakes(chips, addField_->text())) {
            return false;
        }
        showChipMenu(chips.front());
        return true;
    }
    case kit::FieldCommand::cancelOperation:
        table_->setFocus(Qt::ShortcutFocusReason);
        return true;
    default:
        return false;
    }
}

} // namespace tf::app
