#pragma once

#include "app/shell/Palette.h"
#include "app/shell/ShownListTasks.h"
#include "app/tasks/add/AddChipFace.h"
#include "app/tasks/list/TaskListInvitation.h"
#include "app/tasks/list/TaskListRow.h"
#include "core/model/rules/ListMenu.h"
#include "core/model/rules/NameEdit.h"
#include "core/net/ListPresence.h"
#include "core/present/AddChoices.h"
#include "core/present/ItemFilter.h"
#include "core/present/ItemTally.h"
#include "core/present/PendingCompletions.h"
#include "core/store/ListSort.h"
#include "core/store/StoreChange.h"
#include "core/themes/Appearance.h"
#include "kit/actions/FieldCommands.h"
#include "kit/actions/Responder.h"
#include "kit/tables/RowTableSource.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QImage;
class QLabel;
class QMimeData;
class QMenu;
class QTimeZone;
class QHBoxLayout;

namespace tf {
class LinkPreviews;
struct ListRecord;
struct SidebarItem;
class SyncEngine;
} // namespace tf

namespace tf::kit {
class ActionRouter;
class Sounds;
class UndoManager;
} // namespace tf::kit

namespace tf::app {

class AddLinkCardView;
class AppModel;
class DeferredWork;
struct FilterHead;
class FieldWell;
class FocusField;
class GlassButton;
class IconButton;
class ListBackgroundView;
class ListTitleField;
class PlainListReader;
struct PlainListWhole;
class SmartListReader;
struct SmartListWhole;
class PresenceRow;
struct RowCellColors;
class SidewaysScrollView;
class TaskActions;
class TaskIDSet;
class TaskTableView;

// The middle pane of a main window: the title of the selection, the add
// field in its well, the link card and filter strip places, and the table
// of to-dos with its completed block, headers, empty texts and invitation
// card. It reloads on every store change of its window's model, animates
// only the rows that changed, and keeps the selection and the scroll
// position. It tells its window on every layout whether the sidebar shows.
class TaskListViewController : public QWidget, public kit::RowTableSource, public kit::Responder {
    Q_OBJECT

public:
    using Row = TaskListRow;
    using Invitation = TaskListInvitation;
    // The contents of drawn rows a reload may take again, by to-do id: those
    // of to-dos the change did not touch.
    using DrawnContents = QHash<QString, const TaskListRow*>;

    struct Options {
        // Delayed work (the deselect, the second reload); none: the
        // program's own, on the system clock.
        DeferredWork* deferred = nullptr;
        // Where commands of other pieces go; none leaves their controls
        // disabled.
        kit::ActionRouter* router = nullptr;
        // Whether the pane's window is the active one; none asks the window.
        std::function<bool()> windowIsActive;
        // What "Pop" plays on; none: the program's sounds.
        kit::Sounds* sounds = nullptr;
        // Where the link card reads pages; none: the process's store.
        std::shared_ptr<LinkPreviews> previews = nullptr;
        // Where the commands register their undo; none: the main window's.
        kit::UndoManager* undo = nullptr;
    };

    // How long after a completion's tick the pane draws its rows again.
    static constexpr double pendingRedrawSeconds = 3.05;
    // Past this many to-dos at once, rows are made bare and read as drawn.
    static constexpr std::size_t wholeRowsUpTo = 200;
    // The rows read together around a drawn one: a few screenfuls.
    static constexpr std::size_t factsSpan = 128;
    // How long a just-starred row stays where it was.
    static constexpr double heldStarSeconds = 0.19;

    TaskListViewController(AppModel& model, Options options, QWidget* parent = nullptr);
    explicit TaskListViewController(AppModel& model, QWidget* parent = nullptr)
        : TaskListViewController(model, Options(), parent)
    {
    }
    ~TaskListViewController() override;

    AppModel* model() const { return model_; }
    TaskTableView* table() const { return table_; }
    ListTitleField* titleLabel() const { return titleLabel_; }
    FocusField* addField() const { return addField_; }
    FieldWell* addWell() const { return addWell_; }
    IconButton* addIcon() const { return addIcon_; }
    IconButton* micButton() const { return micButton_; }
    QWidget* chipBar() const { return chipBar_; }
    GlassButton* shareButton() const { return shareButton_; }
    GlassButton* menuButton() const { return menuButton_; }
    PresenceRow* people() const { return people_; }
    QWidget* filterBar() const { return filterBar_; }
    SidewaysScrollView* filterScroll() const { return filterScroll_; }
    AddLinkCardView* linkCard() const { return linkCard_; }
    ListBackgroundView* background() const { return background_; }
    const std::optional<NameEdit>& titleEdit() const { return titleEdit_; }
    int titleTop() const { return titleTop_; }
    void setRouter(kit::ActionRouter* router);

