/*
 * Rebuilds what the command bar shows from the model, the stored recents and the search hits.
 * refresh() takes a context, turns it and the query into sections, and flattens these into rows_,
 * which holds headers and results, and shown_, which holds results only. chosen_ is an index into
 * shown_, not a table row, and rowOfResult() translates between them. Search hits can come later:
 * hitsArrived() then refreshes and carries out the Return press or chosen result that was waiting
 * for them.
 */
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "app/shell/CommandBarMemory.h"
#include "app/shell/Palette.h"
#include "app/shell/Selection.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "app/window/commandbar/CommandHitsReader.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "core/themes/RawText.h"
#include "core/themes/Theme.h"
#include "kit/actions/Responder.h"
#include "kit/actions/SplitController.h"
#include "kit/tables/RowTable.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace tf::app {
namespace {

using ListPairs = std::vector<std::pair<QString, QString>>;

// Pairs each list's id with the title to show. The inbox gets a translated name in place of its
// stored title.
ListPairs listPairs(const std::vector<ListRecord>& lists)
{
    ListPairs pairs;
    pairs.reserve(lists.size());
    for (const ListRecord& list : lists) {
        pairs.emplace_back(list.id, list.isInbox ? CommandBarPanel::tr("Inbox") : list.title);
    }
    return pairs;
}

std::vector<ListRecord> readLists(const Store& store)
{
    return present::orNeutral([&] { return store.lists(); }, std::vector<ListRecord>());
}

// Linking to another item goes through the detail pane's plus menu.
bool detailLinks(const MainWindowController* controller)
{
    // The cast crosses from the widget to its Responder side, so a pane without one gives null, as
    // does a missing pane.
    auto* pane = controller ? dynamic_cast<kit::Responder*>(static_cast<QWidget*>(controller->detail())) : nullptr;
    return pane && pane->handles(QStringLiteral("showPlusMenu:"));
}

} // namespace

std::vector<Command> CommandBarPanel::commands(const CommandBar::Context& context)
{
    std::vector<Command> all = CommandBar::commands(context);
    // Dropped here rather than in sections(), so each caller of commands() gets the list without
    // it.
    std::erase_if(all, [](const Command& c) { return c.id == QStringLiteral("indent"); });
    return all;
}

CommandBar::Context CommandBarPanel::makeContext() const
{
    CommandBar::Context context;
    if (!controller_) {
        return context;
    }
    AppModel& model = controller_->model();
    const Store& store = model.store();
    // One selected item fills context.selected; with none or several it keeps its default.
    if (model.selectedTaskIDs().size() == 1) {
        const QString id = model.selectedTaskIDs().first();
        context.selected = present::orNeutral([&] { return store.fetch<TaskRecord>(id); }, std::optional<TaskRecord>());
    }
    context.here = selectionKey(model.selection());
    context.lists = readLists(store);
    // Only the text "false" counts as off. Any other value, or a read that falls back, means on.
    context.soundOn = present::orNeutral([&] { return store.setting(QStringLiteral("sounds")); }, QString())
        != QStringLiteral("false");
    const kit::SplitController& split = controller_->split();
    // The count is tested first, so pane 0 is asked about only when there is one.
    context.sidebarHidden = split.count() > 0 && split.isCollapsed(0);
    context.clipboardURL = clipboardURL();
    context.recentLists = CommandBarMemory::loadRecentLists();
    const Palette& palette = model.palette();
    context.appearance = rawValue(palette.appearance.mode);
    context.font = palette.appearance.fontChoice;
    for (const Theme& theme : Theme::all()) {
        context.themes.push_back(theme.name);
    }
    return context;
}

