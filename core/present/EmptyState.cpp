/*
 * Chooses the sentence shown where a list has no to-dos, translated at each call. Smart lists go
 * through a switch, and the flag overload answers only for the inbox.
 */
#include "core/present/EmptyState.h"

#include <QCoreApplication>

namespace tf::EmptyState {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("EmptyState", text);
}

} // namespace

QString inbox()
{
    return tr("To-dos without a list land here. Type one in the box to add it.");
}

QString text(SmartList list)
{
    // Without a default label, a compiler that checks enum switches can point out a list added
    // later.
    switch (list) {
    case SmartList::Assigned:
        return tr("To-dos someone assigns to you show up here, from all your lists.");
    case SmartList::Starred:
        return tr("Starred to-dos from all your lists show up here. Star one to add it.");
    case SmartList::Today:
        return tr("To-dos due today show up here, from all your lists. Add one here and it's due today.");
    case SmartList::Tomorrow:
        return tr("To-dos due tomorrow show up here. Add one here and it's due tomorrow.");
    case SmartList::Agents:
        return tr("To-dos assigned to agents show up here, by what they're doing. Assign one to an agent to add it.");
    case SmartList::All:
        return tr("Every open to-do from all your lists shows up here.");
    case SmartList::Completed:
        // Completed shares the closing return, which also gives a value outside the enum a text.
        break;
    }
    return tr("To-dos you complete show up here.");
}

std::optional<QString> text(bool isInbox)
{
    // Nothing is returned for other lists, so the caller must handle the empty case.
    if (!isInbox)
        return std::nullopt;
    return inbox();
}

} // namespace tf::EmptyState
