#include "app/tasks/commands/TaskActions.h"

#include "app/capture/AddToInbox.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/media/LinkPreviews.h"
#include "core/media/PagePreviewSource.h"
#include "core/model/records/RecordTypes.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace tf::testing {
namespace {

// Content from other programs dropped on Ann's to-do list pane, against the
// stand-in server on 127.0.0.1 in development mode; dropped links are
// described from pages served on the loopback.
class TaskDropServer : public ServerWindowsFixture {
protected:
    QString errands;
    QString inbox;
    QTemporaryDir source;

    void SetUp() override
    {
        anns = model(ann, &Clock::system());
        // Pages are read for real, their facts kept in this test's folder.
        anns->engine().setLinkPreviewSource(
            std::make_shared<PagePreviewSource>(LinkPreviews::create(folder.filePath(QStringLiteral("previews")))));
        showPane(*anns);
        startSyncing(*anns);
        errands = st::newId();
        ok(ann.createList(errands, QStringLiteral("Errands")));
        inbox = ann.inboxId();
        blockOn(anns->coordinator().syncNow());
        anns->setSelection(app::Selection::list(errands));
        ASSERT_TRUE(runUntil([&] { return anns->store().fetch<ListRecord>(errands).has_value(); }));
        drainEvents();
    }

    // Drops the data on the middle of the table as another program would;
    // answers whether the drop was taken.
    bool drop(const QMimeData& data)
    {
        QWidget* viewport = listPane->table()->viewport();
        const QPoint at = viewport->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &dropped);
        return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
    }
    QString file(const QString& name, const QByteArray& bytes = "bytes")
    {
        QFile made(source.filePath(name));
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        made.write(bytes);
        return made.fileName();
    }
    // The server's live records of one kind in a list.
    JSONValue::Array serverChildren(const QString& list, const char* kind)
    {
        const JSONValue children = ann.get(QStringLiteral("/lists/") + list + QStringLiteral("/children")).body;
        QStringList ids;
        for (const JSONValue& r : st::items(st::at(children, "revisions"), kind)) {
            ids.append(st::textAt(r, "id"));
        }
        JSONValue::Array live;
        // The server answers at most 100 ids at a time.
        for (qsizetype from = 0; from < ids.size(); from += 100) {
            const QStringList batch = ids.mid(from, 100);
            for (const JSONValue& o :
                st::items(ann.getIds(QLatin1Char('/') + QString::fromLatin1(kind), batch).body, "objects")) {
                if (!st::at(o, "deleted_at").stringValue()) {
                    live.push_back(o);
                }
            }
        }
        return live;
    }
    std::map<QString, JSONValue> serverTasks(const QString& list)
    {
        std::map<QString, JSONValue> byID;
        for (const JSONValue& t : serverChildren(list, "tasks")) {
            byID[st::textAt(t, "id")] = t;
        }
        return byID;
    }
    QStringList serverTitles(const QString& list)
    {
        QStringList titles;
        for (const auto& [id, task] : serverTasks(list)) {
            titles.append(st::textAt(task, "title"));
        }
        titles.sort();
        return titles;
    }
    // Waits up to `ms` for the server to show what `done` asks, asking it
    // only every quarter second so the pushes it waits for are not slowed.
    static bool serverShows(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms) {
                return false;
            }
            QTest::qWait(250);
        }
        return true;
    }
    bool dropFoldersLeft() const
    {
        return !QDir(app::captureFolders()).entryList({QStringLiteral("tf-drop-*")}, QDir::Dirs).isEmpty();
    }
};

// Sixty files, a folder, a file already gone and a line of text dropped at
// once: the first fifty files come in, each keeping its type, an unknown one
// going as application/octet-stream; nothing fails.
class TaskDropFilesServer : public TaskDropServer {
protected:
    QList<QUrl> urls;
    QStringList names;

    void SetUp() override
    {
        TaskDropServer::SetUp();
        ASSERT_TRUE(QDir(source.path()).mkdir(QStringLiteral("drawings")));
        urls = {QUrl::fromLocalFile(source.filePath(QStringLiteral("drawings"))),
            QUrl::fromLocalFile(source.filePath(QStringLiteral("gone.txt")))};
        for (int i = 1; i <= 60; ++i) {
            const char* ending = i % 3 == 0 ? ".pdf" : i % 3 == 1 ? ".tfzz" : "";
            names.append(QStringLiteral("Scan %1%2").arg(i, 2, 10, QLatin1Char('0')).arg(QLatin1String(ending)));
            urls.append(QUrl::fromLocalFile(file(names.back(), "page " + QByteArray::number(i))));
        }
    }

