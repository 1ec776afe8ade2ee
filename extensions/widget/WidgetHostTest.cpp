// The program over its container: the widgets it brings back, what makes it
// draw again, its menu and where its clicks go.

#include "core/handoff/HandoffFiles.h"
#include "core/handoff/WidgetActions.h"
#include "extensions/widget/WidgetColor.h"
#include "extensions/widget/WidgetListQuery.h"
#include "extensions/widget/WidgetLook.h"
#include "testing/widget/WidgetFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::widget {
namespace {

using testing::eventsUntil;
using testing::item;

// Shared helpers for the tests below. Scenes are read as data and menu actions are triggered
// directly, so the tests see what a window would draw without comparing pixels.
class WidgetHostFixture : public testing::WidgetFixture {
protected:
    // Lets what the folder's watch has already seen arrive.
    static void settle()
    {
        // One pass is not enough: a folder event handled in one pass starts the host's zero-length
        // timer, which fires in a later one.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The to-do titles a window shows.
    static QStringList titles(const WidgetWindow& window)
    {
        QStringList shown;
        for (const auto& text : window.scene().texts) {
            // Only titles with these prefixes count, so a to-do in a test must begin with one of
            // them. Headings such as "Today" or "Chores" and the text "Add a To-do" are left out.
            if (text.text.startsWith(QStringLiteral("To-do")) || text.text.startsWith(QStringLiteral("Buy")))
                shown.append(text.text);
        }
        return shown;
    }

    // Walks the menu one level per name: {"Size", "Large"} finds Size, then looks for Large in its
    // submenu. Gives null if a name is not found or has no submenu to go into, so callers can also
    // check that an entry is absent. The path must hold at least one name.
    static QAction* action(QMenu* menu, const QStringList& path)
    {
        for (QAction* a : menu->actions()) {
            if (a->text() != path.front())
                continue;
            if (path.size() == 1)
                return a;
            return a->menu() ? action(a->menu(), path.mid(1)) : nullptr;
        }
        return nullptr;
    }

    // One to-do for today and two lists, one with an emoji and one without, so both forms of list
    // label turn up in the menu.
    WidgetSnapshot listsFile() const
    {
        WidgetSnapshot s = today({item(QStringLiteral("t1"), QStringLiteral("To-do 1"))});
        s.lists = std::vector<WidgetSnapshot::ListItems>{
            {QStringLiteral("L1"), QStringLiteral("Chores"), QStringLiteral("\U0001F9F9"),
                {item(QStringLiteral("c1"), QStringLiteral("Buy soap"))}, 1},
            {QStringLiteral("L2"), QStringLiteral("Home"), std::nullopt, {item(QStringLiteral("h1"), QStringLiteral("Buy bulbs"))}, 1}};
        return s;
    }
};

TEST_F(WidgetHostFixture, AFirstStartShowsOneTodayWidgetAndKeepsIt)
{
    startHost();
    ASSERT_EQ(host->windows().size(), 1u);
    EXPECT_EQ(host->windows()[0]->instance().kind, WidgetKind::today);
    EXPECT_TRUE(host->windows()[0]->isVisible());
    EXPECT_EQ(host->windows()[0]->scene().textList(),
        (QStringList{QStringLiteral("0"), QStringLiteral("Today"), QStringLiteral("Nothing due today")}));
    EXPECT_EQ(WidgetInstances::load(base()).size(), 1u);
}

// The three entries differ in kind, size, list and place, and the second has neither list nor
// place, so a field lost or mixed up between saving and loading shows in the comparison.
TEST_F(WidgetHostFixture, EverySavedWidgetComesBack)
{
    const std::vector<WidgetInstance> saved = {
        {QStringLiteral("a"), WidgetKind::list, WidgetFamily::large, QStringLiteral("L2"), QPoint(40, 60)},
        {QStringLiteral("b"), WidgetKind::add, WidgetFamily::small, std::nullopt, std::nullopt},
        {QStringLiteral("c"), WidgetKind::today, WidgetFamily::medium, std::nullopt, QPoint(300, 20)},
    };
    ASSERT_TRUE(WidgetInstances::save(saved, base()));
    publish(listsFile());
    startHost();
    ASSERT_EQ(host->windows().size(), 3u);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(host->windows()[i]->instance(), saved[i]);
        EXPECT_EQ(host->windows()[i]->size(), WidgetKinds::size(saved[i].family));
    }
    EXPECT_EQ(host->windows()[0]->pos(), QPoint(40, 60));
    EXPECT_TRUE(host->windows()[0]->scene().findText(QStringLiteral("Home")));
    EXPECT_EQ(host->windows()[1]->scene().textList(), QStringList{QStringLiteral("Add a To-do")});
}

TEST_F(WidgetHostFixture, SavedEntriesThatMakeNoSenseAreRepairedOrSkipped)
{
    QFile defaults(container.filePath(QStringLiteral("defaults.ini")));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    // In an ini file the backslash separates nested groups, so this is widgets/a/kind and so on.
    // Entry a asks for a size its kind does not offer and becomes small, b has an unknown kind and
    // is skipped, and c has an unknown size and becomes small.
    defaults.write("[widgets]\norder=a, b, c\na\\kind=add\na\\family=large\nb\\kind=clock\nc\\kind=today\nc\\family=huge\n");
    defaults.close();
    const auto loaded = WidgetInstances::load(base());
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].kind, WidgetKind::add);
    EXPECT_EQ(loaded[0].family, WidgetFamily::small);
    EXPECT_EQ(loaded[1].kind, WidgetKind::today);
    EXPECT_EQ(loaded[1].family, WidgetFamily::small);
}