    // The window sets it; it hears after each layout whether the sidebar shows.
    void setSidebarShownCallback(std::function<void(bool)> callback) { sidebarShown_ = std::move(callback); }
    // Whether the pane before this one in its split shows at all.
    bool sidebarShowing() const;
    // Opens a to-do in a window of its own; the program sets it.
    void setDetailOpener(std::function<void(const QString& taskID)> opener) { detailOpener_ = std::move(opener); }

    // Construction and layout (TaskListViewController.cpp).
    void selectionChanged();
    void clickedMargin(const QPoint& at);
    std::optional<ListRecord> renamableList() const;
    void paintAddWell();
    std::optional<QString> currentListID() const;
    // The drawn rows, or none before the first reload, each made whole.
    const std::vector<Row>& drawnRows() const;
    // The drawn rows as they are, bare ones too: for what a row takes of
    // its to-do alone, with no facts read for a long list's every row.
    const std::vector<Row>& rowsAsMade() const;
    QStringList rowLineFacts() const;
    QStringList selectedRowFacts() const;

    // The header (TaskListHeader.cpp).
    void updateHeader();
    void paintHeaderLook(const Palette& palette);
    // The selected list when it exists and is not the inbox.
    std::optional<ListRecord> shareableList() const;
    // Opens the sharing of the selected list in a main window.
    void shareCurrentList();
    // The list menu's subject and its sections (ListHeaderMenu.cpp).
    std::optional<ListMenu::Subject> listMenuSubject() const;
    std::vector<ListMenu::Section> listMenuItems() const;
    // The list menu, made anew for each opening, and its commands.
    QMenu* makeListMenu();
    QAction* menuItem(QMenu& menu, const ListMenu::Item& item);
    void showListMenu(QWidget* sender);
    // The list menu while it is open.
    QMenu* openListMenu() const;
    // The list menu as texts: "-" for a separator, each item's title, then
    // "Parent>Choice" for each item of a submenu, " ✓" after one that is on;
    // nothing while the menu button is hidden.
    QStringList listMenuFacts();
    // The list's text offered as a copy, a file or an e-mail, in a menu
    // under the menu button; none when no list is selected or it cannot be
    // read.
    QMenu* shareListAsText();
    // That menu while it is open.
    QMenu* openShareMenu() const;
    // Stores the grouping the item names for the selection.
    void pickGrouping(const QAction* sender);
    void deleteOrLeaveList();
    // The filter bar of a list and the Agents' scope bar (ListHeaderFilterBar.cpp).
    void updateFilterBar();
    void updateAgentsScopeBar();
    QAbstractButton* makeFilterPill(int index, const ItemFilter::Pill& pill, const ItemFilter& selected,
        bool switchable, const Palette& palette);
    QMenu* showAllMenu(QWidget* pill);
    void pickFilter(const QString& id);
    // The filter the item of the all menu names, "all" when it names none.
    void pickAll(const QAction* sender);
    void pickAgentsScope(const QString& identifier);
    // What the bar was drawn from; empty before the first fill.
    QString filterBarToken() const;
    // The bar's pills in their order.
    std::vector<QAbstractButton*> filterPills() const;
    // What the bar measures: its pills' titles ("pills", a split pill's with
    // " ▾"), the one on ("on"), and, while it shows, the first pill's
    // "height" and "font" size, the "strip", "pills_width" and "well"
    // widths; always the strip's "row_height".
    QJsonObject filterBarFacts() const;

    // Renaming the list in its title (TaskListTitle.cpp): the rename begins
    // with the focus or the first edit and is saved when editing ends.
    void titleFocused();
    void titleEdited();
    void endTitleEdit();
    bool titleFieldCommand(kit::FieldCommand command);

    // The add field's choices and chips, and adding (TaskListAddField.cpp).
    using ChipLine = std::vector<AddChoices::Chip> (AddChoices::*)(const QString&, bool, bool, const QDateTime&,
        const QTimeZone&) const;
    const AddChoices& addChoices() const { return addChoices_; }
    const std::vector<AddChoices::Chip>& drawnChips() const { return drawnChips_; }
    std::vector<AddChoices::Chip> withAddFieldLine(ChipLine line) const;
    std::vector<AddChoices::Chip> addFieldChips() const;
    std::vector<AddChoices::Chip> addFieldMenuChips() const;
    AddChipFace chipFace(const AddChoices::Chip& chip) const;
    void drawChips();
    void buildChipBar(const std::vector<AddChipFace>& faces, bool hasMenu);
    // Uses a chip: a date or the star changes the choices, the assignee
    // opens the assign menu under `under` (the chip bar when none).
    void showChipMenu(const AddChoices::Chip& chip, QWidget* under = nullptr);
    void clickChip(int tag, QWidget* sender);
    // Return in the add field: the line is added; the field empties once it
    // is stored.
    void addTask();
    // The people a new to-do of the selected list can be given to.
    QMenu* assignMenu();
    void assignNew(const std::optional<QString>& userID);
    std::optional<QString> assigneeTitle(const QString& userID) const;
    // The menu last popped up from the chips, while it is open.
    QMenu* openChipMenu() const;

