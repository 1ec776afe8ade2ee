/*
 * Prints the account's changes as lines of JSON until a stop signal. run picks the profile, builds
 * the filter, starts and syncs the session, then sets up a Watcher whose look compares a snapshot
 * of the store with the mark in a file. Store and file notices aren't printed themselves: they
 * only start a timer, and its timeout calls look again.
 */
#include "cli/WatchCommand.h"

#include "cli/AccountSession.h"
#include "cli/CliError.h"
#include "cli/CliHome.h"
#include "cli/Console.h"
#include "cli/PrivateFile.h"
#include "core/activity/WatchSnapshot.h"
#include "core/net/UserFacingError.h"
#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "platform/process/StopSignals.h"

#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

namespace tf::cli {

namespace {

JSONValue orNull(const std::optional<QString>& text)
{
    return text ? JSONValue(*text) : JSONValue();
}

std::set<QString, IDOrder> idSet(const QStringList& values)
{
    return std::set<QString, IDOrder>(values.begin(), values.end());
}

// Compares the store with the saved mark, prints what passes the filter
// and saves the new mark; the first look of a filter only saves.
class Watcher {
public:
    Watcher(const Store& store, WatchFilter filter, QString markPath)
        : store_(store), filter_(std::move(filter)), markPath_(std::move(markPath))
    {
    }

    // `first`: the look at start, which says on standard error where the
    // watch begins.
    void look(bool first = false)
    {
        const WatchSnapshot now = activity::watchSnapshot(store_);
        if (const std::optional<WatchMark> seen = saved()) {
            if (first)
                Console::err(QStringLiteral("Watching: what changed since the last look comes first."));
            for (const WatchEvent& event : WatchEvent::between(*seen, now)) {
                if (filter_.matches(event))
                    Console::out(WatchCommand::eventJSON(event).serialize() + '\n');
            }
        } else {
            Console::err(QStringLiteral("Watching from now: changes are printed as they come."));
        }
        // Saved after printing, so that no event is marked as seen before it has been written out.
        // Events the filter passed over are covered by the new mark too.
        PrivateFile::write(markPath_, WatchMark(now).toJSON().serialize());
    }

private:
    std::optional<WatchMark> saved() const
    {
        QFile file(markPath_);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // An unreadable mark counts as none: the look that asked for it prints no events and
        // replaces it.
        try {
            return WatchMark::fromJSON(JSONValue::parse(file.readAll()));
        } catch (const TfError& error) {
            Console::err(QStringLiteral("The saved watch mark could not be read (%1): watching from now.").arg(QString::fromUtf8(error.what())));
        }
        return std::nullopt;
    }

