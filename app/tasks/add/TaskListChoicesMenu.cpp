/*
 * Builds the menu behind the chip bar's "more" button and keeps the link card in step with the add
 * field. An item carries its index among the menu's chips; a pick works the chips out again and
 * passes the one at that index to showChipMenu, while an assign item opens assignMenu as a
 * submenu. updateLinkCard shows the card for an address in the text and tells drawChips whether
 * the pane must be laid out again.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/tasks/add/AddLinkCardView.h"
#include "app/tasks/add/ChipMenuTitle.h"
#include "app/views/controls/FocusField.h"
#include "core/present/MixedAdd.h"
#include "kit/desktop/Symbols.h"

#include <QMenu>

namespace tf::app {

namespace {

QString menuSymbol(const AddChoices::Chip& chip)
{
    // The symbol stands for what picking does: a set date gets a cross and a star that is on gets
    // a slash.
    switch (chip.kind) {
    case AddChoices::Chip::Kind::date:
        return chip.set ? QStringLiteral("xmark.circle") : QStringLiteral("calendar");
    case AddChoices::Chip::Kind::star:
        return chip.on ? QStringLiteral("star.slash") : QStringLiteral("star");
    case AddChoices::Chip::Kind::assign:
        return QStringLiteral("person.crop.circle");
    }
    return {};
}

} // namespace

QMenu* TaskListViewController::choicesMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("choices-menu"));
    const std::vector<AddChoices::Chip> chips = addFieldMenuChips();
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const AddChoices::Chip& chip = chips[i];
        if (chip.kind == AddChoices::Chip::Kind::star) {
            menu->addSeparator();
        }
        QAction* item = menu->addAction(kit::Symbols::inkIcon(menuSymbol(chip)), escapedMnemonics(chipMenuTitle(chip)));
        item->setData(static_cast<int>(i));
        if (chip.kind == AddChoices::Chip::Kind::assign) {
            QMenu* people = assignMenu();
            // setParent without flags would reset them, and the submenu would stop being a popup.
            // The new parent also deletes it along with the menu.
            people->setParent(menu, people->windowFlags());
            item->setMenu(people);
            continue;
        }
        const int tag = static_cast<int>(i);
        connect(item, &QAction::triggered, this, [this, tag] { menuChip(tag); });
    }
    return menu;
}

void TaskListViewController::showChoicesMenu(QWidget* sender)
{
    popUp(choicesMenu(), sender);
}

void TaskListViewController::menuChip(int tag)
{
    const std::vector<AddChoices::Chip> chips = addFieldMenuChips();
    if (tag >= 0 && tag < static_cast<int>(chips.size())) {
        showChipMenu(chips[static_cast<std::size_t>(tag)]);
    }
}

bool TaskListViewController::updateLinkCard()
{
    linkCardAddress_ = addField_->isHidden() ? std::nullopt : MixedAdd::previewAddress(addField_->text());
    const bool shown = linkCardAddress_.has_value();
    // The card draws a new address or its preview by itself; the look only
    // when it moved.
    const Palette& palette = model_->palette();
    if (linkCardLook_ != palette) {
        linkCard_->setThemePalette(palette);
        linkCard_->render();
        linkCardLook_ = palette;
    }
    linkCard_->show(linkCardAddress_);
    const int height = shown ? 56 : 0;
    // Worked out before setHidden, which would make the first test false. When an address appears,
    // hidden and shown are both true, so the card moved; on the next key visibility and height
    // match and the result is false.
    const bool moved = linkCard_->isHidden() == shown || linkCardHeight_ != height;
    linkCard_->setHidden(!shown);
    linkCardHeight_ = height;
    linkCardTop_ = shown ? 8 : 0;
    return moved;
}

void TaskListViewController::newTask()
{
    focusAddField();
}

} // namespace tf::app