// Inside a drill the answer is one section with the drill's own matches, and neither hits nor
// recents take part. Otherwise commands, lists and hits are searched together and the recents are
// worked out beside them.
std::vector<CommandBarSections::Section> CommandBarPanel::sections(const CommandBar::Context& context,
    const QString& query)
{
    const ListPairs lists = listPairs(context.lists);
    std::vector<Command> all = commands(context);
    // Offered only where choosing it does something.
    if (!detailLinks(controller_)) {
        // Both the search and the recents below are given this shortened list.
        std::erase_if(all, [](const Command& c) { return c.id == QStringLiteral("link"); });
    }
    if (drill_) {
        std::vector<CommandSearch::Result> results;
        for (const Command& c : CommandBar::matches(query, CommandBar::drill(*drill_, context), drillLimit)) {
            results.push_back(CommandSearch::Result::command(c));
        }
        // No section at all rather than a title with nothing under it; refresh() then has no rows
        // and shows the empty label.
        if (results.empty()) {
            return {};
        }
        // With "Milk" waiting in adding_, the title reads: Add “Milk” to.
        const QString title = *drill_ == QStringLiteral("add-to")
            ? tr("Add “") + adding_.value_or(QString()) + tr("” to ")
            : CommandBar::drillTitle(*drill_);
        return {{title, std::move(results)}};
    }
    // The hits held until those of these words arrive.
    std::vector<CommandSearch::Hit> hits;
    if (CommandSearch::searchWords(query)) {
        // Asking comes first, then what is held now is shown, so the bar need not wait;
        // hitsArrived() redraws it later. A query without search words asks for nothing and shows
        // no hits.
        hitsReader_->want(query);
        hits = hitsReader_->hits();
    }
    const std::vector<CommandSearch::Result> results
        = CommandSearch::results(query, all, CommandBar::defaults(context), lists, hits);
    const std::vector<CommandSearch::Result> recent = CommandBarSections::recent(CommandBarMemory::loadRecent(), all,
        context.lists, [&](const QString& taskID) { return recentItem(taskID, lists); });
    return CommandBarSections::sections(query, results, recent, context);
}

// Needs controller_ to be set, which refresh() checks before it calls sections(). A task that
// can't be read gives nullopt, while one whose list isn't among lists is kept with an empty list
// title.
std::optional<CommandSearch::Result> CommandBarPanel::recentItem(const QString& taskID,
    const std::vector<std::pair<QString, QString>>& lists) const
{
    const std::optional<TaskRecord> task = present::orNeutral(
        [&] { return controller_->model().store().fetch<TaskRecord>(taskID); }, std::optional<TaskRecord>());
    if (!task) {
        return std::nullopt;
    }
    const auto list = std::find_if(lists.begin(), lists.end(), [&](const auto& pair) { return pair.first == task->listID; });
    return CommandSearch::Result::item(
        {task->id, task->title, list == lists.end() ? QString() : list->second, QStringLiteral("task"), QString()});
}

// Can be called at any time to redraw from the present state. It keeps the chosen index where it
// can, so callers that want the first result set chosen_ to 0 beforehand.
void CommandBarPanel::refresh()
{
    if (!controller_) {
        return;
    }
    applyLook(controller_->model().palette());
    drawnContext_ = makeContext();
    const std::vector<CommandBarSections::Section> found = sections(*drawnContext_, field_->text());
    field_->setPlaceholderText(placeholder());
    shown_.clear();
    rows_.clear();
    for (const CommandBarSections::Section& section : found) {
        if (!section.title.isEmpty()) {
            rows_.push_back(Header{section.title});
        }
        for (const CommandSearch::Result& result : section.results) {
            // The index is taken before the push, so it is that of the result added next. Two
            // titled sections with 2 and 1 results give the rows header, 0, 1, header, 2, and
            // result 2 then sits in row 4.
            rows_.push_back(ResultRow{static_cast<int>(shown_.size())});
            shown_.push_back(result);
        }
    }
    shownTasks_.clear();
    for (const CommandSearch::Result& result : shown_) {
        if (const CommandSearch::Hit* hit = result.asItem()) {
            const Store& store = controller_->model().store();
            // An item that can't be read still gets an entry, an empty one.
            shownTasks_[hit->taskID]
                = present::orNeutral([&] { return store.fetch<TaskRecord>(hit->taskID); }, std::optional<TaskRecord>());
        }
    }
    // Comes after rows_ and shown_ are complete, because the table's callbacks index into both.
    table_->reloadData();
    empty_->setVisible(shown_.empty());
    const int old = chosen_;
    // Choice 5 of a list that shrank to 3 results becomes 2. With no results the inner max turns
    // -1 into 0, so chosen_ never goes negative here.
    chosen_ = std::min(chosen_, std::max(static_cast<int>(shown_.size()) - 1, 0));
    moveChoice(old);
    if (const int row = rowOfResult(chosen_); row >= 0 && !table_->isRowSelected(row)) {
        table_->selectRows({row}, false);
    }
    resizeBar();
}

// The row heights added up, at most tallestTable, with a fixed height when there are no rows. The
// two heights must agree with those heightOfRow() gives the table.
int CommandBarPanel::rowsHeight() const
{
    if (rows_.empty()) {
        return emptyTableHeight;
    }
    int sum = 0;
    for (const Row& row : rows_) {
        sum += std::holds_alternative<Header>(row) ? headerHeight : resultHeight;
    }
    return std::min(sum, tallestTable);
}