    const Store& store_;
    WatchFilter filter_;
    QString markPath_;
};

} // namespace

WatchFilter WatchCommand::filter(const CommandLine& line, const QString& me)
{
    WatchFilter f;
    if (const QStringList lists = line.all(QStringLiteral("--list")); !lists.isEmpty())
        f.listIDs = idSet(lists);
    if (const QStringList kinds = line.all(QStringLiteral("--kind")); !kinds.isEmpty()) {
        // An unset optional means the flag wasn't given, so the set is created before the words go
        // in.
        f.kinds.emplace();
        for (const QString& word : kinds) {
            const std::optional<WatchEvent::Kind> kind = WatchEvent::kindFromRawValue(word);
            if (!kind) {
                QStringList known;
                for (WatchEvent::Kind k : WatchEvent::allKinds())
                    known << WatchEvent::rawValue(k);
                throw UsageError(QStringLiteral("--kind %1 is not one of %2").arg(word, known.join(QStringLiteral(", "))));
            }
            f.kinds->insert(*kind);
        }
    }
    if (const QStringList by = line.all(QStringLiteral("--by")); !by.isEmpty())
        f.byIDs = idSet(by);
    f.notByID = line.value(QStringLiteral("--not-by"));
    if (const QStringList to = line.all(QStringLiteral("--to")); !to.isEmpty())
        f.assigneeIDs = idSet(to);
    // The default applies only when no flag at all was given: with `--list L1` alone, notByID
    // stays unset and the user's own changes aren't excluded.
    if (!f.listIDs && !f.kinds && !f.byIDs && !f.notByID && !f.assigneeIDs)
        f.notByID = me;
    return f;
}

JSONValue WatchCommand::eventJSON(const WatchEvent& event)
{
    // taskID is a plain string whose empty value becomes null, hence its own test; the optional
    // members go through orNull.
    return JSONValue::object({
        {QStringLiteral("kind"), WatchEvent::rawValue(event.kind)},
        {QStringLiteral("task_id"), event.taskID.isEmpty() ? JSONValue() : JSONValue(event.taskID)},
        {QStringLiteral("list_id"), event.listID},
        {QStringLiteral("title"), event.title},
        {QStringLiteral("by_id"), orNull(event.byID)},
        {QStringLiteral("assignee_id"), orNull(event.assigneeID)},
        {QStringLiteral("comment_id"), orNull(event.commentID)},
        {QStringLiteral("text"), orNull(event.text)},
        {QStringLiteral("invitation_id"), orNull(event.invitationID)},
        {QStringLiteral("is_folder"), event.isFolder},
    });
}

int WatchCommand::run(const CommandLine& line)
{
    const QUrl server = CliHome::server(line.value(QStringLiteral("--server")));
    const std::optional<Profile> profile = Profile::pick(CliHome::path(), server, line.value(QStringLiteral("--agent")));
    if (!profile)
        throw CliError(QStringLiteral("Not signed in on %1: run tf login").arg(server.toString()));
    const WatchFilter filter = WatchCommand::filter(line, profile->userID);
    AccountSession session(*profile);
    StopSignals stops;
    blockOn(session.start());
    // The failure is handed back, not thrown, because a failed sync isn't fatal: the local copy
    // can still be watched. Being signed out is fatal, so it is tested first, and the session is
    // stopped before the error is thrown.
    const std::exception_ptr failure = blockOn(session.freshen()).failure;
    if (session.signedOut()) {
        blockOn(session.stop());
        throw CliError(QStringLiteral("Not signed in on %1: run tf login").arg(server.toString()));
    }
    if (failure)
        Console::err(QStringLiteral("Could not sync (%1): watching the local copy.").arg(UserFacingError::words(failure)));

    // The filter's key is part of the file name, so watches with different keys each advance their
    // own mark.
    Watcher watcher(session.store(), filter, profile->path(QStringLiteral("watch-") + filter.key() + QStringLiteral(".json")));

    // Looks again once a burst of changes has settled: the engine's writes
    // when this process syncs, the other process's writes otherwise. Heard
    // before the first look, so that no change after it goes unseen.
    QTimer settle;
    // Starting a running QTimer restarts it, so a burst gives one look 50 ms after its last
    // change: notices at 0, 30 and 60 ms lead to a look at about 110 ms.
    settle.setSingleShot(true);
    settle.setInterval(50);
    QObject::connect(&settle, &QTimer::timeout, [&watcher] { watcher.look(); });
    // The subscription and the file watcher are declared after the timer, so they are destroyed
    // before the timer they start.
    Subscription changes;
    QFileSystemWatcher others;
    if (session.ownsEngine()) {
        changes = session.store().onChange([&settle](const StoreChange&) { settle.start(); });
    } else {
        // The other process's writes reach the database files (the
        // write-ahead log first): each change to them is a reason to look.
        const QStringList files = {profile->storePath() + QStringLiteral("-wal"), profile->storePath()};
        for (const QString& file : files) {
            if (QFile::exists(file))
                others.addPath(file);
        }
        // `files` is captured by value because this block ends before the loop runs. Qt drops a
        // file from the watch once it is removed or renamed, so each notice adds back whatever
        // exists and isn't watched; a write-ahead log missing at the start is picked up the same
        // way when the database file next changes.
        QObject::connect(&others, &QFileSystemWatcher::fileChanged, [&settle, &others, files] {
            settle.start();
            for (const QString& file : files) {
                if (!others.files().contains(file) && QFile::exists(file))
                    others.addPath(file);
            }
        });
    }
    watcher.look(true);
    QEventLoop loop;
    QObject::connect(&stops, &StopSignals::stopRequested, &loop, &QEventLoop::quit);
    loop.exec();
    changes.cancel();
    // A running timer means a change came in that no look has covered yet. This must come before
    // session.stop(), as look reads the session's store.
    if (settle.isActive())
        watcher.look();
    blockOn(session.stop());
    return 0;
}

} // namespace tf::cli