    // The choices menu, the link card and focusing the add field
    // (TaskListChoicesMenu.cpp).
    QMenu* choicesMenu();
    void showChoicesMenu(QWidget* sender);
    void menuChip(int tag);
    // True when the card's room in the pane moved.
    bool updateLinkCard();
    // The address the link card previews; none while it is hidden.
    const std::optional<QString>& linkCardAddress() const { return linkCardAddress_; }
    void newTask();

    // The add menu and new pages (TaskListAddMenu.cpp).
    QMenu* addMenu();
    void showAddMenu();
    void focusAddField();
    // A page from the add field's text, in the list new items go to.
    void newPage();
    // Whether a page can be made here: a list is shown and reads.
    bool pageAllowed() const;

    // Rows, reload and selection (TaskListReload.cpp).
    void reload();
    void pendingCompletionsChanged();
    void applyModelTaskSelection();
    QStringList tableSelectedTaskIDs() const;
    std::vector<int> rowIndexes(const QStringList& taskIDs) const;
    std::optional<QString> rowLabel(int row) const;
    std::optional<QString> emptyText() const;
    // The open to-dos' rows as a full reload makes them, each made whole.
    std::vector<Row> rowsForOpenTasks(std::vector<TaskRecord> open) const;
    void clampScrollToContent();
    const QSet<QString>& pickedRowKeys() const { return pickedRowKeys_; }
    bool applyingSelection() const { return applyingSelection_; }
    // A drag from the table holds the rows; its end reloads.
    void setDraggingFromList(bool dragging) { draggingFromList_ = dragging; }
    // The star start of the row held in place, while one is.
    const std::optional<QDateTime>& heldStarStart() const { return heldStarStart_; }

    // Invitations and the completed block (TaskListTable.cpp).
    std::optional<Invitation> pendingInvitation() const;
    // The invitation card's actions and the list's history
    // (TaskListInvitationActions.cpp); each does nothing without its subject.
    // A list is accepted through the model's one write path; a folder is
    // accepted and synced, then the window shows its first list, or the
    // Inbox when its lists have not arrived; a failure keeps the selection.
    void acceptInvitation();
    static QCoro::Task<void> acceptListInvitation(SyncEngine& engine, QString membershipID);
    // Reports its own failures; holds the model weakly and never the pane.
    QCoro::Task<void> acceptFolderInvitation(QString membershipID);
    // The first list of a shared-folder item of that folder; none for any
    // other item or a folder without lists.
    static std::optional<QString> firstList(const SidebarItem& item, const QString& folderID);
    // The Inbox is selected before the membership goes.
    void declineInvitation();
    // The report dialog of the inviter; once the person is blocked, the
    // window leaves the invitation.
    void reportInvitation();
    void showCurrentListHistory();
    // Opens, brings forward or closes the list's history next to `from`;
    // the window that has a history sets it.
    using ListHistoryOpener = std::function<void(const QString& listID, QWidget* from)>;
    void setListHistoryOpener(ListHistoryOpener opener) { listHistoryOpener_ = std::move(opener); }
    void toggleShowCompleted();
    bool showCompleted() const;
    void toggleStarOfSelection();
    void doubleClicked(int row);
    // The context menu's ring; the row redraws.
    void setMenuRingID(std::optional<QString> taskID);
    const std::optional<QString>& menuRingID() const { return menuRingID_; }
    // The commands on the selected to-dos and the context menu.
    TaskActions* actions() const { return actions_; }
    void fillContextMenu(kit::RowTable& table, QMenu& menu, int row) override;

    // The table's rows (TaskListTable.cpp).
    int numberOfRows(const kit::RowTable& table) const override;
    int heightOfRow(const kit::RowTable& table, int row) const override;
    QString identifierOfRow(const kit::RowTable& table, int row) const override;
    QWidget* makeRowWidget(kit::RowTable& table, const QString& identifier) override;
    void configureRowWidget(kit::RowTable& table, QWidget* widget, int row) override;
    QString accessibleNameOfRow(const kit::RowTable& table, int row) const override;
    bool shouldSelectRow(const kit::RowTable& table, int row) const override;
    void selectionDidChange(kit::RowTable& table) override;
    void doubleClickedRow(kit::RowTable& table, int row) override;