TEST_F(WidgetHostFixture, AReplacedFileIsDrawnOnceAndAnUnchangedOneNotAtAll)
{
    startHost();
    const int before = host->redraws();
    publish(today({item(QStringLiteral("t1"), QStringLiteral("To-do 1"))}));
    ASSERT_TRUE(eventsUntil([&] { return host->redraws() > before; }));
    EXPECT_EQ(titles(*host->windows()[0]), QStringList{QStringLiteral("To-do 1")});

    // A burst of replacements within one turn is one read and one drawing.
    const int burst = host->redraws();
    // No events run between these nineteen writes, so the host reads once and finds only the last,
    // To-do 20.
    for (int i = 2; i <= 20; ++i)
        publish(today({item(QStringLiteral("t%1").arg(i), QStringLiteral("To-do %1").arg(i))}));
    ASSERT_TRUE(eventsUntil([&] { return host->redraws() > burst; }));
    settle();
    EXPECT_EQ(host->redraws(), burst + 1);
    EXPECT_EQ(titles(*host->windows()[0]), QStringList{QStringLiteral("To-do 20")});

    // The same content written again is read and draws nothing.
    const int same = host->redraws();
    const QByteArray bytes = today({item(QStringLiteral("t20"), QStringLiteral("To-do 20"))}).encoded();
    HandoffFiles::writeAtomically(container.filePath(QStringLiteral("widget.json")), bytes);
    settle();
    // The direct call makes sure a read has taken place, whether or not the watch reported the
    // write. The snapshot, day and colour scheme equal those last drawn, so the count stays.
    host->reload();
    EXPECT_EQ(host->redraws(), same);
    EXPECT_EQ(titles(*host->windows()[0]), QStringList{QStringLiteral("To-do 20")});
}

