// The floor of ColdStartBench: a plain Qt program that opens a saved store
// with SQLite, reads the titles of its lists and those of the Inbox's open
// to-dos in their order, shows them in a plain tree and a plain list side by
// side in a window of the main window's size, and prints the milliseconds
// from its start to its first paint, timed as the program times its own.
//
//   ColdStartBare <store.sqlite>

#include "platform/process/ProcessClock.h"

#include <sqlite3.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPaintEvent>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList titles(sqlite3* db, const char* sql)
{
    QStringList out;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "ColdStartBare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    }
    sqlite3_finalize(select);
    return out;
}

// Prints its first paint and ends the program.
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (!painted_) {
            painted_ = true;
            std::printf("%lld\n", static_cast<long long>(tf::ProcessClock::msecsSinceStart()));
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ColdStartBare <store.sqlite>\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "ColdStartBare: cannot open %s\n", argv[1]);
        return 1;
    }
    const QStringList lists = titles(db,
        "SELECT l.title FROM lists l JOIN list_memberships m ON m.list_id = l.id ORDER BY m.sidebar_position, l.id");
    const QStringList todos = titles(db,
        "SELECT title FROM tasks WHERE completed = 0 AND list_id = (SELECT id FROM lists WHERE is_inbox) "
        "ORDER BY position, id");
    sqlite3_close(db);

    Window window;
    auto* sidebar = new QTreeWidget;
    sidebar->setHeaderHidden(true);
    for (const QString& title : lists) {
        new QTreeWidgetItem(sidebar, QStringList{title});
    }
    auto* rows = new QListWidget;
    for (const QString& title : todos) {
        auto* item = new QListWidgetItem(title, rows);
        item->setCheckState(Qt::Unchecked);
    }
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(sidebar, 1);
    layout->addWidget(rows, 3);
    window.resize(1180, 760);
    window.show();
    return application.exec();
}
