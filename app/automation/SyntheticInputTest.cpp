/*
 * Tests the drain, the made-up clicks and typing, and the script driver's filters on small real
 * widgets. Windows are shown first, because clicks need a native handle and painting needs
 * visibility. The tests run no event loop of their own: blockOn(drain()) lets queued work happen,
 * so what is checked before it shows the immediate effect and what is checked after it the queued
 * one.
 */
#include "app/automation/SyntheticInput.h"

#include "app/automation/Drain.h"
#include "app/automation/ScriptDriver.h"
#include "platform/async/Blocking.h"
#include "testing/store/RecordMakers.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tf::app {
namespace {

// Counts its paint events.
class Painted : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(Drain, ReturnsAfterWhatWasQueuedAndDrawsOnlyVisibleWindows)
{
    Painted shown;
    shown.resize(100, 80);
    shown.show();
    Painted hidden;
    hidden.resize(100, 80);
    bool ran = false;
    // Queued before the drain starts, so it must have run by the time the drain is over.
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    const int before = shown.paints;
    QCoro::Task<void> drained = drain();
    // The drain can't be finished yet: it has to go through the event loop, which runs only within
    // blockOn.
    EXPECT_FALSE(drained.isReady());
    blockOn(std::move(drained));
    EXPECT_TRUE(ran);
    EXPECT_GT(shown.paints, before);
    EXPECT_EQ(hidden.paints, 0);
}

TEST(SyntheticInput, ASentClickHasClickedWhenItReturnsAndAPostedOneWhenTheLoopRuns)
{
    QMainWindow window;
    auto* button = new QPushButton(QStringLiteral("Go"));
    window.setCentralWidget(button);
    window.resize(200, 100);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // Clicks are aimed in window coordinates, so the button's own centre is mapped to the window.
    const QPointF centre = QPointF(button->mapTo(&window, button->rect().center()));

    SyntheticInput::sendClick(&window, centre);
    // No event loop has run in between, so press and release were both handled within the call.
    EXPECT_EQ(clicks, 1);

    SyntheticInput::postClick(&window, centre);
    // Still 1: the posted press and release wait in the queue until the drain below.
    EXPECT_EQ(clicks, 1);
    blockOn(drain());
    EXPECT_EQ(clicks, 2);

    const auto press = SyntheticInput::makeMouseEvent(QEvent::MouseButtonPress, &window, centre);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->button(), Qt::LeftButton);
    EXPECT_EQ(press->modifiers(), Qt::NoModifier);
    EXPECT_FALSE(SyntheticInput::makeMouseEvent(QEvent::KeyPress, &window, centre));
    // Never shown, so it has no native handle and no event can be made for it.
    QWidget never;
    EXPECT_FALSE(SyntheticInput::makeMouseEvent(QEvent::MouseButtonPress, &never, centre)) << "no window handle";
}

TEST(SyntheticInput, PostedClicksInARowEachLandWhereTheyWereAimed)
{
    QWidget window;
    auto* left = new QPushButton(QStringLiteral("Left"), &window);
    auto* right = new QPushButton(QStringLiteral("Right"), &window);
    left->setGeometry(10, 10, 80, 30);
    right->setGeometry(110, 10, 80, 30);
    window.resize(200, 50);
    window.show();
    QStringList clicked;
    QObject::connect(left, &QPushButton::clicked, [&] { clicked << QStringLiteral("left"); });
    QObject::connect(right, &QPushButton::clicked, [&] { clicked << QStringLiteral("right"); });

    // The buttons cover x from 10 to 90 and from 110 to 190, so these points are their centres.
    // Switching sides twice shows that a later click doesn't pull an earlier one to its own place.
    SyntheticInput::postClick(&window, QPointF(50, 25));
    SyntheticInput::postClick(&window, QPointF(150, 25));
    SyntheticInput::postClick(&window, QPointF(50, 25));
    blockOn(drain());
    EXPECT_EQ(clicked, (QStringList{"left", "right", "left"}));
}