    // Drops the files with `shown` on screen; `asItems`: file items of
    // `list`, else to-dos of `list` holding the file, titled without the
    // name's extension.
    void dropFiles(const app::Selection& shown, const QString& list, bool asItems)
    {
        anns->setSelection(shown);
        drainEvents();
        QMimeData data;
        data.setUrls(urls);
        data.setText(QStringLiteral("Not a to-do"));
        ASSERT_TRUE(drop(data));

        QStringList expected;
        for (int i = 0; i < 50; ++i) {
            expected.append(asItems ? names[i] : QFileInfo(names[i]).completeBaseName());
        }
        expected.sort();
        ASSERT_TRUE(serverShows([&] { return serverTitles(list) == expected; }, 40000))
            << serverTitles(list).size() << ": " << serverTitles(list).join(", ").toStdString();
        const std::map<QString, JSONValue> tasks = serverTasks(list);
        JSONValue::Array files;
        ASSERT_TRUE(serverShows([&] {
            files = serverChildren(list, "files");
            return files.size() == 50 && std::all_of(files.begin(), files.end(), [](const JSONValue& f) {
                return st::textAt(f, "state") == FileRecord::ready;
            });
        }, 40000)) << files.size() << " files";
        std::set<QString> holders;
        for (const JSONValue& f : files) {
            const QString name = st::textAt(f, "name");
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(names.contains(name));
            EXPECT_EQ(st::textAt(f, "content_type"),
                name.endsWith(QStringLiteral(".pdf")) ? QStringLiteral("application/pdf")
                                                      : QStringLiteral("application/octet-stream"));
            const auto holder = tasks.find(st::textAt(f, "task_id"));
            ASSERT_NE(holder, tasks.end());
            holders.insert(holder->first);
            EXPECT_EQ(st::textAt(holder->second, "kind"), asItems ? QStringLiteral("file") : QStringLiteral("todo"));
        }
        EXPECT_EQ(holders.size(), 50u) << "one file each";
        const QString address =
            st::textAt(ann.get(QStringLiteral("/files/") + st::textAt(files[0], "id") + QStringLiteral("/download")).body, "url");
        const QString name = st::textAt(files[0], "name");
        EXPECT_EQ(harness.request(QStringLiteral("GET"), QUrl(address).path()).raw,
            "page " + QByteArray::number(names.indexOf(name) + 1)) << "byte for byte";
        EXPECT_TRUE(prompter.asked().empty()) << "a file gone before the drop is left out without an alert";
    }
};

TEST_F(TaskDropFilesServer, OnAListTheFirstFiftyFilesBecomeItsFileItems)
{
    dropFiles(app::Selection::list(errands), errands, true);
}

TEST_F(TaskDropFilesServer, OnASmartListTheFirstFiftyFilesBecomeToDosOfTheInbox)
{
    dropFiles(app::Selection::smart(SmartList::Starred), inbox, false);
    EXPECT_TRUE(serverTitles(errands).isEmpty());
}

// Content from other programs dropped on the list, each case after the
// one before.
class TaskDropContentServer : public TaskDropServer {
protected:
    struct Case {
        const char* what;
        std::function<void(QMimeData&)> fill;
        bool taken;
        // The new to-dos on the server, sorted: "title", "title: kind url"
        // for a link item, "title -> url (site)" for a to-do with a link.
        QStringList added;
    };

    void run(const Case& c)
    {
        SCOPED_TRACE(c.what);
        const std::map<QString, JSONValue> before = serverTasks(errands);
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(drop(data), c.taken);
        const auto added = [&] {
            std::map<QString, QString> links;
            for (const JSONValue& link : serverChildren(errands, "links")) {
                links[st::textAt(link, "task_id")] = st::textAt(link, "url") + " (" + st::textAt(link, "site_name") + ")";
            }
            QStringList made;
            for (const auto& [id, task] : serverTasks(errands)) {
                if (before.count(id)) {
                    continue;
                }
                QString line = st::textAt(task, "title");
                if (st::textAt(task, "kind") != QStringLiteral("todo")) {
                    line += ": " + st::textAt(task, "kind") + " " + st::textAt(task, "url");
                }
                if (links.count(id)) {
                    line += " -> " + links[id];
                }
                made.append(line);
            }
            made.sort();
            return made;
        };
        if (!c.taken) {
            blockOn(anns->coordinator().syncNow());
        }
        ASSERT_TRUE(serverShows([&] { return added() == c.added; }, 40000))
            << added().size() << ": " << added().mid(0, 5).join(", ").toStdString();
        EXPECT_FALSE(dropFoldersLeft()) << "the drop's folder goes once the links are in";
        EXPECT_TRUE(prompter.asked().empty()) << "nothing failed";
    }
};