    // Dragging to-dos out of the table and dropping onto it
    // (TaskListDrag.cpp). A drag's pictures are taken when it starts and
    // kept by to-do id until it ends.
    struct DragPicture {
        QRect frame;
        QPixmap image;
    };
    QMimeData* dragData(kit::RowTable& table, const std::vector<int>& rows) override;
    QPixmap dragPictureOfRow(kit::RowTable& table, int row) override;
    void dragEnded(kit::RowTable& table) override;
    bool mayTakeDrag(const kit::RowTable& table, const QMimeData* data) const override;
    Qt::DropAction validateDrop(kit::RowTable& table, const QMimeData* data, bool fromThisTable,
        kit::DropTarget& target) override;
    bool acceptDrop(kit::RowTable& table, const QMimeData* data, const kit::DropTarget& target) override;
    // Whether what is shown now can be put in order by dragging.
    bool canReorder() const;
    // The open to-do rows from row 0 up to the first row that is none.
    int leadingOpenRows() const;
    // Puts the dragged to-dos together before the open to-do at `row` (in
    // open to-do rows), at the bottom past the last; row -1 (a drop from
    // another window) brings them into this list at its bottom.
    bool moveTasks(const QStringList& ids, int row);
    // The automation mode imitates a drag with it.
    void markDraggingFromList() { draggingFromList_ = true; }
    bool draggingFromList() const { return draggingFromList_; }
    const QHash<QString, DragPicture>& dragPictures() const { return dragPictures_; }
    std::optional<DragPicture> dragPicture(int row) const;
    // The view drawn as it looks shown, even while it is hidden.
    static std::optional<QPixmap> rowSnapshot(QWidget& view);
    // The share of the picture that is drawn (not transparent), sampled on
    // every second pixel of every second line.
    static double drawnFraction(const QImage& image);

    bool handles(const QString& selector) const override;
    bool validate(QAction* item) override;
    void perform(const QString& selector, QAction* sender) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void itemAdded(const QString& text);
    void titleRenamed(const QString& listID, const QString& title, bool unsaved);
    void build();
    void buildHeaderControls();
    void layoutPane();
    void afterLayout();
    bool windowIsKey() const;
    // Sends a command of another piece up the window's chain.
    void sendAction(const QString& selector);
    RowCellColors cellColors();
    void addFieldEdited(const QString& text);
    bool addFieldCommand(kit::FieldCommand command);
    void popUp(QMenu* menu, QWidget* under);
    // Steps of the header (TaskListHeader.cpp).
    void updateFilterStrip();
    QAction* addListMenuItem(QMenu& menu, const QString& title, const QString& selector);
    void fillSortMenu(QMenu& menu);
    void fillGroupMenu(QMenu& menu);
    void replaceFilterPills(const QString& token, const std::vector<QAbstractButton*>& pills);
    // The counts of the list's filter bar: kept while the store did not
    // change, amended by recounting the changed to-dos alone after a store
    // change of to-dos alone, taken back when the list is the one left
    // last, else read from the whole list. False when the list cannot be
    // read.
    bool tallyFilterBar(const QString& listID);
    bool amendFilterTally(const QString& listID);
    // The list left last, kept as its counts and rows were made while the
    // store does not change: going back to it reads nothing again.
    struct KeptList {
        QString listID;
        std::shared_ptr<ItemTally> tally;
        std::shared_ptr<const ShownListTasks> shown;
    };
    // The list tallied until now, when `shownNow` is another.
    std::optional<KeptList> leftList(const QString& shownNow) const;
    void showFilterBar();
    void takeKeptList(KeptList kept);
    // Answers whether the buttons or the people row changed their place.
    bool updatePeopleAndButtons();