TEST(SyntheticInput, TypingCommitsOneGraphemeAtATimeToWhicheverWidgetIsTheTarget)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QPlainTextEdit;
    auto* second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QWidget* target = first;
    int asked = 0;
    QStringList seen;
    QObject::connect(first, &QPlainTextEdit::textChanged, [&] { seen << first->toPlainText(); });
    // The target moves to the line field after the first line's three
    // characters and the line break.
    blockOn(SyntheticInput::typeLines({QStringLiteral("e\u0301\U0001F44Dx"), QStringLiteral("ab")}, [&]() -> QWidget* {
        // Counts the questions: the three characters ask 1 to 3, the Return between the lines is
        // 4, and "a" and "b" are 5 and 6. Switching at 5 therefore leaves the line break in the
        // first field and sends the second line to the other.
        ++asked;
        if (asked == 5) {
            target = second;
        }
        return target;
    }));
    EXPECT_EQ(first->toPlainText(), QStringLiteral("e\u0301\U0001F44Dx\n"));
    // The first change already holds both code points. Typed one by one, a bare "e" would have
    // been seen before.
    EXPECT_EQ(seen.first(), QStringLiteral("e\u0301")) << "a base letter and its mark go in as one";
    EXPECT_EQ(second->text(), QStringLiteral("ab"));
    // One question for each character and each line break, none for the end of the last line.
    EXPECT_EQ(asked, 6);

    // The two regional indicators in the middle form one flag, so they stay together as a single
    // cluster.
    EXPECT_EQ(SyntheticInput::graphemes(QStringLiteral("a\U0001F1E9\U0001F1EAb")),
        (QStringList{QStringLiteral("a"), QStringLiteral("\U0001F1E9\U0001F1EA"), QStringLiteral("b")}));
    EXPECT_TRUE(SyntheticInput::graphemes(QString()).isEmpty());
}

TEST(ScriptDriver, FiltersKeepTheirInputsOrder)
{
    std::vector<TaskRecord> tasks;
    for (const char* title : {"A", "B", "C", "B"}) {
        // The position is part of the id, giving A0, B1, C2 and B3. The two tasks titled B can so
        // be told apart, and those at odd positions are starred.
        TaskRecord task = testing::makeTask(QString::fromLatin1(title) + QString::number(tasks.size()), QStringLiteral("l"));
        task.title = QString::fromLatin1(title);
        task.starred = tasks.size() % 2 == 1;
        tasks.push_back(task);
    }
    // Returns ids, not titles, since the titles alone would not show which B came through.
    const auto titles = [](const std::vector<TaskRecord>& list) {
        QStringList out;
        for (const TaskRecord& task : list) {
            out << task.id;
        }
        return out;
    };
    EXPECT_EQ(titles(ScriptDriver::starredOnly(tasks)), (QStringList{QStringLiteral("B1"), QStringLiteral("B3")}));
    // The wanted titles are given as C, B, but the result follows the tasks' order: B1, C2, B3.
    EXPECT_EQ(titles(ScriptDriver::tasksTitledAnyOf(tasks, {QStringLiteral("C"), QStringLiteral("B")})),
        (QStringList{QStringLiteral("B1"), QStringLiteral("C2"), QStringLiteral("B3")}));

    QAction one(QStringLiteral("One"));
    QAction line;
    line.setSeparator(true);
    QAction two(QStringLiteral("Two"));
    EXPECT_EQ(ScriptDriver::nonSeparatorItems({&one, &line, &two}), (QList<QAction*>{&one, &two}));

    QWidget plain;
    QWidget named;
    named.setObjectName(QStringLiteral("pill"));
    QWidget again;
    again.setObjectName(QStringLiteral("pill"));
    // Two widgets share the name; the earlier one in the list is taken.
    EXPECT_EQ(ScriptDriver::firstView(QStringLiteral("pill"), {&plain, &named, &again}), &named);
    // The plain widget's object name is empty too, yet an empty name must not match it.
    EXPECT_EQ(ScriptDriver::firstView(QString(), {&plain}), nullptr);
}

TEST(ScriptDriver, AViewCutOffByUpToOnePixelStillCountsAsFullyVisible)
{
    QScrollArea scroll;
    // Without a frame and scroll bars the viewport has exactly the scroll area's 100 by 100
    // pixels, on which the positions below rely.
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->resize(100, 300);
    QList<QWidget*> cards;
    // The viewport is 100 high: a card at 51 loses one pixel, at 52 two.
    for (const int top : {0, 51, 52}) {
        auto* card = new QWidget(content);
        card->setGeometry(0, top, 100, 50);
        cards << card;
    }
    scroll.setWidget(content);
    scroll.resize(100, 100);
    scroll.show();
    blockOn(drain());
    // The card cut by one pixel passes and the one cut by two does not, which pins the tolerance
    // from both sides.
    EXPECT_EQ(ScriptDriver::fullyVisibleViews(cards), (QList<QWidget*>{cards[0], cards[1]}));
}

} // namespace
} // namespace tf::app
