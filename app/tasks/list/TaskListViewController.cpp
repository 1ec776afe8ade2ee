/*
 * Builds the list pane, connects it to the model and the list readers, and places its parts by
 * hand. The constructor makes the actions, the controls and the readers and ends with
 * selectionChanged, so the pane starts out drawn for the model's selection. Later a new selection,
 * or a whole list arriving for the one on show, leads to a reload. Geometry comes from layoutPane
 * alone, which resizing, showing and a changed title all reach; it stacks the parts from the top
 * down using the heights kept in members. The rest answers small questions about focus, the window
 * and the rows.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/PlainListReader.h"
#include "app/shell/SmartListReader.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/add/AddLinkCardView.h"
#include "app/tasks/commands/TaskActions.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/tasks/header/PresenceRow.h"
#include "app/tasks/header/SidewaysScrollView.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/Crossfade.h"
#include "app/views/Motion.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/FocusField.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/IconButton.h"
#include "app/views/controls/ListBackgroundView.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/desktop/Symbols.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>

namespace tf::app {

namespace {

// The colour is baked into the picture, so an icon has to be made again when its tint changes, as
// paintAddWell does for the plus.
QIcon symbol(const QString& name, const QColor& tint, int size)
{
    return QIcon(kit::Symbols::pixmap(name, QSize(size, size), tint));
}

} // namespace

// The model is kept by pointer and must outlive the pane. deferred_ reads the member options_,
// since the parameter has been moved from by then, so options_ has to be declared before it in the
// class.
TaskListViewController::TaskListViewController(AppModel& model, Options options, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      options_(std::move(options)),
      deferred_(options_.deferred ? options_.deferred : &DeferredWork::shared())
{
    setObjectName(QStringLiteral("TaskListViewController"));
    setAccessibleName(tr("To-dos"));
    // Before the controls, which ask the chain what it answers.
    actions_ = new TaskActions(*this, {options_.undo, options_.sounds, {}, {}});
    build();
    if (options_.router) {
        options_.router->attach(this, this);
    }
    connect(&model, &AppModel::storeDidChange, this, &TaskListViewController::storeChanged);
    dayListReader_ = new SmartListReader(model.storeHandle(), this);
    // A list is read in the background and the user may have moved on meanwhile, so an arrival for
    // a list not on show is passed over.
    connect(dayListReader_, &SmartListReader::wholeArrived, this, [this](SmartList list) {
        if (model_->selection() && model_->selection()->smartList() == list) {
            reload();
        }
    });
    plainListReader_ = new PlainListReader(model.storeHandle(), this);
    // The kind is checked as well as the text, because the text of other selections is a different
    // sort of id, such as a membership's for a folder invitation.
    connect(plainListReader_, &PlainListReader::wholeArrived, this, [this](const QString& listID) {
        if (model_->selection() && model_->selection()->kind() == Selection::Case::list
            && model_->selection()->text() == listID) {
            reload();
        }
    });
    connect(&model, &AppModel::pendingCompletionsDidChange, this, &TaskListViewController::pendingCompletionsChanged);
    connect(&model, &AppModel::selectionDidChange, this, &TaskListViewController::selectionChanged);
    connect(&model, &AppModel::taskSelectionDidChange, this, &TaskListViewController::applyModelTaskSelection);
    // Draws the first selection. It must stay last, since building rows already uses both the
    // readers and the actions.
    selectionChanged();
}

// The table is a child, so Qt deletes it only after this class's own members are gone. It has to
// let go of its source while they still exist.
TaskListViewController::~TaskListViewController()
{
    // The table's widgets ask the source while they go.
    table_->setSource(nullptr);
}

// A null router is handed to the table too, and sendAction does nothing from then on.
void TaskListViewController::setRouter(kit::ActionRouter* router)
{
    options_.router = router;
    table_->setRouter(router);
    if (router) {
        router->attach(this, this);
    }
}

void TaskListViewController::build()
{
    background_ = new ListBackgroundView(this);

    titleLabel_ = new ListTitleField(this);
    titleLabel_->setObjectName(QStringLiteral("listTitle"));
    titleLabel_->setAccessibleName(tr("List title"));
    titleLabel_->setFrame(false);
    titleLabel_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    titleLabel_->setReadOnly(true);
    titleLabel_->setFocusPolicy(Qt::ClickFocus);
    titleLabel_->setOnFocus([this] { titleFocused(); });
    titleLabel_->setCommandHandler([this](kit::FieldCommand command) { return titleFieldCommand(command); });
    connect(titleLabel_, &QLineEdit::textEdited, this, &TaskListViewController::titleEdited);
    // textChanged also fires when the code sets the text, textEdited only when the user types: the
    // layout follows both, the edit only the typing. layoutPane touches widgets made further down,
    // so no text may be set on the field before build is through.
    connect(titleLabel_, &QLineEdit::textChanged, this, &TaskListViewController::layoutPane);
    connect(titleLabel_, &QLineEdit::editingFinished, this, &TaskListViewController::endTitleEdit);

    buildHeaderControls();

    filterBar_ = new QWidget;
    filterBar_->setObjectName(QStringLiteral("filterBar"));
    auto* filterLayout = new QHBoxLayout(filterBar_);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(6);
    filterBar_->hide();
    filterScroll_ = new SidewaysScrollView(this);
    filterScroll_->setStrip(filterBar_);
    filterScroll_->hide();

    table_ = new TaskTableView(*model_, *deferred_, this);
    table_->setRouter(options_.router);
    table_->setMotion(nullptr);
    table_->setStarToggle([this] { toggleStarOfSelection(); });
    table_->setSource(this);
    // Focus given to the pane (a scripted step, the window's first focus) is
    // the table's, so that its actions such as selectAll: answer.
    setFocusProxy(table_);

    linkCard_ = new AddLinkCardView(model_->clock(), options_.previews, this);
    linkCard_->hide();

    // The stacking order: later views above earlier ones.
    background_->lower();
    // Each raise puts its view on top of all its siblings, so the order of these calls is the
    // order of the stack and the link card ends up highest.
    table_->raise();
    filterScroll_->raise();
    linkCard_->raise();
}

void TaskListViewController::buildHeaderControls()
{
    // These are only starting colours, taken from the widget's own palette and not from the
    // model's.
    const QColor tint = palette().color(QPalette::WindowText);

    people_ = new PresenceRow(*model_, AvatarStack::header, this);
    people_->setObjectName(QStringLiteral("people"));
    people_->setAccessibleName(tr("Members"));
    people_->hide();
    // The header's own actions go to the pane itself, wherever the keyboard is.
    connect(people_, &PresenceRow::clicked, this, &TaskListViewController::shareCurrentList);

    shareButton_ = new GlassButton(this);
    shareButton_->setObjectName(QStringLiteral("share"));
    shareButton_->setText(QStringLiteral(" ") + tr("Share"));
    shareButton_->setIcon(symbol(QStringLiteral("person.badge.plus"), tint, 14));
    shareButton_->setExactFrame(true);
    shareButton_->setToolTip(tr("Share this list"));
    connect(shareButton_, &QAbstractButton::clicked, this, &TaskListViewController::shareCurrentList);

    menuButton_ = new GlassButton(this);
    menuButton_->setObjectName(QStringLiteral("list-menu"));
    menuButton_->setCircle(true);
    menuButton_->setIcon(symbol(QStringLiteral("ellipsis"), tint, 14));
    menuButton_->setToolTip(tr("List options"));
    menuButton_->setAccessibleName(tr("List options"));
    // A lambda, because the menu needs the button it opens from, while clicked would pass a bool.
    connect(menuButton_, &QAbstractButton::clicked, this, [this] { showListMenu(menuButton_); });

    addWell_ = new FieldWell(this);
    addWell_->setObjectName(QStringLiteral("addWell"));
    addWell_->setRadius(12);

    addIcon_ = new IconButton(this);
    addIcon_->setObjectName(QStringLiteral("addIcon"));
    addIcon_->setIcon(symbol(QStringLiteral("plus"), tint, 16));
    addIcon_->setAccessibleName(tr("Add"));
    addIcon_->setToolTip(tr("Add a page, photo, scan or file"));
    connect(addIcon_, &QAbstractButton::clicked, this, &TaskListViewController::showAddMenu);

    addField_ = new FocusField(this);
    addField_->setObjectName(QStringLiteral("addField"));
    addField_->setPlaceholderText(tr("Add a to-do\u2026"));
    addField_->setFrame(false);
    addField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    addWell_->setField(addField_);
    addField_->setOnFocus([self = QPointer<TaskListViewController>(this)] {
        if (self) {
            self->paintAddWell();
        }
    });
    // Sent when the field loses the focus and also on Return. paintAddWell asks for the focus
    // itself, so after Return in a field that keeps it the ring stays on.
    connect(addField_, &QLineEdit::editingFinished, this, [this] { paintAddWell(); });
    connect(addField_, &QLineEdit::returnPressed, this, &TaskListViewController::addTask);
    connect(addField_, &QLineEdit::textEdited, this, &TaskListViewController::addFieldEdited);
    addField_->setCommandHandler([this](kit::FieldCommand command) { return addFieldCommand(command); });

    // Linux has no dictation: the microphone keeps its place, hidden.
    micButton_ = new IconButton(this);
    micButton_->setObjectName(QStringLiteral("mic"));
    micButton_->setIcon(symbol(QStringLiteral("mic"), tint, 16));
    micButton_->setAccessibleName(tr("Dictate"));
    micButton_->setToolTip(tr("Dictate"));
    micButton_->hide();

    chipBar_ = new QWidget(this);
    chipBar_->setObjectName(QStringLiteral("add-chips"));
    auto* chips = new QHBoxLayout(chipBar_);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    chipBar_->hide();
}

void TaskListViewController::sendAction(const QString& selector)
{
    if (options_.router) {
        options_.router->send(selector, nullptr, window());
    }
}

// True only when the pane sits directly in a splitter with something before it, and the splitter's
// first widget is taken as the sidebar. A sidebar dragged shut is not hidden but has size 0, so
// both are asked: sizes of 0 and 900 give false, 240 and 660 give true.
bool TaskListViewController::sidebarShowing() const
{
    const auto* split = qobject_cast<const QSplitter*>(parentWidget());
    if (!split) {
        return false;
    }
    const int index = split->indexOf(const_cast<TaskListViewController*>(this));
    if (index <= 0) {
        return false;
    }
    return !split->widget(0)->isHidden() && split->sizes().value(0) > 0;
}

void TaskListViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    afterLayout();
}

void TaskListViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    afterLayout();
}

void TaskListViewController::afterLayout()
{
    // With the sidebar collapsed the pane starts at the window's edge, and
    // the title moves up beside the window's own controls.
    const bool shown = sidebarShowing();
    titleTop_ = shown ? 18 : 6;
    layoutPane();
    // A pane that is its own window has no sidebar to report. The callback runs at every layout
    // pass, changed or not, so it must bear being told the same thing again.
    if (window() != this && sidebarShown_) {
        sidebarShown_(shown);
    }
}

void TaskListViewController::layoutPane()
{
    const int w = width();
    const int h = height();
    background_->setGeometry(rect());

    // With a width of 800 and titleTop_ at 18 the button lies at x 744, y 24: 24 from the right
    // edge and centred in the title's 44.
    const QRect menu(w - 24 - 32, titleTop_ + (44 - 32) / 2, 32, 32);
    menuButton_->setGeometry(menu);
    const int shareWidth = shareButton_->sizeHint().width();
    shareButton_->setGeometry(menu.left() - 8 - shareWidth, menu.top(), shareWidth, 32);
    // A size hint can be invalid, which Qt gives as -1 by -1; expandedTo turns that into 0 by 0.
    const QSize peopleSize = people_->sizeHint().expandedTo(QSize(0, 0));
    people_->setGeometry(menu.left() - 10 - peopleSize.width(), titleTop_ + (44 - peopleSize.height()) / 2,
        peopleSize.width(), peopleSize.height());
    int titleEnd = menuButton_->isHidden() ? w - 24 : menu.left();
    // The people row and the share button are both set against the menu's left side, so the title
    // stops at whichever visible one reaches further left. isHidden is asked and not isVisible,
    // which would be false for everything until the window is shown.
    for (const QWidget* beside : {static_cast<QWidget*>(people_), static_cast<QWidget*>(shareButton_)}) {
        if (!beside->isHidden()) {
            titleEnd = std::min(titleEnd, beside->geometry().left());
        }
    }
    titleEnd -= 12;
    const int titleWidth = titleLabel_->sizeHint().width();
    // With only the menu showing at a width of 800 the end is 744 - 12 = 732, so a long title gets
    // at most 710. In a very narrow pane the width stops at 0.
    titleLabel_->setGeometry(22, titleTop_, std::max(std::min(titleWidth, titleEnd - 22), 0), 44);

    const QRect well(20, titleTop_ + 44 + 10, std::max(w - 44, 0), 44);
    addWell_->setGeometry(well);
    const QSize icon = addIcon_->sizeHint();
    addIcon_->setGeometry(well.left() + 22 - icon.width() / 2, well.center().y() - icon.height() / 2 + 1, icon.width(), icon.height());
    const QSize mic = micButton_->sizeHint();
    // QRect's right() and bottom() lie one pixel inside the edge, hence the + 1 here and below: a
    // well from 20 with a width of 756 has right() 775 and its edge at 776.
    const QRect micRect(well.right() + 1 - 14 - mic.width(), well.center().y() - mic.height() / 2 + 1, mic.width(), mic.height());
    micButton_->setGeometry(micRect);
    const int chipsWidth = chipBar_->sizeHint().width();
    const QRect chips(micRect.left() - 6 - chipsWidth, well.center().y() - 12 + 1, chipsWidth, 24);
    chipBar_->setGeometry(chips);
    // The microphone still bounds the field although it is hidden, because its rectangle is worked
    // out either way.
    const int fieldEnd = fieldToChip_ ? chips.left() - 6 : micRect.left() - 8;
    const int fieldHeight = addField_->sizeHint().height();
    addField_->setGeometry(well.left() + 48, well.center().y() - fieldHeight / 2 + 1, std::max(fieldEnd - well.left() - 48, 0), fieldHeight);

    // A part with height 0 takes no room: its bottom() is one above its top, so bottom() + 1 is
    // the top again. With the well ending at 116 and all four link card and filter values at 0,
    // the table starts at 116 + 8 = 124.
    const QRect card(well.left(), well.bottom() + 1 + linkCardTop_, well.width(), linkCardHeight_);
    linkCard_->setGeometry(card);
    const QRect strip(well.left(), card.bottom() + 1 + filterTop_, well.width(), filterHeight_);
    filterScroll_->setGeometry(strip);
    // The height is fixed first, so that adjustSize is left to choose only the width.
    filterBar_->setFixedHeight(filterHeight_);
    filterBar_->adjustSize();

    const int tableTop = strip.bottom() + 1 + 8;
    table_->setGeometry(0, tableTop, w, std::max(h - tableTop, 0));
}

void TaskListViewController::selectionChanged()
{
    // The title is being edited while the selection moves to another list, or to one that can't be
    // renamed. Moving the focus makes the field send editingFinished, which ends the edit before
    // the reload below. An edit of the list still selected keeps the focus.
    if (titleLabel_->hasFocus() && !titleLabel_->isReadOnly()) {
        const std::optional<ListRecord> list = renamableList();
        if (!titleEdit_ || !list || list->id != titleEdit_->id) {
            table_->setFocus(Qt::OtherFocusReason);
        }
    }
    background_->setListID(currentListID());
    // The reload paints the background in the palette's colours. A fade
    // between two pictures of one colour shows nothing, and would repaint
    // the rows over it on every frame: no picture is taken for it.
    const Palette& palette = model_->palette();
    if (background_->theme() == palette.appearance.theme && background_->dark() == palette.colors.dark) {
        // Ends a fade left over from an earlier selection; when none is running the pointer is
        // null and deleting it does nothing.
        delete Crossfade::running(background_);
    } else {
        crossfade(background_, model_->clock(), model_->reduceMotion(), 0.18);
    }
    drawnForLeftSelection_ = true;
    reload();
    // Only after the reload, when the scroll bar belongs to the new rows; otherwise the new list
    // could open at the old one's position.
    table_->verticalScrollBar()->setValue(0);
}

std::optional<QString> TaskListViewController::currentListID() const
{
    const auto& selection = model_->selection();
    return selection ? selection->listID() : std::nullopt;
}

std::optional<ListRecord> TaskListViewController::renamableList() const
{
    const std::optional<QString> id = currentListID();
    if (!id) {
        return std::nullopt;
    }
    // The read can fail, or succeed and find no list. value_or folds the two into one empty
    // answer, so both mean that the title can't be edited.
    const std::optional<ListRecord> list
        = present::orFailed([&] { return shownListRecord(*id); }).value_or(std::nullopt);
    if (!list || list->isInbox || pendingInvitation()) {
        return std::nullopt;
    }
    return list;
}

void TaskListViewController::paintAddWell()
{
    const Palette& palette = model_->palette();
    // The look depends on the focus alone, so this can be called at any time, and a call too many
    // does no harm.
    const bool editing = addField_->hasFocus();
    addWell_->setFill(themeColor(editing ? palette.colors.bgRaised : palette.colors.bgSunken));
    addWell_->setRing(editing ? std::optional<QColor>(themeColor(palette.colors.borderSelected)) : std::nullopt);
    addIcon_->setIcon(symbol(QStringLiteral("plus"), themeColor(editing ? palette.colors.buttons : palette.colors.fgSecondary), 16));
}

void TaskListViewController::mousePressEvent(QMouseEvent* event)
{
    clickedMargin(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void TaskListViewController::clickedMargin(const QPoint& at)
{
    QWidget* hit = childAt(at);
    // childAt gives the innermost child, which over an empty part of the table or filter strip is
    // the viewport, not the scroll area. The viewports are therefore named along with the areas
    // themselves.
    const bool empty = !hit || hit == background_ || hit == table_->viewport() || hit == filterScroll_->viewport()
        || qobject_cast<QAbstractScrollArea*>(hit);
    if (empty && !model_->selectedTaskIDs().isEmpty()) {
        // Row -1 stands for a click beside all rows, so the table drops its selection by its usual
        // way and the model hears of it from there.
        table_->handleClick(-1, false);
    }
}

// Open to-dos give their title and headers a line such as "# Errands Ann", with the owner only if
// there is one. Completed to-dos and the other kinds of row give no line. Titles are there in bare
// rows too, so no facts are read.
QStringList TaskListViewController::rowLineFacts() const
{
    QStringList lines;
    for (const Row& row : rowsAsMade()) {
        if (const TaskRowContent* content = row.content(); content && !content->task.completed) {
            lines.append(content->task.title);
        } else if (const Row::Header* header = row.sectionHeader()) {
            lines.append(QStringLiteral("# ") + header->title + (header->owner ? QStringLiteral(" ") + *header->owner : QString()));
        }
    }
    return lines;
}

// Rows without a label are left out, so the answer can be shorter than the selection.
QStringList TaskListViewController::selectedRowFacts() const
{
    QStringList out;
    for (int row : table_->selectedRows()) {
        if (const std::optional<QString> label = rowLabel(row)) {
            out.append(*label);
        }
    }
    return out;
}

// The first source that applies decides: motionWatched, then the function given in the options,
// and only then Qt's own view of the window.
bool TaskListViewController::windowIsKey() const
{
    if (motionWatched) {
        return true;
    }
    if (options_.windowIsActive) {
        return options_.windowIsActive();
    }
    return window()->isActiveWindow();
}

} // namespace tf::app