    void storeChanged();
    // The rows' part of a reload, after the header.
    void reloadRows();
    // None while the drawn rows stay until a smart list's whole arrives.
    std::optional<std::vector<Row>> newRows();
    // A long plain list (TaskListLongList.cpp): the reader's answer for the
    // list under the filter and the sort in force; none for a list read at
    // once.
    std::optional<std::shared_ptr<const PlainListWhole>> longListWhole(const QString& listID) const;
    // The list's sort, as the reload under way read it for its answer,
    // without its manual order.
    std::optional<ListSort> longListSort(const QString& listID) const;
    // The list's record, read once while a reload runs: its title, its
    // menu, its sharing and the add field each ask. Throws as the store's
    // read does.
    std::optional<ListRecord> shownListRecord(const QString& listID) const;
    // While a long list's whole is read: the rows drawn of it stand, else
    // (or when they are its head alone) the rows of its fresh head show;
    // none while the drawn rows stand or no row shows.
    std::optional<std::vector<Row>> rowsAwaitingWhole(const QString& listID, bool headDrawn);
    // The rows of the list's head through the bar's choice, in the
    // grouping asked for; none where it has none.
    std::optional<std::vector<Row>> headRowsThrough(
        const QString& listID, const std::optional<ListSort>& sort, const FilterHead& filter);
    // The rows of a head read, drawn as a head alone; none without one.
    std::optional<std::vector<Row>> drawnHead(std::optional<std::vector<TaskRecord>> head);
    // The rows of a long list's whole, pointing at the contents made apart
    // with it; none where they are made from its to-dos (sections, few
    // open ones, another day).
    std::optional<std::vector<Row>> rowsOfWhole(const PlainListWhole& whole) const;
    // The rows of a long list's whole, its to-dos kept as they were made
    // apart, through the filter in force, for the store's changes to amend.
    std::vector<Row> rowsTakingWhole(const PlainListWhole& whole);
    // A smart list with a head under the grouping (TaskListSmartRows.cpp):
    // a long one's rows point
    // at the contents its whole was made with apart, below the fresh head
    // made here the same way; else they are made from its to-dos.
    std::vector<Row> smartListRows(SmartList list);
    // One without (Agents, sections that reorder the list): its held whole,
    // a long one's rows pointing at the contents made apart in its sections;
    // while nothing is held its first screenful where one is read, else
    // none.
    std::optional<std::vector<Row>> wholeSmartListRows(SmartList list);
    // The rows of the head made here, when there is one, then those of the
    // whole from `from` on but the head's to-dos; none where a section would
    // be drawn twice.
    std::optional<std::vector<Row>> rowsOverWhole(const std::shared_ptr<const SmartListWhole>& head,
        const std::shared_ptr<const SmartListWhole>& whole, std::size_t from) const;
    // The rows of a head up to its `tasks`-th to-do: in sections by tag a
    // to-do of two tags shows in both.
    static std::vector<Row> upToHeadRows(std::vector<Row> rows, std::int64_t tasks);
    // Which of the whole's contents from `from` on are of the head's to-dos.
    static std::vector<bool> inWholeFrom(const SmartListWhole& head, const SmartListWhole& whole, std::size_t from);
    // Bare rows of the contents that drawn rows were made whole from take
    // those rows, facts and all, but where the change answered may have
    // changed their facts.
    void takeDrawnFacts(std::vector<Row>& rows) const;
    // Whether a drawn row is whole and of the same to-do, section and day
    // as a bare content.
    static bool takesFactsOf(const Row& drawn, const TaskRowContent& bare);
    // The rows of pending completions, and those drawn completing, with
    // their tick state of now.
    void withPendingTicks(std::vector<Row>& rows) const;
    // The rule gap, and the invitation or the empty text in place of rows.
    std::vector<Row> finishedRows(std::vector<Row> rows, std::size_t done);
    // What the selection shows: the list the tally read in this reload,
    // else read afresh; none while a smart list is still being read.
    std::optional<SelectionContents::Shown> shownTasks();
    std::optional<Invitation> readInvitation() const;
    // Rows amended from a store change of to-dos alone (TaskListAmend.cpp).
    std::optional<ShownListTasks::Changes> amendShownList();
    // Whether the rows drawn still stand after a tick of the minute clock.
    bool drawnForThisMinute() const;
    // By agent status, whether the rows drawn are those of the whole taken
    // in for the long list shown, and its statuses still stand at the
    // clock's now.
    bool drawnStatusesStand() const;
    // The store change being answered: the model's last, less a tick of
    // the minute clock that the drawn rows pass over.
    const StoreChange& answeredChange() const;
    // The filter in force on the list: the one chosen, or the one the
    // filter bar fell back to where the list's items no longer offer it;
    // none where the bar counts another list.
    std::optional<ItemFilter> filterInForce(const QString& listID) const;
    // Whether the change reaches the rows as a change of their to-dos alone.
    bool changesShownToDos(const StoreChange& change) const;
    static QSet<QString> changedToDos(const StoreChange& change);
    // The changed to-dos as stored now, read once while a reload runs: the
    // filter bar's counts and the rows both take them. Throws what the
    // read throws.
    std::vector<TaskRecord> changedToDoRecords(const StoreChange& change) const;
    bool redrawInPlace(const ShownListTasks::Changes& changes);
    // Puts each content in the drawn row at its place, redrawing those
    // that differ.
    void redrawRowsInPlace(std::vector<std::pair<std::size_t, TaskRowContent>> redrawn);
    // Whether the drawn rows are a long list's in sections, grouped apart.
    bool groupedApart() const;
    // A long list in sections takes a change that leaves each changed
    // to-do in its place and its sections, its rows near the screen, as a
    // redraw of those rows: nothing is grouped or read again.
    bool redrawInSections(const ShownListTasks::Changes& changes);
    // The drawn rows of a to-do among those on screen and a span around them.
    std::vector<std::size_t> drawnRowsNearScreen(const QString& taskID) const;
    // Each section a to-do alone falls in, as id and title; none where they
    // could not be read.
    using SectionNames = std::vector<std::pair<QString, QString>>;
    std::optional<SectionNames> sectionsOfOne(const TaskRecord& task, const QString& today, const QDateTime& now) const;
    // The same of many to-dos, by id, with one read for all.
    std::optional<QHash<QString, SectionNames>> sectionsOfEach(
        const std::vector<TaskRecord>& tasks, const QString& today, const QDateTime& now) const;
    // A long list in sections takes a change that moves to-dos among the
    // sections drawn (completed, given to another, retagged, due another
    // day) as an edit of the rows: each changed to-do's rows near the
    // screen are taken out and its new ones put in at its place in the
    // list's order (TaskListSectionMoves.cpp).
    bool moveInSections(const ShownListTasks::Changes& changes);
    // By agent status, whether a changed to-do, as drawn or as stored, is
    // an agent's: its section follows the clock and the agent's acts.
    bool sectionsFollowTheClock(const ShownListTasks::Changes& changes) const;
    // Whether the drawn sections can take the change as an edit of their
    // rows. An agent's to-do, by agent status, only while the statuses
    // drawn stand: `turnsAt` then tells the first moment at which a changed
    // one's status turns.
    bool sectionsTake(const ShownListTasks::Changes& changes, std::optional<QDateTime>& turnsAt) const;
    // The statuses drawn turn no later than `turnsAt`, once their rows took
    // a change.
    void noteStatusesTurnAt(const std::optional<QDateTime>& turnsAt);
    // By agent status, the rows whose statuses turned since they were drawn
    // move to their sections now, as a change of those to-dos would move
    // them, so that the statuses drawn stand again. Where they cannot be
    // moved the statuses drawn stay turned, and the whole is read again.
    void moveTurnedStatuses();
    // Whether the table selects the rows of these to-dos and no other, one
    // row each.
    bool tableSelectsOnly(const QSet<QString>& wanted) const;
    bool amendLongList(const ShownListTasks::Changes& changes);
    // After an edit of the drawn rows, the toggle's count and the ticks
    // that draw otherwise now redrawn; answers the rows redrawn.
    std::vector<int> redrawnAfterEdit(
        std::size_t toggleRow, qsizetype doneBefore, qsizetype doneAfter, const ShownListTasks::Changes& changes);
    // Shows an edit made to the drawn rows: the rows taken out (counted
    // before it), put in and redrawn (counted after it); the wanted to-dos
    // among the rows put in are selected.
    void showRowEdit(const std::vector<int>& removed, const std::vector<int>& insertions, const std::vector<int>& changed,
        const QStringList& wanted);
    // Whether the drawn rows are the shown list's to-dos in its order (the
    // open ones, the toggle, the listed done ones), so that a place among
    // them names a row.
    bool drawnInShownOrder() const;
    // The drawn row of a to-do, found by its place where it can be.
    std::optional<std::size_t> drawnRowOf(const QString& taskID, std::optional<qsizetype> place) const;
    // Redraws the tick state of the rows that may have changed it, found by
    // their places (but for the skipped to-dos) or by looking at each row;
    // answers the rows redrawn.
    std::vector<int> redrawTicksByPlace(const TaskIDSet& skipped);
    // Whether every drawn row's tick still draws as ticksDrawn_ says.
    bool ticksStillDrawn(const PendingCompletions& pending, const QDateTime& now) const;
    // Runs an edit of the rows under a fading picture of them as they were.
    void editUnderFade(const std::function<void()>& edit);
    std::vector<int> redrawTicksOfEveryRow();
    // Whether a to-do's row draws its tick as it was drawn, judged without
    // finding the row.
    bool keepsItsTick(const QString& taskID, const PendingCompletions& pending, const QDateTime& now) const;
    void noteCompleting(const TaskRowContent& content);
    void restyleRows();
    // The bottom inset, the scroll position and the model's selection
    // after the rows were drawn.
    void settleAfterRows();
    std::vector<Row> amendedRows(const ShownListTasks::Changes& changes);
    std::optional<std::vector<Row>> rowsInDrawnOrder(const ShownListTasks::Changes& changes);
    std::vector<Row> rowsOf(SelectionContents::Shown shown, const DrawnContents& drawn);
    // The rows of the to-dos under the section; a drawn row of the same
    // day is taken as it is, with the tick state of now.
    std::vector<Row> taskRows(std::vector<TaskRecord> tasks, const DrawnContents& drawn,
        const std::optional<QString>& section = std::nullopt) const;
    // Rows of to-dos alone, their facts left to readFacts.
    std::vector<Row> bareRows(std::vector<TaskRecord> tasks, const std::optional<QString>& section) const;
    // The open to-dos' rows, bare where they are many.
    std::vector<Row> openRows(std::vector<TaskRecord> open, const DrawnContents& drawn) const;
    // The owner's name an agent's section shows in its header.
    std::optional<QString> sectionOwner(const QString& sectionID) const;
    // Reads the facts of the bare rows among the rows from `from` to `to`:
    // of the drawn ones around a row as it is drawn, of every one before
    // the rows are handed out.
    void readFacts(std::vector<Row>& rows, std::size_t from, std::size_t to) const;
    void readFactsAround(int row) const;
    void redrawTickStates();
    void applyRows(const std::vector<Row>& oldRows, const std::vector<Row>& rows);
    void holdStarredRow(std::vector<Row>& rows);
    // Whether the rows are the old ones but for the row `from` moved up to `to`.
    static bool movedUpAlone(const std::vector<Row>& old, const std::vector<Row>& rows, std::size_t from, std::size_t to);
    // Whether a just-starred row may be held where it was drawn.
    bool mayHoldStar() const;
    // Whether the star begun at `start` holds its row: while it draws, from
    // its first reload, which found the row drawn unstarred, on.
    bool holdStar(const QDateTime& start, bool drawnStarred);
    // A long plain list holds the just-starred row where it was drawn, as
    // a redraw of that row: no other row is read or compared.
    bool holdStarInLongList(const ShownListTasks::Changes& changes);
    // Whether the table selects the rows of these to-dos alone, in a list
    // where each to-do has one row.
    bool tableSelectsJust(const QStringList& taskIDs) const;
    // The hold's end: the held row lands in its place, or the rows are read
    // again when some were read since the hold kept them.
    void endStarHold();
    bool landHeldStar();
    // Moves the drawn row `from` up to `to` on the table, as a reload
    // drawing that move would.
    void landMovedRow(qsizetype from, qsizetype to);
    void selectRowsQuietly(const std::vector<int>& rows);
    void setBottomInset(int inset);
    bool repaintNeeded();

