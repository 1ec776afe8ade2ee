// Pictures of to-do rows for review, in two themes, light and dark: open,
// completing, done, starred, overdue, with counts, with people who have it
// open, assigned to an agent, and a page, a link and a file, in
// gallery/task-cells under the build folder.
#include "app/shell/ThemeColor.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/views/controls/ChipLabel.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;

namespace {

// Strikes the title of a checked row, so a completing row, which is checked too, is drawn struck.
// The due date goes away only for a row that is checked and no longer completing: (true, false)
// hides it, (true, true) keeps it.
TaskRowState rowState(bool checked, bool completing, CompletionTap tap)
{
    TaskRowState state;
    state.checked = checked;
    state.completing = completing;
    state.struck = checked;
    state.showsDue = !checked || completing;
    state.tap = tap;
    return state;
}

} // namespace

TEST_F(TaskListFixture, ReviewPicturesOfToDoRows)
{
    const Gallery gallery(QStringLiteral("task-cells"));
    UserRecord bo = makeUser(QStringLiteral("u-bo"));
    bo.name = QStringLiteral("Bo");
    UserRecord scout = makeUser(QStringLiteral("u-scout"));
    scout.name = QStringLiteral("Scout");
    // The cells look names up in the store when they are configured, so both people have to be
    // there before the rows are drawn.
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, bo);
        RowCoding::insert(h, scout);
    });
    // Both people have the same to-do open, so its row shows two initials in one pill.
    model->setPresent({{account.userID, QStringLiteral("t-here"), false}, {bo.id, QStringLiteral("t-here"), true}});
    AgentFace face;
    face.status = AgentWorkStatus::working;
    face.label = QStringLiteral("Scout is working on it");

    // A fixed today of 2024-03-04 keeps the pictures the same whatever day they are made:
    // 2024-03-01 is overdue and 2024-03-04 is due today.
    const auto row = [](const QString& id, const QString& title) {
        TaskRowContent content;
        content.task = makeTask(id, QStringLiteral("l-1"));
        content.task.title = title;
        content.today = QStringLiteral("2024-03-04");
        content.state = rowState(false, false, CompletionTap::complete);
        return content;
    };
    std::vector<TaskRowContent> rows;
    rows.push_back(row(QStringLiteral("t-open"), QStringLiteral("Buy milk #home")));
    rows.push_back(row(QStringLiteral("t-completing"), QStringLiteral("Call the bank")));
    // back() is the row pushed last, so each change has to follow its own push_back directly.
    rows.back().state = rowState(true, true, CompletionTap::cancel);
    rows.push_back(row(QStringLiteral("t-done"), QStringLiteral("Return the books #library")));
    // The record is marked done as well as the state: the card takes its completed look from the
    // record, the cell its tick and strike from the state.
    rows.back().task.completed = true;
    rows.back().state = rowState(true, false, CompletionTap::reopen);
    rows.push_back(row(QStringLiteral("t-star"), QStringLiteral("Plan the trip")));
    rows.back().task.starred = true;
    rows.push_back(row(QStringLiteral("t-late"), QStringLiteral("Pay the rent")));
    rows.back().task.dueDate = QStringLiteral("2024-03-01");
    rows.push_back(row(QStringLiteral("t-chips"), QStringLiteral("Paint the hall")));
    rows.back().subtasksDone = 2;
    rows.back().subtasksTotal = 5;
    rows.back().comments = 3;
    rows.back().unreadComments = 1;
    rows.back().links = 2;
    rows.back().listName = QStringLiteral("Home");
    rows.back().task.dueDate = QStringLiteral("2024-03-04");
    rows.push_back(row(QStringLiteral("t-here"), QStringLiteral("Draft the budget")));
    rows.push_back(row(QStringLiteral("t-agent"), QStringLiteral("Summarise the notes")));
    rows.back().task.assigneeID = scout.id;
    rows.back().agent = face;
    rows.push_back(row(QStringLiteral("t-mine"), QStringLiteral("Book the dentist")));
    rows.back().task.assigneeID = account.userID;
    rows.push_back(row(QStringLiteral("t-page"), QStringLiteral("Meeting notes")));
    rows.back().task.kindValue = QStringLiteral("page");
    rows.back().detail = QStringLiteral("Agenda and decisions");
    rows.push_back(row(QStringLiteral("t-link"), QStringLiteral("A recipe")));
    rows.back().task.kindValue = QStringLiteral("link");
    // A loopback address, so the row counts as a web link without naming an outside site.
    rows.back().task.url = QStringLiteral("http://127.0.0.1:1/recipe");
    rows.back().detail = QStringLiteral("127.0.0.1");
    rows.push_back(row(QStringLiteral("t-file"), QStringLiteral("Floor plan")));
    rows.back().task.kindValue = QStringLiteral("file");
    rows.back().detail = QStringLiteral("PDF · 1.2 MB");

    QWidget sheet;
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    // Plain pointers: the sheet is the cards' parent and deletes them.
    std::vector<app::TaskRowView*> cards;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* card = new app::TaskRowView(*model, &sheet);
        card->setFixedHeight(46);
        layout->addWidget(card);
        cards.push_back(card);
    }
    sheet.setAutoFillBackground(true);
    // 46 pixels for each of the 12 rows plus the layout's margins of 8 above and 8 below make 568.
    sheet.resize(600, int(rows.size()) * 46 + 16);
    sheet.show();

    for (const char* theme : {"Classic", "Catppuccin"}) {
        putSetting(*model, QStringLiteral("theme"), QString::fromLatin1(theme));
        for (const char* mode : {"light", "dark"}) {
            putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
            // Lets the change of theme and mode work through before the palette is read and the
            // cells are filled from it.
            drainEvents();
            const app::Palette& palette = model->palette();
            QPalette ground = sheet.palette();
            ground.setColor(QPalette::Window, app::themeColor(palette.colors.bgBase));
            sheet.setPalette(ground);
            // Cards and cells take their colours when they are set, not when they paint, so each
            // of the four looks needs them all filled again.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                cards[i]->setLook({app::themeColor(palette.colors.bgRaised), app::themeColor(palette.colors.rowDone),
                    app::themeColor(palette.colors.bgSelected), app::themeColor(palette.colors.buttons)});
                cards[i]->setCompleted(rows[i].task.completed);
                cards[i]->cell()->configure(rows[i]);
            }
            drainEvents();
            // Index 6 is the "t-here" row. The check makes sure the people present reached the
            // picture, and the index must follow if rows are added before it.
            EXPECT_EQ(cards[6]->cell()->herePill()->isHidden(), false);
            // The files are named by theme and mode, as in "classic-light".
            EXPECT_TRUE(gallery.save(sheet, QStringLiteral("%1-%2").arg(QString::fromLatin1(theme).toLower(),
                QString::fromLatin1(mode))));
        }
    }
}
