/*
 * Picks the rows shown before anything is typed: a short fixed choice of commands, then lists
 * recently chosen in the bar. The choice is made as ids, which are looked up in the catalogue
 * built for the same context, so an id the catalogue lacks drops out without an error. A selected
 * item shifts the choice towards acting on that item and leaves less room for places and lists.
 * CommandSearch::results takes such rows as its defaults and returns them unchanged for blank
 * text.
 */
#include "core/themes/CommandBar.h"

#include <QHash>
#include <QSet>

namespace tf {
namespace {

QStringList chosenIDs(const CommandBar::Context& context, const std::vector<Command>& catalogue)
{
    QStringList ids;
    if (context.selected) {
        ids = {QStringLiteral("complete"), QStringLiteral("star"), QStringLiteral("drill:due"),
            QStringLiteral("drill:move"), QStringLiteral("delete"), QStringLiteral("new-todo"),
            QStringLiteral("new-page")};
    } else {
        // The add-link row's id says whether the clipboard holds an address.
        QString addLink = QStringLiteral("add-link");
        for (const Command& command : catalogue)
            if (command.id == u"add-link-clipboard")
                addLink = command.id;
        ids = {QStringLiteral("new-todo"), QStringLiteral("new-page"), addLink, QStringLiteral("add-file"),
            QStringLiteral("new-list")};
    }
    // The place already shown is passed over. With today shown and nothing selected, the rows are
    // inbox, starred and assigned.
    const std::optional<QString> here = CommandBar::currentGoID(context);
    const qsizetype goCount = context.selected ? 2 : 3;
    const std::vector<Command>& go = CommandBar::goTable();
    qsizetype taken = 0;
    // Reads the first four rows of the go table without a size check, so the table must keep at
    // least four. One of them at most is the place shown, which still leaves the three needed.
    for (std::size_t i = 0; i < 4 && taken < goCount; ++i) {
        if (go[i].id == here)
            continue;
        ids.push_back(go[i].id);
        ++taken;
    }
    return ids;
}

} // namespace

std::vector<CommandSearch::Result> CommandBar::defaults(const Context& context)
{
    const std::vector<Command> catalogue = commands(context);
    // The pointers lead into the catalogue, which must stay alive and unchanged while they are
    // used. When two themes share a name and so an id, the first row wins.
    QHash<QString, const Command*> byID;
    for (const Command& command : catalogue)
        if (!byID.contains(command.id))
            byID.insert(command.id, &command);

    std::vector<CommandSearch::Result> out;
    // A missing id gives null and is skipped, as "complete" does for a page, which has no such
    // command.
    for (const QString& id : chosenIDs(context, catalogue))
        if (const Command* command = byID.value(id))
            out.push_back(CommandSearch::Result::command(*command));

    // Stays empty for a smart list or no place, and then no list is left out as the current one.
    std::optional<QString> current;
    if (context.here && context.here->startsWith(QLatin1String("list:")))
        current = context.here->mid(5);
    const qsizetype listCount = context.selected ? 1 : 2;
    QSet<QString> taken;
    // An id that names no list, or names the inbox or the list shown, uses up no place, so an
    // older entry can fill it.
    for (const QString& id : context.recentLists) {
        if (taken.size() == listCount)
            break;
        if (taken.contains(id))
            continue;
        for (const ListRecord& list : context.lists) {
            if (list.id == id && !list.isInbox && list.id != current) {
                out.push_back(CommandSearch::Result::list(list.id, list.title));
                taken.insert(id);
                break;
            }
        }
    }
    return out;
}

} // namespace tf
