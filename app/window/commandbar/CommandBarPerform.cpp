/*
 * Carries out the result chosen in the command bar. A drill command keeps the bar open and refills
 * it with a narrower list; other results close it first and then act on the model or the window
 * controller. While a list is being picked for a typed item, its text waits in adding_, which
 * perform() copies before closing. Opened lists, opened items and ordinary commands are stored as
 * recent results; searches and additions are not.
 */
#include "app/shell/AppModel.h"
#include "app/shell/CommandBarMemory.h"
#include "app/shell/ProgramSounds.h"
#include "app/shell/Selection.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/StoreAppearance.h"
#include "kit/desktop/Sounds.h"

namespace tf::app {
namespace {

const QString drillPrefix = QStringLiteral("drill:");
const QString addToPrefix = QStringLiteral("addto:");

} // namespace

void CommandBarPanel::performResult(int index)
{
    if (index >= 0 && index < static_cast<int>(shown_.size())) {
        perform(shown_[static_cast<std::size_t>(index)]);
    }
}

void CommandBarPanel::addToList(int index)
{
    if (index < 0 || index >= static_cast<int>(shown_.size())) {
        return;
    }
    // Only an Add result starts this drill. Its text is copied into a temporary optional, so it
    // survives the clearing of shown_ when setDrill() refreshes.
    if (const auto* typed = std::get_if<CommandSearch::Result::Add>(&shown_[static_cast<std::size_t>(index)].value)) {
        setDrill(QStringLiteral("add-to"), typed->text);
    }
}

// The bar closes before the result's effect runs, so that what the effect
// opens (a question, a popover, a rename field) gets the keyboard.
void CommandBarPanel::perform(const CommandSearch::Result& chosenResult)
{
    // A copy, because chosenResult can refer into shown_, which a refresh clears and refills.
    const CommandSearch::Result result = chosenResult;
    // "drill:move" has its first 6 characters cut off and opens the drill "move". This comes
    // before close(), since a drill goes on in the open bar.
    if (const Command* command = result.asCommand(); command && command->id.startsWith(drillPrefix)) {
        setDrill(command->id.mid(drillPrefix.size()), std::nullopt);
        return;
    }
    const std::optional<QString> kept = adding_;
    // Turns null if the controller is destroyed while the bar closes.
    QPointer<MainWindowController> controller = controller_;
    close();
    if (!controller) {
        return;
    }
    AppModel& model = controller->model();
    if (const auto* list = result.asList()) {
        remember(result);
        model.setSelection(Selection::list(list->id));
    } else if (const auto* item = result.asItem()) {
        const std::optional<TaskRecord> task = present::orNeutral(
            [&] { return model.store().fetch<TaskRecord>(item->taskID); }, std::optional<TaskRecord>());
        // The list comes from the record just read, not from the hit, so an item moved since the
        // search opens in its present list. Without a record neither the selection nor the recents
        // change.
        if (task) {
            remember(result);
            model.setSelection(Selection::list(task->listID));
            model.setSelectedTaskIDs({task->id});
        }
    } else if (const auto* all = std::get_if<CommandSearch::Result::ShowAll>(&result.value)) {
        model.setSelection(Selection::search(all->text));
    } else if (const auto* typed = std::get_if<CommandSearch::Result::Add>(&result.value)) {
        add(typed->text, std::nullopt, model);
    } else if (const Command* command = result.asCommand()) {
        if (command->id.startsWith(addToPrefix)) {
            // With no kept text this passes an empty string, which add() drops.
            add(kept.value_or(QString()), command->id.mid(addToPrefix.size()), model);
        } else {
            remember(result);
            controller->performCommand(command->id);
        }
    }
}

void CommandBarPanel::remember(const CommandSearch::Result& result)
{
    CommandBarMemory::saveRecent(
        CommandBarSections::remember(result.id(), CommandBarMemory::loadRecent(), CommandBarMemory::keep));
}

// Only spaces and tabs are trimmed: a typed line break stays the item's.
void CommandBarPanel::add(const QString& text, const std::optional<QString>& listID, AppModel& model)
{
    // "  Buy milk" followed by a space and a tab has 12 characters: start stops at 2, end at 10,
    // and the 8 between them remain. For blanks alone start meets end, and the empty result is
    // turned away before any sound.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t'))) {
        ++start;
    }
    while (end > start && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t'))) {
        --end;
    }
    const QString trimmed = text.mid(start, end - start);
    if (trimmed.isEmpty()) {
        return;
    }
    const Store& sessionStore = model.primary() ? model.primary()->store() : model.store();
    const Appearance look
        = present::orNeutral([&] { return themes::appearance(sessionStore); }, Appearance::defaultAppearance());
    if (kit::Sounds* sounds = programSounds(); sounds && look.soundOn) {
        sounds->play(kit::Sounds::Named::pop);
    }
    const std::optional<QString> target = model.targetListID();
    // Only a chosen list other than the current target needs the engine directly. With no list
    // given, or the target itself chosen, the model's own addItem() does the work.
    if (listID && target != listID) {
        // Text, list and time are captured by value, so the job depends neither on this call's
        // locals nor on when it runs.
        model.perform([trimmed, list = *listID, now = model.clock().now()](SyncEngine& engine) -> QCoro::Task<void> {
            engine.items().addItem(trimmed, list, now, QuickAdd::Dates::read(), false, std::nullopt);
            co_return;
        });
        return;
    }
    model.addItem(trimmed, QuickAdd::Dates::read(), false, std::nullopt);
}

} // namespace tf::app
