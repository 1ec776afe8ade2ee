/*
 * Brings the header above the task list up to date with the selection, the store and the palette.
 * updateHeader is the way in: it sets the title and the add field, repaints colours and fonts if
 * needed, then updates chips, filter strip, people and buttons. Those last steps report or leave
 * behind what changed in size or place, and the pane is laid out again, at the end, only if
 * something did. Reads from the store go through wrappers with a fallback, so a failed read gives
 * a plainer header.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/PaneHost.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/header/HeaderPerson.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/tasks/header/PresenceRow.h"
#include "app/tasks/header/SidewaysScrollView.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/FocusField.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/IconButton.h"
#include "app/views/controls/ListBackgroundView.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "kit/desktop/Symbols.h"

namespace tf::app {

namespace {

void setTextColour(QWidget* widget, const QColor& text, const QColor& placeholder)
{
    // Changes a copy of the widget's own palette, so its other colour roles stay as they are.
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::PlaceholderText, placeholder);
    widget->setPalette(colours);
}

} // namespace

void TaskListViewController::updateHeader()
{
    const Palette& palette = model_->palette();
    const auto& selection = model_->selection();

    // The title, unless the user is typing a new one.
    const bool editingTitle = titleLabel_->hasFocus() && !titleLabel_->isReadOnly();
    // This goes by the read-only flag from the previous update, as the new one is set further
    // down. While a title is being typed, a redraw must not replace the text.
    if (!editingTitle) {
        titleLabel_->setText(shownTitle());
        // setText leaves the cursor at the end, which would scroll a title too long for the field
        // to its tail.
        titleLabel_->setCursorPosition(0);
    }
    const bool renamable = renamableList().has_value();
    titleLabel_->setReadOnly(!renamable);
    // A title that can be renamed takes the focus by click only, so Tab doesn't stop at it.
    titleLabel_->setFocusPolicy(renamable ? Qt::ClickFocus : Qt::NoFocus);

    bool listExists = false;
    if (const std::optional<QString> id = currentListID()) {
        listExists = present::orNeutral([&] { return shownListRecord(*id).has_value(); }, false);
    }
    addField_->setPlaceholderText(listExists ? tr("Add a to-do, page, link, or file") : tr("Add a to-do\u2026"));

    const bool search = selection && selection->kind() == Selection::Case::search;
    const bool addHidden = search || pendingInvitation().has_value();

    // A change of records leaves the header's look as it was drawn unless
    // the palette moved with it (a list's theme, the appearance settings);
    // anything else (the desktop's fonts among it) draws it again.
    if (!(answeringStoreChange_ && !answeredChange().ids.empty() && headerLook_ == palette)) {
        paintHeaderLook(palette);
        chipBarLook_.reset();
        linkCardLook_.reset();
    }

    addField_->setHidden(addHidden);
    addWell_->setHidden(addHidden);
    addIcon_->setHidden(addHidden);
    drawChips();

    // Kept from before the updates, to notice the strip coming or going: the height then moves
    // between 0 and 26 and the pane needs a new layout.
    const int stripHeight = filterHeight_;
    updateFilterBar();
    updateFilterStrip();
    const bool moved = updatePeopleAndButtons();
    if (moved || stripHeight != filterHeight_) {
        layoutPane();
    }
}

void TaskListViewController::updateFilterStrip()
{
    const bool hidden = !filterBarShown_;
    filterBar_->setHidden(hidden);
    filterScroll_->setHidden(hidden);
    filterHeight_ = hidden ? 0 : 26;
    filterTop_ = hidden ? 0 : 10;
}

bool TaskListViewController::updatePeopleAndButtons()
{
    const std::optional<ListRecord> shareable = shareableList();
    QStringList others;
    if (shareable) {
        // A failed read counts as nobody else, so a shareable list then offers the share button
        // instead of the row of people.
        others = present::orNeutral([&] { return model_->store().people(shareable->id); }, QStringList());
        others.removeAll(model_->account().userID);
    }
    const bool invitation = pendingInvitation().has_value();
    // A hidden button counts as an empty rectangle, whatever geometry it still has. Appearing or
    // vanishing therefore shows up as a difference below, just like a move.
    const QRect menuWas = menuButton_->isHidden() ? QRect() : menuButton_->geometry();
    const bool shareWas = shareButton_->isHidden();
    const bool peopleWas = people_->isHidden();

    menuButton_->setHidden(invitation || listMenuItems().empty());
    // The share button and the people never show together: the button needs a shareable list with
    // no others, the row one with at least one other.
    shareButton_->setHidden(!shareable || !others.isEmpty() || invitation);
    people_->setHidden(!shareable || others.isEmpty());
    // Called even when the row is hidden, with an empty list if there are no others, so that it
    // doesn't keep the people of the list shown before. The result is stored first because the ||
    // below could otherwise skip the call.
    const bool rebuilt = people_->show(HeaderPerson::ordered(others, model_->present()));

    return rebuilt || menuWas != (menuButton_->isHidden() ? QRect() : menuButton_->geometry())
        || shareWas != shareButton_->isHidden() || peopleWas != people_->isHidden();
}

std::optional<ListRecord> TaskListViewController::shareableList() const
{
    const std::optional<Selection>& selection = model_->selection();
    if (!selection || selection->kind() != Selection::Case::list) {
        return std::nullopt;
    }
    const std::optional<QString> id = selection->listID();
    if (!id) {
        return std::nullopt;
    }
    // There are two optionals here, one from the wrapper and one from the lookup. value_or folds
    // them, so either being empty ends as "no list".
    std::optional<ListRecord> list
        = present::orFailed([&] { return shownListRecord(*id); }).value_or(std::nullopt);
    if (list && list->isInbox) {
        return std::nullopt;
    }
    return list;
}

void TaskListViewController::shareCurrentList()
{
    // Does nothing when the window has no host.
    if (PaneHost* host = PaneHost::of(window())) {
        host->shareList();
    }
}

void TaskListViewController::paintHeaderLook(const Palette& palette)
{
    // Remembered for updateHeader, which skips this painting on a change of records as long as the
    // palette still equals this one.
    headerLook_ = palette;
    const auto& colors = palette.colors;
    background_->setTheme(palette.appearance.theme);
    background_->setDark(colors.dark);

    titleLabel_->setFont(palette.font(30, QFont::Bold));
    setTextColour(titleLabel_, themeColor(colors.title), themeColor(colors.fgSecondary));

    QColor rule = themeColor(colors.borderSubtle);
    // Scales the colour's own transparency instead of replacing it: an alpha of 0.5 becomes 0.3.
    rule.setAlphaF(rule.alphaF() * 0.6);
    table_->setRuleColor(rule);

    addField_->setFont(palette.font(15, QFont::Normal));
    setTextColour(addField_, themeColor(colors.fgPrimary), themeColor(colors.fgSecondary));
    micButton_->setIcon(QIcon(kit::Symbols::pixmap(QStringLiteral("mic"), QSize(16, 16), themeColor(colors.fgSecondary))));
    paintAddWell();

    for (GlassButton* button : {shareButton_, menuButton_}) {
        button->setGlass(themeColor(colors.glass));
        button->setBorder(themeColor(colors.borderBase));
        button->setInk(themeColor(colors.fgPrimary));
    }
    shareButton_->setFont(palette.font(14, QFont::Normal));
}

} // namespace tf::app