TEST_F(WidgetHostFixture, ABrokenFileShowsTheEmptyStates)
{
    ASSERT_TRUE(WidgetInstances::save({WidgetInstance::make(WidgetKind::today), WidgetInstance::make(WidgetKind::list)}, base()));
    publish(today({item(QStringLiteral("t1"), QStringLiteral("To-do 1"))}));
    startHost();
    ASSERT_EQ(titles(*host->windows()[0]), QStringList{QStringLiteral("To-do 1")});
    // A cut-off object, bytes that are not text, an array where an object belongs, and an empty
    // file. The second needs its length given because its first byte is zero and would end the
    // string.
    for (const QByteArray& broken : {QByteArray("{\"date\": \"2026-05-04\", \"items\": [{\"id\""), QByteArray("\x00\xff", 2),
             QByteArray("[]"), QByteArray()}) {
        QFile file(container.filePath(QStringLiteral("widget.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken);
        file.close();
        host->reload();
        EXPECT_EQ(host->windows()[0]->scene().textList(),
            (QStringList{QStringLiteral("0"), QStringLiteral("Today"), QStringLiteral("Nothing due today")}));
        EXPECT_EQ(host->windows()[1]->scene().textList(),
            (QStringList{QStringLiteral("No lists yet"), QStringLiteral("Open Tallyforge to see your lists")}));
    }
}

TEST_F(WidgetHostFixture, MidnightWakeAndClockChangesBringTheNewDay)
{
    publish(today({item(QStringLiteral("t1"), QStringLiteral("To-do tomorrow"), QStringLiteral("2026-05-05"))}));
    startHost();
    EXPECT_TRUE(titles(*host->windows()[0]).isEmpty());
    // Fourteen hours lead to midnight in two steps: after 13 hours and 59 minutes the to-do due on
    // the 5th is still hidden, and the last minute brings it. No events are run here, because the
    // midnight wait calls reload() directly and not through the timer.
    clock.advance(std::chrono::hours(13));
    clock.advance(std::chrono::minutes(59));
    EXPECT_TRUE(titles(*host->windows()[0]).isEmpty());
    clock.advance(std::chrono::minutes(1));
    EXPECT_EQ(titles(*host->windows()[0]), QStringList{QStringLiteral("To-do tomorrow")});

    // A day later the machine wakes after the midnight timer should have run.
    publish(today({item(QStringLiteral("t2"), QStringLiteral("To-do on the 6th"), QStringLiteral("2026-05-06"))}));
    // An empty window shows that the new file has been read, since its only to-do is due later.
    // Without this wait the change of day and the change of file could not be told apart.
    ASSERT_TRUE(eventsUntil([&] { return titles(*host->windows()[0]).isEmpty(); }));
    clock.jumpTo(QDateTime(QDate(2026, 5, 6), QTime(8, 0), Qt::UTC));
    session.reportAsleep(true);
    // Only waking has an effect: the host drops its old midnight wait and schedules a read through
    // the timer, hence the events below.
    session.reportAsleep(false);
    ASSERT_TRUE(eventsUntil([&] { return titles(*host->windows()[0]) == QStringList{QStringLiteral("To-do on the 6th")}; }));

    publish(today({item(QStringLiteral("t3"), QStringLiteral("To-do on the 7th"), QStringLiteral("2026-05-07"))}));
    ASSERT_TRUE(eventsUntil([&] { return titles(*host->windows()[0]).isEmpty(); }));
    clock.jumpTo(QDateTime(QDate(2026, 5, 7), QTime(8, 0), Qt::UTC));
    emit time.clockChanged();
    ASSERT_TRUE(eventsUntil([&] { return titles(*host->windows()[0]) == QStringList{QStringLiteral("To-do on the 7th")}; }));
}

TEST_F(WidgetHostFixture, TheDesktopTurningDarkRedrawsInTheDarkColours)
{
    startHost();
    EXPECT_EQ(host->windows()[0]->scene().background, widgetColor(WidgetLook::from(WidgetSnapshot::empty(), false).colors.bgBase));
    const int before = host->redraws();
    // The host reloads within the signal, so the count can be checked at once. File and day are
    // unchanged; the colour scheme alone makes the draw.
    appearance.setOverride(true);
    EXPECT_EQ(host->redraws(), before + 1);
    EXPECT_EQ(host->windows()[0]->scene().background, widgetColor(WidgetLook::from(WidgetSnapshot::empty(), true).colors.bgBase));
}

TEST_F(WidgetHostFixture, TheMenuPicksAListChangesTheSizeAddsAndCloses)
{
    publish(listsFile());
    startHost();
    host->addWidget(WidgetKind::list);
    ASSERT_EQ(host->windows().size(), 2u);
    // The reference outlasts later additions: the vector holds pointers, so its growth does not
    // move the windows.
    WidgetWindow& list = *host->windows()[1];
    // A new List widget starts with the file's first list.
    EXPECT_EQ(list.instance().listID, QStringLiteral("L1"));
    EXPECT_TRUE(list.scene().findText(QStringLiteral("Chores")));

    QMenu* menu = list.makeMenu(WidgetListQuery::of(listsFile()));
    ASSERT_TRUE(action(menu, {QStringLiteral("Pick a List"), QStringLiteral("\U0001F9F9 Chores")}));
    EXPECT_TRUE(action(menu, {QStringLiteral("Pick a List"), QStringLiteral("\U0001F9F9 Chores")})->isChecked());
    // Choosing an entry makes the window report a change, on which the host saves and redraws it
    // at once, so no events need to run.
    action(menu, {QStringLiteral("Pick a List"), QStringLiteral("Home")})->trigger();
    EXPECT_EQ(list.instance().listID, QStringLiteral("L2"));
    EXPECT_TRUE(list.scene().findText(QStringLiteral("Buy bulbs")));
    action(menu, {QStringLiteral("Size"), QStringLiteral("Large")})->trigger();
    EXPECT_EQ(list.size(), WidgetKinds::size(WidgetFamily::large));
    EXPECT_EQ(list.scene().size, WidgetKinds::size(WidgetFamily::large));
    const auto saved = WidgetInstances::load(base());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].listID, QStringLiteral("L2"));
    EXPECT_EQ(saved[1].family, WidgetFamily::large);

    // The Today widget has no list to pick; Add a To-do offers one size.
    QMenu* todayMenu = host->windows()[0]->makeMenu({});
    EXPECT_FALSE(action(todayMenu, {QStringLiteral("Pick a List")}));
    action(todayMenu, {QStringLiteral("New Widget"), QStringLiteral("Add a To-do")})->trigger();
    ASSERT_EQ(host->windows().size(), 3u);
    QMenu* addMenu = host->windows()[2]->makeMenu({});
    EXPECT_EQ(action(addMenu, {QStringLiteral("Size")})->menu()->actions().size(), 1);

    int closed = 0;
    QObject::connect(host.get(), &WidgetHost::allClosed, [&] { ++closed; });
    // Closing takes the window out of the vector at once but deletes it later, so back() is a
    // different window each time and the menu can finish its signal.
    for (int i = 0; i < 3; ++i)
        action(host->windows().back()->makeMenu({}), {QStringLiteral("Close")})->trigger();
    EXPECT_TRUE(host->windows().empty());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(WidgetInstances::load(base()).empty());
}

TEST_F(WidgetHostFixture, ClicksReachTheOpenerWithTheirLinks)
{
    ASSERT_TRUE(WidgetInstances::save({WidgetInstance::make(WidgetKind::today),
                                          {QStringLiteral("l"), WidgetKind::list, WidgetFamily::medium, QStringLiteral("L1"), std::nullopt},
                                          WidgetInstance::make(WidgetKind::add)},
        base()));
    publish(listsFile());
    startHost();
    WidgetWindow& todayWindow = *host->windows()[0];
    WidgetWindow& listWindow = *host->windows()[1];
    WidgetWindow& addWindow = *host->windows()[2];
    // The text must be in the scene, as the result of findText is used unchecked. Aiming at the
    // drawn rectangle keeps the click right if the layout moves.
    const auto centre = [](const WidgetWindow& w, const QString& text) { return w.scene().findText(text)->rect.center().toPoint(); };
    QTest::mouseClick(&todayWindow, Qt::LeftButton, {}, centre(todayWindow, QStringLiteral("To-do 1")));
    // This point hits no row. The Today widget then calls the opener without a link, while the
    // List widget further down gives the link of its own list.
    QTest::mouseClick(&todayWindow, Qt::LeftButton, {}, QPoint(80, 160));
    QTest::mouseClick(&listWindow, Qt::LeftButton, {}, centre(listWindow, QStringLiteral("Buy soap")));
    QTest::mouseClick(&listWindow, Qt::LeftButton, {}, QPoint(200, 160));
    QTest::mouseClick(&addWindow, Qt::LeftButton, {}, QPoint(85, 85));
    EXPECT_EQ(opener.opened, (std::vector<std::optional<QUrl>>{QUrl(QStringLiteral("tallyforge://task/t1")), std::nullopt,
                                 QUrl(QStringLiteral("tallyforge://task/c1")), QUrl(QStringLiteral("tallyforge://list/L1")),
                                 QUrl(QStringLiteral("tallyforge://add"))}));
}

TEST_F(WidgetHostFixture, AScreenReaderFindsEachBoxByNameAndCanTickIt)
{
    publish(today({item(QStringLiteral("t1"), QStringLiteral("To-do 1")), item(QStringLiteral("t2"), QStringLiteral("To-do 2"))}));
    startHost();
    WidgetWindow& window = *host->windows()[0];
    QStringList names;
    QAbstractButton* first = nullptr;
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        names.append(button->accessibleName());
        if (button->accessibleName() == QStringLiteral("Complete To-do 1"))
            first = button;
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Complete To-do 1"), QStringLiteral("Complete To-do 2")}));
    ASSERT_TRUE(first);
    // The button lies over the drawn box. toAlignedRect() rounds outwards, so a box from 10.4 to
    // 24.6 gives a button from 10 to 25.
    EXPECT_EQ(first->geometry(), window.scene().boxes.at(0).rect.toAlignedRect());
    // Signed out: the tick changes the files only, and the row goes.
    first->click();
    ASSERT_TRUE(eventsUntil([&] { return titles(window) == QStringList{QStringLiteral("To-do 2")}; }));
    EXPECT_EQ(WidgetActions::queued(base()), QStringList{QStringLiteral("t1")});
    EXPECT_EQ(window.findChildren<QAbstractButton*>().size(), 1);
}

TEST_F(WidgetHostFixture, ADragMovesTheWidgetAndItsPlaceIsKept)
{
    startHost();
    WidgetWindow& window = *host->windows()[0];
    const QPoint start = window.pos();
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(60, 10));
    // Built by hand so that it carries the held left button. From (60, 10) to (120, 50) the
    // pointer goes 60 right and 40 down.
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 50), window.mapToGlobal(QPointF(120, 50)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(120, 50));
    EXPECT_NE(window.pos(), start);
    // A release that ends a drag must not count as a click, or moving a widget would open the app.
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(WidgetInstances::load(base()).at(0).place, window.pos());
}