// A web link becomes a link item, titled by the text beside it when that
// differs; a mail message a to-do linking to it; an address of another
// kind comes in as its text; bytes of a type we do not read are refused.
TEST_F(TaskDropContentServer, LinksAndMailBecomeItemsOnTheServer)
{
    // Whatever reads the dropped pages reads them here.
    ScriptedHttpServer site;
    site.replyAlways({200, "<html><head><title>Garden Centre</title></head><body>Open.</body></html>",
        {{"Content-Type", "text/html; charset=utf-8"}}});
    const QString bare = site.url(QStringLiteral("/bare")).toString();
    const QString titled = site.url(QStringLiteral("/titled")).toString();
    const Case cases[] = {
        {"a link whose text is its address",
            [&](QMimeData& m) {
                m.setUrls({QUrl(bare)});
                m.setText(bare);
            },
            true, {QStringLiteral("127.0.0.1/bare: link ") + bare}},
        {"a link with other text",
            [&](QMimeData& m) {
                m.setUrls({QUrl(titled)});
                m.setText(QStringLiteral("Seeds for spring"));
            },
            true, {QStringLiteral("Seeds for spring: link ") + titled}},
        {"a mail message", [](QMimeData& m) { m.setUrls({QUrl(QStringLiteral("message:%3Cabc@example.com%3E"))}); }, true,
            {QStringLiteral("Email -> message://%3Cabc@example.com%3E (Mail)")}},
        {"an address of another kind", [](QMimeData& m) { m.setUrls({QUrl(QStringLiteral("ftp://127.0.0.1/x"))}); }, true,
            {QStringLiteral("ftp://127.0.0.1/x")}},
        {"bytes of an unknown type",
            [](QMimeData& m) { m.setData(QStringLiteral("application/octet-stream"), QByteArray(64, '\x7f')); }, false,
            {}},
    };
    for (const Case& c : cases) {
        run(c);
    }
    for (const ScriptedHttpServer::Request& r : site.requests) {
        EXPECT_EQ(r.headers.count("authorization"), 0u) << "no token goes to a page";
    }
}

// 250 lines with blank ones among them: the first 200 that hold text.
TEST_F(TaskDropContentServer, DroppedTextBecomesAtMostTwoHundredToDos)
{
    QStringList lines;
    for (int i = 1; i <= 250; ++i) {
        lines.append(QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0')));
        if (i % 10 == 0) {
            lines.append(QStringLiteral("   \t"));
            lines.append(QString());
        }
    }
    QStringList first200;
    for (int i = 0; i < 200; ++i) {
        first200.append(QStringLiteral("Line %1").arg(i + 1, 3, 10, QLatin1Char('0')));
    }
    run({"250 lines", [&](QMimeData& m) { m.setText(lines.join(QLatin1Char('\n'))); }, true, first200});

    // The server holds the keys the drop gave, each line above the one
    // before it as when added one by one.
    std::vector<std::pair<QString, QString>> onServer;
    for (const auto& [id, task] : serverTasks(errands)) {
        onServer.emplace_back(st::textAt(task, "position"), st::textAt(task, "title"));
    }
    std::sort(onServer.begin(), onServer.end());
    QStringList serverOrder;
    for (const auto& [position, title] : onServer) {
        serverOrder.append(title);
    }
    QStringList reversed(first200.rbegin(), first200.rend());
    EXPECT_EQ(serverOrder, reversed);
    std::vector<std::pair<QString, QString>> local;
    for (const TaskRecord& task : anns->store().tasks(errands)) {
        local.emplace_back(task.position, task.title);
    }
    std::sort(local.begin(), local.end());
    EXPECT_EQ(local, onServer);
}

} // namespace
} // namespace tf::testing
