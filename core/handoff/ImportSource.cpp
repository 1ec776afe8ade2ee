/*
 * Holds the fixed table of apps whose exports can be imported, with label and file extensions, and
 * the text that explains what an import brings along.
 */
#include "core/handoff/ImportSource.h"

namespace tf::handoff {

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Extensions repeat across rows (csv and json twice), so a file's extension alone does not
// identify its source.
const std::vector<ImportSource>& ImportSource::all()
{
    static const std::vector<ImportSource> sources{
        {QStringLiteral("tallyforge"), QStringLiteral("Tallyforge backup (.tfbackup)"),
         {QStringLiteral("tfbackup"), QStringLiteral("zip")}, false},
        {QStringLiteral("vellumtask"), QStringLiteral("Vellumtask backup (JSON)"), {QStringLiteral("json")}, false},
        {QStringLiteral("todoist"), QStringLiteral("Todoist (CSV, one per project)"), {QStringLiteral("csv")}, true},
        {QStringLiteral("ticktick"), QStringLiteral("TickTick backup (CSV)"), {QStringLiteral("csv")}, false},
        {QStringLiteral("things"), QStringLiteral("Things (JSON)"), {QStringLiteral("json")}, false},
    };
    return sources;
}

QString ImportSource::explanation()
{
    return QStringLiteral("Notes (on the to-do's page), subtasks, dates, repeats and upcoming reminders come along "
                          "where the app exports them. Importing twice makes two copies.");
}

} // namespace tf::handoff