TEST(WidgetListQuery, OffersTheFilesListsInItsOrder)
{
    QTemporaryDir folder;
    // Built before the file exists and used again after it is written, so the query has to read
    // the file at each call and not keep a first result.
    const WidgetListQuery query(folder.path());
    EXPECT_TRUE(query.allLists().empty());
    EXPECT_EQ(query.defaultResult(), std::nullopt);
    WidgetSnapshot s;
    s.lists = std::vector<WidgetSnapshot::ListItems>{{QStringLiteral("c"), QStringLiteral("Chores"), QStringLiteral("\U0001F9F9"), {}, 0},
        {QStringLiteral("h"), QStringLiteral("Home"), std::nullopt, {}, 0}};
    ASSERT_TRUE(s.save(folder.path()));
    const std::vector<WidgetListEntity> both = {{QStringLiteral("c"), QStringLiteral("\U0001F9F9 Chores")},
        {QStringLiteral("h"), QStringLiteral("Home")}};
    EXPECT_EQ(query.allLists(), both);
    EXPECT_EQ(query.suggestedEntities(), both);
    // Asked for h and then c, the query answers c and then h: the file's order wins over the order
    // of the ids. An id that is not in the file is left out without an error.
    EXPECT_EQ(query.entities({QStringLiteral("h"), QStringLiteral("c")}), both);
    EXPECT_EQ(query.entities({QStringLiteral("gone"), QStringLiteral("h")}), std::vector<WidgetListEntity>{both[1]});
    EXPECT_TRUE(query.entities({}).empty());
    EXPECT_EQ(query.defaultResult(), both[0]);
}

} // namespace
} // namespace tf::widget
