#pragma once

// Test code only: a command bar context over three lists (an inbox stored
// under another title, "Home" and "Work"), items of each kind to select,
// and the rows of results read back as their ids and texts.

#include "core/themes/CommandBar.h"
#include "core/themes/CommandBarSections.h"

#include <QStringList>

#include <ostream>

namespace tf {

inline void PrintTo(const Command& c, std::ostream* os)
{
    *os << (c.id + " | " + c.label + " | " + c.glyph + " | " + c.hint).toStdString();
}

inline void PrintTo(const CommandSearch::Result& r, std::ostream* os)
{
    *os << r.id().toStdString();
}

} // namespace tf

namespace tf::testing {

inline ListRecord commandList(const char* id, const char* title, bool inbox = false)
{
    return ListRecord(QString::fromUtf8(id), 1, QString::fromUtf8(title), QStringLiteral("a"), inbox, std::nullopt,
        std::nullopt);
}

inline std::vector<ListRecord> commandLists()
{
    return {commandList("l-in", "Stuff", true), commandList("l-home", "Home"), commandList("l-work", "Work")};
}

// An item of list l-home; `kind` is the stored kind text, if any.
inline TaskRecord commandItem(const char* title, std::optional<QString> kind = std::nullopt, bool completed = false,
    std::optional<QString> due = std::nullopt, bool starred = false)
{
    TaskRecord t(QStringLiteral("t-1"), 1, QStringLiteral("l-home"), QString::fromUtf8(title), QStringLiteral("a"),
        starred, std::move(due), std::nullopt, std::nullopt, completed, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt);
    t.kindValue = std::move(kind);
    return t;
}

inline CommandBar::Context commandContext(std::optional<TaskRecord> selected = std::nullopt,
    std::optional<QString> here = std::nullopt)
{
    CommandBar::Context c;
    c.selected = std::move(selected);
    c.lists = commandLists();
    c.themes = {QStringLiteral("Classic"), QStringLiteral("Notes")};
    c.here = std::move(here);
    return c;
}

inline QStringList idsOf(const std::vector<Command>& commands)
{
    QStringList ids;
    for (const Command& c : commands)
        ids.push_back(c.id);
    return ids;
}

inline QStringList idsOf(const std::vector<CommandSearch::Result>& results)
{
    QStringList ids;
    for (const CommandSearch::Result& r : results)
        ids.push_back(r.id());
    return ids;
}

// Each section as its title, a colon and its results' ids.
inline QStringList shapeOf(const std::vector<CommandBarSections::Section>& sections)
{
    QStringList out;
    for (const CommandBarSections::Section& s : sections)
        out.push_back(s.title + QStringLiteral(": ") + idsOf(s.results).join(QStringLiteral(", ")));
    return out;
}

} // namespace tf::testing