// Headers push the results down, so the row has to be looked up. Gives -1 when the index isn't
// shown.
int CommandBarPanel::rowOfResult(int index) const
{
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (const auto* result = std::get_if<ResultRow>(&rows_[r]); result && result->index == index) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

// Makes the table follow chosen_, which the caller has already set. The earlier choice comes in as
// from, to tell whether anything changed and to repaint the row that lost the band.
void CommandBarPanel::moveChoice(int from)
{
    const int row = rowOfResult(chosen_);
    if (row < 0) {
        return;
    }
    if (chosen_ == from && table_->isRowSelected(row) && table_->selectedRows().size() == 1) {
        return;
    }
    // If this comes back through selectionDidChange(), the index found there equals chosen_ and
    // the round ends.
    table_->selectRows({row}, false);
    if (row > 0 && std::holds_alternative<Header>(rows_[row - 1])) {
        // The header first and the row second, so that the chosen row is the one sure to be in
        // view when the table is too low for both.
        table_->scrollToRow(row - 1);
    }
    table_->scrollToRow(row);
    for (const int redrawn : {rowOfResult(from), row}) {
        if (QWidget* widget = redrawn >= 0 ? table_->widgetForRow(redrawn) : nullptr) {
            widget->update();
        }
    }
}

void CommandBarPanel::scrollToFirstHeader()
{
    const int row = rowOfResult(0);
    if (row >= 0) {
        // Under a header, result 0 is in row 1 and this scrolls to row 0; without a header, max
        // keeps the target at 0.
        table_->scrollToRow(std::max(row - 1, 0));
    }
}

void CommandBarPanel::hitsArrived()
{
    refresh();
    // The refresh has to come first, so that the waiting action works on the new results. Each
    // exchange empties its pending value before acting, so the action can set it again if it has
    // to wait once more.
    if (const std::optional<Qt::KeyboardModifiers> pending = std::exchange(returnPending_, std::nullopt)) {
        pressReturn(*pending);
    } else if (const std::optional<int> index = std::exchange(resultPending_, std::nullopt)) {
        performAfterHits(*index);
    }
}

void CommandBarPanel::performAfterHits(int index)
{
    // A drill uses no hits and acts at once. Otherwise, if the hits held don't answer the words
    // now in the field, the index is kept and hitsArrived() calls back here.
    if (!drill_ && !hitsReader_->answers(field_->text())) {
        resultPending_ = index;
        hitsReader_->want(field_->text());
        return;
    }
    performResult(index);
}

void CommandBarPanel::queryChanged()
{
    const int old = chosen_;
    // Set before refresh(), which would otherwise keep the earlier index for the new results.
    chosen_ = 0;
    moveChoice(old);
    refresh();
    scrollToFirstHeader();
}

void CommandBarPanel::setDrill(const std::optional<QString>& drill, const std::optional<QString>& adding)
{
    drill_ = drill;
    // Text to add lives only as long as a drill, so leaving the drill forgets it. Both members are
    // set before the field is cleared, so whatever reacts to the text change already sees them.
    adding_ = drill ? adding : std::nullopt;
    field_->clear();
    const int old = chosen_;
    chosen_ = 0;
    moveChoice(old);
    // Called here as well because clearing an already empty field sends no text change.
    refresh();
    scrollToFirstHeader();
}

QString CommandBarPanel::placeholder() const
{
    // The table is built once and holds untranslated texts that QT_TR_NOOP marks for translation;
    // tr() runs at each call.
    static const std::vector<std::pair<QString, const char*>> texts{
        {QStringLiteral("move"), QT_TR_NOOP("Move to…")},
        {QStringLiteral("due"), QT_TR_NOOP("Due…")},
        {QStringLiteral("theme"), QT_TR_NOOP("Theme…")},
        {QStringLiteral("appearance"), QT_TR_NOOP("Appearance…")},
        {QStringLiteral("font"), QT_TR_NOOP("Font…")},
        {QStringLiteral("add-to"), QT_TR_NOOP("Add to…")},
    };
    for (const auto& [drill, text] : texts) {
        // An unset drill_ equals none of the names, so it falls through to the general text, as
        // does a drill missing from the table.
        if (drill_ == drill) {
            return tr(text);
        }
    }
    return tr("Search or type a command…");
}

} // namespace tf::app
