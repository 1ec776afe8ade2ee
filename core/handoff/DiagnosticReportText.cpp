/*
 * Turns Facts into the plain text of the report, using nothing but the facts it is given. text
 * starts a list of lines with the heading, lets one helper after the other append its section with
 * a blank line in between, and joins the list at the end. A fact without a value mostly keeps its
 * line and says so, which keeps reports easy to compare.
 */
#include "core/handoff/DiagnosticReport.h"

#include <QStringList>

namespace tf::DiagnosticReport {

namespace {

// The newest problems a report shows.
constexpr std::size_t shownProblems = 50;

// Empty text counts as missing, so no label is left with nothing after it.
QString orUnknown(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("unknown");
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Version and build are added independently of each other: a build alone gives "App: Tallyforge
// (412)".
void addProgram(QStringList& lines, const Facts& f)
{
    QString app = QStringLiteral("App: ") + f.appName;
    if (f.version)
        app += QLatin1Char(' ') + *f.version;
    if (f.build)
        app += QStringLiteral(" (") + *f.build + QLatin1Char(')');
    lines << app;
    QString platform = QStringLiteral("Platform: ") + f.platform;
    if (f.osVersion)
        platform += QLatin1Char(' ') + *f.osVersion;
    lines << platform;
    lines << QStringLiteral("Device: ") + orUnknown(f.deviceModel);
    lines << QStringLiteral("Locale: ") + orUnknown(f.locale);
    lines << QStringLiteral("Time zone: ") + orUnknown(f.timeZone);
}

void addAccount(QStringList& lines, const Facts& f)
{
    lines << QStringLiteral("Server: ") + orUnknown(f.serverHost);
    lines << QStringLiteral("Signed in: ") + yesNo(f.signedIn);
    // Signed out, the line is left out altogether. Signed in, a missing kind or id reads "unknown"
    // by itself.
    if (f.signedIn)
        lines << QStringLiteral("Account: ") + orUnknown(f.accountKind) + QStringLiteral(", id ") + orUnknown(f.accountID);
}

void addSync(QStringList& lines, const Facts& f)
{
    lines << QStringLiteral("Sync: ") + orUnknown(f.syncStatus);
    // Three outcomes: without a value the state is not known, which is not the same as "no".
    lines << QStringLiteral("Connected: ") + (f.connected ? yesNo(*f.connected) : QStringLiteral("unknown"));
    lines << QStringLiteral("Last synced: ") + (f.lastSynced ? time(*f.lastSynced) : QStringLiteral("not yet"));
    lines << QStringLiteral("Writes waiting to send: ")
                 + (f.writesWaiting ? QString::number(*f.writesWaiting) : QStringLiteral("unknown"));
    // Not orUnknown, because a missing error means there was none. An empty error text prints as
    // it is, with nothing after the label.
    lines << QStringLiteral("Last sync error: ") + f.lastSyncError.value_or(QStringLiteral("none"));
}

void addCounts(QStringList& lines, const Facts& f)
{
    // The counts come all together or not at all, so one line stands in for the whole block.
    if (!f.counts) {
        lines << QStringLiteral("Counts: unknown");
        return;
    }
    const Counts& c = *f.counts;
    lines << QStringLiteral("Lists: ") + QString::number(c.lists);
    lines << QStringLiteral("Folders: ") + QString::number(c.folders);
    lines << QStringLiteral("To-dos: ") + QString::number(c.openTodos) + QStringLiteral(" open, ")
                 + QString::number(c.completedTodos) + QStringLiteral(" completed");
    lines << QStringLiteral("Subtasks: ") + QString::number(c.subtasks);
    lines << QStringLiteral("Comments: ") + QString::number(c.comments);
    lines << QStringLiteral("Files: ") + QString::number(c.files);
}

void addLook(QStringList& lines, const Facts& f)
{
    lines << QStringLiteral("Theme: ") + orUnknown(f.theme);
    lines << QStringLiteral("Appearance: ") + orUnknown(f.appearance);
    lines << QStringLiteral("Window: ") + (f.window ? f.window->text() : QStringLiteral("unknown"));
    lines << QStringLiteral("Screen: ") + (f.screen ? f.screen->text() : QStringLiteral("unknown"));
}

// Relies on the problems being in order from oldest to newest; nothing is sorted here.
void addProblems(QStringList& lines, const Facts& f)
{
    // The size is compared first because the subtraction is unsigned: 60 problems give a start of
    // 10, but 3 minus 50 would wrap to a huge index.
    const std::size_t first = f.problems.size() > shownProblems ? f.problems.size() - shownProblems : 0;
    const std::size_t shown = f.problems.size() - first;
    if (shown == 0) {
        lines << QStringLiteral("Recent problems: none");
        return;
    }
    lines << QStringLiteral("Recent problems (") + QString::number(shown) + QStringLiteral(", oldest first):");
    for (std::size_t i = first; i < f.problems.size(); ++i) {
        const Problem& p = f.problems[i];
        lines << time(p.at) + QLatin1Char(' ') + p.kind + QStringLiteral(": ") + p.message;
    }
}

} // namespace

QString text(const Facts& facts)
{
    // The empty string at the end becomes the blank line under the heading.
    QStringList lines{QStringLiteral("Tallyforge diagnostic report"), QStringLiteral("Generated: ") + time(facts.generatedAt),
                      QString()};
    addProgram(lines, facts);
    lines << QString();
    addAccount(lines, facts);
    lines << QString();
    addSync(lines, facts);
    lines << QString();
    addCounts(lines, facts);
    lines << QString();
    addLook(lines, facts);
    lines << QString();
    addProblems(lines, facts);
    // join puts breaks only between lines, so the last line needs its own.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace tf::DiagnosticReport
