#pragma once

#include <QString>
#include <QStringList>

// What the command bar remembers on this computer, in two files of the
// application home: the keys of the results performed from it
// ("command-bar-recent.json") and the lists the windows showed
// ("command-bar-lists.json"). Each is a JSON array of texts, newest first,
// each once, at most eight; read afresh at every use and never cached. A
// missing or malformed file reads as empty. The files are written off the
// calling thread, and what waits to be written reads back at once; a failed
// write is logged, and the bar works on without its memory.
namespace tf::app::CommandBarMemory {

inline constexpr qsizetype keep = 8;

// Entries in key form: "command:", "list:" or "item:" and the id; an entry
// with none of these prefixes was a bare command id.
QStringList loadRecent();
void saveRecent(const QStringList& keys);

QStringList loadRecentLists();
void saveRecentLists(const QStringList& listIDs);
// The list goes first; the file is written only when that changes it.
void rememberRecentList(const QString& listID);

} // namespace tf::app::CommandBarMemory