    QPointer<AppModel> model_;
    Options options_;
    TaskActions* actions_ = nullptr;
    DeferredWork* deferred_;
    TaskTableView* table_ = nullptr;
    ListTitleField* titleLabel_ = nullptr;
    std::optional<NameEdit> titleEdit_;
    // A rename whose write failed: the list's title field shows the typed
    // name, not the stored one, until a rename of that list is stored or
    // the edit is cancelled.
    struct UnsavedTitle {
        QString listID;
        QString title;
    };
    std::optional<UnsavedTitle> unsavedTitle_;
    QString shownTitle() const;
    FocusField* addField_ = nullptr;
    IconButton* micButton_ = nullptr;
    QWidget* chipBar_ = nullptr;
    bool fieldToChip_ = false;
    AddChoices addChoices_;
    std::vector<AddChoices::Chip> drawnChips_;
    // What the chip bar's buttons were made from; no look makes them again.
    std::vector<AddChipFace> chipBarFaces_;
    bool chipBarMenu_ = false;
    std::optional<Palette> chipBarLook_;
    QPointer<QMenu> openChipMenu_;
    QPointer<QMenu> openListMenu_;
    QPointer<QMenu> openShareMenu_;
    FieldWell* addWell_ = nullptr;
    IconButton* addIcon_ = nullptr;
    GlassButton* shareButton_ = nullptr;
    GlassButton* menuButton_ = nullptr;
    PresenceRow* people_ = nullptr;
    QWidget* filterBar_ = nullptr;
    SidewaysScrollView* filterScroll_ = nullptr;
    int filterHeight_ = 0;
    // Whether the filter bar has pills to show.
    bool filterBarShown_ = false;
    AddLinkCardView* linkCard_ = nullptr;
    int linkCardTop_ = 0;
    int linkCardHeight_ = 0;
    std::optional<QString> linkCardAddress_;
    // The look the link card was last drawn with.
    std::optional<Palette> linkCardLook_;
    int filterTop_ = 0;
    ListBackgroundView* background_ = nullptr;
    // Bare rows are made whole where they are read: the facts are a cache.
    mutable std::optional<std::vector<Row>> drawn_;
    // The drawn rows are those of a selection left behind: the table lays
    // them out until the new rows replace them.
    bool drawnForLeftSelection_ = false;
    bool draggingFromList_ = false;
    QHash<QString, DragPicture> dragPictures_;
    bool applyingSelection_ = false;
    std::optional<Appearance> drawnAppearance_;
    std::optional<bool> drawnDark_;
    std::vector<ListPresence::Person> drawnPresence_;
    std::optional<QString> menuRingID_;
    int titleTop_ = 18;
    std::function<void(bool)> sidebarShown_;
    std::function<void(const QString&)> detailOpener_;
    ListHistoryOpener listHistoryOpener_;
    std::optional<QDateTime> heldStarStart_;
    // The last read a hold kept the starred row's old place for: it differs
    // from the drawn rows only by that row, from `from` up to `to`.
    struct HeldStar {
        QString key;
        qsizetype from = 0;
        qsizetype to = 0;
        quint64 reload = 0;
    };
    std::optional<HeldStar> heldStar_;
    // Counts the reloads, so that a hold's end knows whether rows were read
    // after the held ones.
    quint64 reloads_ = 0;
    QSet<QString> pickedRowKeys_;
    // Set while a reload answers a store change, whose changed records the
    // model tells.
    bool answeringStoreChange_ = false;
    bool passingMinuteTick_ = false;
    // The look the header was last drawn with.
    std::optional<Palette> headerLook_;
    // What the drawn rows of a plain list were made from, for the next
    // store change to amend: a long list's as its whole was made apart,
    // through the filter in force then (shownFilter_).
    std::shared_ptr<ShownListTasks> shownList_;
    ItemFilter shownFilter_ = ItemFilter::all();
    // The day every drawn to-do row was made for.
    std::optional<QString> drawnDay_;
    // The to-dos whose rows are drawn completing.
    QSet<QString> drawnCompleting_;
    // The pending completions every drawn row's tick was last drawn for, when,
    // and until when that drawing holds: the first lapse of one of them.
    struct TicksDrawn {
        PendingCompletions pending;
        QDateTime at;
        std::optional<QDateTime> lapse;
    };
    std::optional<TicksDrawn> ticksDrawn_;
    // When the rows' last fading picture began, on the table's clock.
    std::optional<QDateTime> rowsFadeStarted_;
    // The filter bar's counts and the list they count, for the next store
    // change of to-dos alone to amend: a long list's as its whole counted
    // them apart.
    std::shared_ptr<ItemTally> filterTally_ = std::make_shared<ItemTally>();
    std::optional<QString> talliedList_;
    // A plain list as the tally read it unfiltered, for the rows of the
    // same reload to take instead of reading it again.
    struct ListRead {
        QString listID;
        SelectionContents::Shown shown;
    };
    std::optional<ListRead> listRead_;
    // Whether the tally counts a plain list read whole here, not a long
    // list's counted apart with its whole.
    bool talliedHere_ = false;
    std::optional<KeptList> keptList_;
    // Today and Tomorrow: the first rows at once, the whole read apart.
    SmartListReader* dayListReader_ = nullptr;
    // A long plain list: the first rows at once, the whole read apart.
    PlainListReader* plainListReader_ = nullptr;
    // The drawn rows wait for a long list's whole, and are its head alone.
    bool rowsAwaitWhole_ = false;
    bool drawnHeadOnly_ = false;
    // The filter and grouping the drawn rows were made under.
    ItemFilter drawnFilter_;
    Grouping drawnGrouping_ = Grouping::ungrouped;
    // The list whose counts the filter bar shows while its whole is read
    // again.
    std::optional<QString> staleTallyOf_;
    // The invitation a reload's steps each ask for, read once while it runs
    // and kept for a reload of light or dark alone.
    struct InvitationRead {
        std::optional<Selection> selection;
        std::optional<Invitation> invitation;
    };
    bool reloading_ = false;
    mutable std::optional<InvitationRead> invitationRead_;
    // The long list's answer and the sort it was asked under, read once
    // while a reload runs: the filter bar and the rows both ask.
    struct LongListRead {
        QString listID;
        std::optional<ListSort> sort;
        std::optional<std::shared_ptr<const PlainListWhole>> whole;
    };
    mutable std::optional<LongListRead> longListRead_;
    mutable std::optional<std::pair<QString, std::optional<ListRecord>>> listRecordRead_;
    mutable std::optional<std::vector<TaskRecord>> changedRead_;
    // By agent status, the to-dos of the whole whose rows were taken in,
    // the moment its statuses were read for and the first at which one
    // turns.
    struct DrawnStatuses {
        std::weak_ptr<ShownListTasks> tasks;
        QDateTime groupedAt;
        std::optional<QDateTime> turnsAt;
    };
    std::optional<DrawnStatuses> drawnStatuses_;
};

} // namespace tf::app
