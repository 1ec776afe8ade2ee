/*
 * Checks a shown table against sources whose rows are plain string keys. A test changes the
 * source's keys first, then tells the table by a batch, a reload, a key change or a crossfade, and
 * reads the result back from the live row labels. Time comes from a fake clock, so animations are
 * stopped at chosen moments, while painting is observed through event filters and grabbed
 * pictures. Drags are played by sending Qt drag events to the viewport, or through a runner that
 * replaces Qt's own drag loop. The expected pixel positions follow from rows of 30 and headers of
 * 20 pixels.
 */
#include "kit/tables/RowTable.h"

#include "kit/desktop/DesktopSettings.h"
#include "kit/desktop/MotionPreference.h"
#include "kit/tables/RowFields.h"
#include "kit/tables/SelectableRow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLabel>
#include <QImage>
#include <QMap>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::kit;

namespace {

// Rows named by keys; "h:" keys are 20-pixel headers that cannot be
// selected, every other row is 30 pixels. Each row widget is a label that
// shows its key.
class KeySource : public RowTableSource {
public:
    QStringList keys;
    // Counts real widgets; a request for the blank kind returns null before the count goes up.
    int made = 0;
    // Rows in the order they were clicked, headers included, since a header refuses selection but
    // not the click.
    std::vector<int> clicks;

    int numberOfRows(const RowTable&) const override { return static_cast<int>(keys.size()); }
    int heightOfRow(const RowTable&, int row) const override { return isHeader(row) ? 20 : 30; }
    QString identifierOfRow(const RowTable&, int row) const override
    {
        // Headers and rows are different kinds, so a label made for one is not handed to the
        // other. A "blank:" row is no header and keeps the height of 30.
        if (keys[row].startsWith("blank:")) {
            return "blank";
        }
        return isHeader(row) ? "header" : "row";
    }
    QWidget* makeRowWidget(RowTable&, const QString& identifier) override
    {
        if (identifier == "blank") {
            return nullptr; // a kind without a widget
        }
        ++made;
        return new QLabel;
    }
    void configureRowWidget(RowTable&, QWidget* widget, int row) override
    {
        // The cast relies on the widgets made by this source and the sources derived from it being
        // labels. The text is the key unless `content` has an entry for it.
        static_cast<QLabel*>(widget)->setText(content.value(keys[row], keys[row]));
        widget->setAccessibleName(keys[row]);
    }
    // What a row shows, when it is not its key.
    QMap<QString, QString> content;
    bool shouldSelectRow(const RowTable&, int row) const override { return !isHeader(row); }
    void clickedRow(RowTable&, int row, Qt::KeyboardModifiers) override { clicks.push_back(row); }

    bool isHeader(int row) const { return keys[row].startsWith("h:"); }
};

// A row's key equals its first index, so a label's text tells which row it was filled for, even
// after rows have moved.
QStringList numbered(int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i) {
        keys.append(QString::number(i));
    }
    return keys;
}

// Members are destroyed in reverse order, so the table goes first, while the clock, the motion
// preference and this source still exist. Keep the table last when adding members.
struct RowTableFixture : ::testing::Test {
    FakeClock clock;
    DesktopSettings desktop;
    MotionPreference motion{&desktop};
    KeySource source;
    RowTable table{nullptr, clock};

    RowTableFixture()
    {
        // Removes a value inherited from the shell, so the tests do not run with one set.
        qunsetenv("TF_REDUCE_MOTION");
        table.resize(400, 300);
        table.setMotion(&motion);
        // A batch animates just on a visible table, and a key change falls back to a plain reload
        // on a hidden one.
        table.show();
    }

    // The keys are set before setSource, as the tests expect the rows to be live right after it.
    // Loops call this again with the same source and count on the table reading the rows anew.
    void use(QStringList keys)
    {
        source.keys = std::move(keys);
        table.setSource(&source);
    }

    // The keys the live widgets show, top to bottom, and whether they sit
    // one after another without gaps.
    QStringList shown() const
    {
        // Live rows reach a margin beyond the view, so a long list yields more keys than are
        // visible. A row without a widget adds nothing.
        QStringList out;
        for (const auto& [row, widget] : table.liveRows()) {
            out.append(static_cast<QLabel*>(widget)->text());
        }
        return out;
    }
    bool laidOutInOrder() const
    {
        // Starts below zero so the first row has no neighbour to match. Rows in the margin above
        // the view also end at negative positions: after a row from -60 to -30 the adjacency check
        // is skipped, and the next row is held against its own rectangle alone.
        int expected = -1;
        for (const auto& [row, widget] : table.liveRows()) {
            const int y = table.rectOfRow(row).top() - table.verticalScrollBar()->value();
            if (widget->y() != y || (expected >= 0 && y != expected)) {
                return false;
            }
            expected = y + widget->height();
        }
        return true;
    }
    // Finds live rows by their text. A row removed by a batch is no longer live even while it
    // fades, so a test that needs its widget must fetch it before the batch.
    QWidget* widgetShowing(const QString& key) const
    {
        for (const auto& [row, widget] : table.liveRows()) {
            if (static_cast<QLabel*>(widget)->text() == key) {
                return widget;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(RowTableFixture, OnlyTheRowsInViewLiveAndScrollingReusesThem)
{
    use(numbered(10000));
    // An upper estimate: a viewport 300 pixels high gives 300 / 30 + 1 = 11 rows, the extra one
    // for rows cut at the edges. The next line adds the margin on both sides and two more rows for
    // rounding.
    const int inView = table.viewport()->height() / 30 + 1;
    const int withMargin = inView + 2 * RowTable::liveMargin / 30 + 2;
    struct Case {
        const char* where;
        int scrollTo;
    };
    // Built after the source is set, because the end case reads the scroll bar's maximum. Offset
    // 150000 lies at the top of row 5000, and 600 at the top of row 20.
    const Case cases[] = {
        {"top", 0},
        {"middle", 150000},
        {"end", table.verticalScrollBar()->maximum()},
        {"back near the top", 600},
    };
    for (const Case& c : cases) {
        table.verticalScrollBar()->setValue(c.scrollTo);
        const auto live = table.liveRows();
        EXPECT_LE(static_cast<int>(live.size()), withMargin) << c.where;
        // The range is half open: `to` is the first row past the view.
        const auto [from, to] = table.visibleRows();
        for (int row = from; row < to; ++row) {
            ASSERT_NE(table.widgetForRow(row), nullptr) << c.where << " row " << row;
            EXPECT_EQ(static_cast<QLabel*>(table.widgetForRow(row))->text(), QString::number(row)) << c.where;
        }
        EXPECT_TRUE(laidOutInOrder()) << c.where;
    }
    // The last case left the table at offset 600, so the range ends counted from row 600 / 30 =
    // 20.
    EXPECT_EQ(table.visibleRows().second - 1, 600 / 30 + table.viewport()->height() / 30);
    // Scrolling a whole list long made no more widgets than two screens.
    EXPECT_LE(source.made, 2 * withMargin);
    // The table's own count has to agree with the source's, which leaves out null results.
    EXPECT_EQ(table.madeWidgets(), source.made);
}

TEST_F(RowTableFixture, ABatchFadesAndSlidesIntoTheNewOrder)
{
    use({"a", "b", "c", "d", "e"});
    // Fetched now, since "c" can no longer be found among the live rows once it is removed.
    QWidget* c = widgetShowing("c");
    ASSERT_TRUE(c);
    // The source changes before the batch ends: 5 rows, less 1, plus 1, must equal the 5 it
    // reports. Removal 2 is numbered in the old rows ("c"), insertion 3 in the new ones ("x").
    source.keys = {"a", "b", "d", "x", "e"};
    table.beginUpdates();
    table.removeRows({2});
    table.insertRows({3});
    table.endUpdates();

    EXPECT_TRUE(table.isAnimating());
    // The removed row is still drawn, fading, while the others slide.
    EXPECT_TRUE(c->isVisible());
    QWidget* x = widgetShowing("x");
    ASSERT_TRUE(x);
    // The new row starts one height above its place: bound for 90, it stands at 60 before the
    // clock moves.
    EXPECT_LT(x->y(), table.rectOfRow(3).top());
    // Two steps, because the batch must still be running after 100 ms and be over after 200 ms.
    clock.advance(100ms);
    EXPECT_TRUE(table.isAnimating());
    clock.advance(100ms);
    EXPECT_FALSE(table.isAnimating());
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(shown(), QStringList({"a", "b", "d", "x", "e"}));
    EXPECT_TRUE(laidOutInOrder());
    // A leftover opacity effect would go on routing the row through an offscreen drawing after it
    // is fully shown.
    EXPECT_EQ(x->graphicsEffect(), nullptr);
}

TEST_F(RowTableFixture, NothingAnimatesWhenAChangeLiesAboveTheFirstRowInView)
{
    use(numbered(200));
    // Offset 1500 puts row 50 at the top, so the removed row 3 lies far above the view.
    table.verticalScrollBar()->setValue(30 * 50);
    source.keys.removeAt(3);
    table.removeRows({3});
    EXPECT_FALSE(table.isAnimating());
    EXPECT_TRUE(laidOutInOrder());
    // With key 3 gone, row n shows key n + 1 from row 3 on. The check reads the first visible row
    // afresh instead of assuming which one it is.
    EXPECT_EQ(static_cast<QLabel*>(table.widgetForRow(table.firstVisibleRow()))->text(),
              QString::number(table.firstVisibleRow() + 1));
}

TEST_F(RowTableFixture, WithReducedMotionRowsOnlyFade)
{
    // Switching the desktop's animations off stops the sliding. The batch itself still animates,
    // so isAnimating holds below.
    desktop.reportAnimationsEnabled(false);
    use({"a", "b", "c"});
    source.keys = {"x", "a", "b", "c"};
    table.insertRows({0});
    ASSERT_TRUE(table.isAnimating());
    QWidget* a = widgetShowing("a");
    QWidget* x = widgetShowing("x");
    // No sliding: everything stands in its final place at once.
    EXPECT_EQ(a->y(), table.rectOfRow(1).top());
    EXPECT_EQ(x->y(), table.rectOfRow(0).top());
    // The inserted row fades in through an opacity effect, the one visible sign of the animation
    // in this mode.
    ASSERT_NE(x->graphicsEffect(), nullptr);
    clock.advance(200ms);
    EXPECT_FALSE(table.isAnimating());
    EXPECT_EQ(shown(), QStringList({"x", "a", "b", "c"}));
}

TEST_F(RowTableFixture, SelectionFollowsTheBatchAndDropsRemovedRows)
{
    use({"a", "b", "c", "d", "e", "f"});
    // Selects "b", "d" and "f". "b" goes away in the batch, so two selected rows should be left.
    table.selectRows({1, 3, 5}, false);
    source.keys = {"n", "a", "d", "e", "f"};
    table.beginUpdates();
    table.removeRows({1, 2});
    table.insertRows({0});
    table.endUpdates();
    // Old row 3 loses two rows before it and gains one, giving 3 - 2 + 1 = 2; old row 5 gives 4 in
    // the same way. The selection is right at once, and the check after the clock moves shows that
    // ending the animation leaves it alone.
    EXPECT_EQ(table.selectedRows(), std::vector<int>({2, 4}));
    clock.advance(200ms);
    EXPECT_EQ(table.selectedRows(), std::vector<int>({2, 4}));
}

TEST_F(RowTableFixture, ASourceThatDoesNotFitTheBatchIsShownAsItIs)
{
    use({"a", "b", "c"});
    table.selectRows({2}, false);
    // The source lost two rows but the batch names one.
    source.keys = {"a"};
    // The batch expects 3 - 1 = 2 rows while the source reports 1, so the table drops the batch
    // and reloads.
    table.removeRows({1});
    EXPECT_FALSE(table.isAnimating());
    EXPECT_EQ(shown(), QStringList({"a"}));
    // The selected row 2 has no counterpart in a table of one row.
    EXPECT_TRUE(table.selectedRows().empty());
}

TEST_F(RowTableFixture, AReloadDuringAnAnimationShowsTheCurrentRows)
{
    use({"a", "b", "c"});
    source.keys = {"a", "c"};
    table.removeRows({1});
    ASSERT_TRUE(table.isAnimating());
    source.keys = {"z"};
    table.reloadData();
    EXPECT_FALSE(table.isAnimating());
    EXPECT_EQ(shown(), QStringList({"z"}));
    // Runs the clock past the end of the animation that was cut off; a step of it still taking
    // effect could move rows or bring old ones back.
    clock.advance(300ms);
    EXPECT_EQ(shown(), QStringList({"z"}));
    EXPECT_TRUE(laidOutInOrder());
}

TEST_F(RowTableFixture, ClicksSelectExtendAndSkipHeaders)
{
    use({"h:Today", "a", "b", "c", "h:Later", "d"});
    // Row rectangles are in content coordinates. They serve as viewport points because this table
    // is not scrolled.
    auto click = [&](int row, Qt::KeyboardModifiers mods = {}) {
        const QRect rect = table.rectOfRow(row);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, mods, QPoint(10, rect.center().y()));
    };
    click(1);
    EXPECT_EQ(table.selectedRows(), std::vector<int>({1}));
    // Adds row 3 and also makes it the anchor, as the next click shows by extending from 3 and not
    // from 1.
    click(3, Qt::ControlModifier);
    EXPECT_EQ(table.selectedRows(), std::vector<int>({1, 3}));
    // Shift takes the range from the anchor 3 to 5 and replaces the earlier selection. Row 4 is a
    // header and is left out.
    click(5, Qt::ShiftModifier);
    EXPECT_EQ(table.selectedRows(), std::vector<int>({3, 5}));
    // A click on a header leaves the selection as it was, yet the table records the clicked row
    // and the source hears of it.
    click(0);
    EXPECT_EQ(table.selectedRows(), std::vector<int>({3, 5}));
    EXPECT_EQ(table.clickedRow(), 0);
    EXPECT_EQ(source.clicks, std::vector<int>({1, 3, 5, 0}));

    // Down moves past the header to the next selectable row, and stops at
    // the end.
    table.selectRows({3}, false);
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(table.selectedRows(), std::vector<int>({5}));
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(table.selectedRows(), std::vector<int>({5}));
    // From row 5, Up passes the header at 4 and reaches 3; Shift keeps row 5 in the selection.
    QTest::keyClick(&table, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(table.selectedRows(), std::vector<int>({3, 5}));
}

TEST_F(RowTableFixture, ReloadingRowsRefreshesTheirWidgetsOnly)
{
    use({"a", "b", "c"});
    QWidget* b = widgetShowing("b");
    source.keys[1] = "B";
    // Changed in the source but not named in the reload, so the third label must go on showing
    // "c".
    source.keys[2] = "C";
    table.reloadRows({1});
    EXPECT_EQ(static_cast<QLabel*>(b)->text(), "B");
    EXPECT_EQ(shown(), QStringList({"a", "B", "c"}));
}

// A reloaded row of another height moves the rows below it, however few
// rows are reloaded; so does a source that has other rows now.
TEST_F(RowTableFixture, ReloadedRowsOfAnotherHeightMoveTheRowsBelow)
{
    struct Case {
        const char* what;
        QStringList keys;
        std::vector<int> reloaded;
        // Sum of the heights above the last row: 30 + 30 = 60, with a header in the middle 30 + 20
        // = 50, and for the last of four rows 30 + 30 + 20 = 80.
        int lastTop;
    };
    const Case cases[] = {
        {"the same heights", {"a", "B", "c"}, {1}, 60},
        {"a row became a header", {"a", "h:b", "c"}, {1}, 50},
        {"a header became a row again", {"a", "b", "c"}, {1}, 60},
        {"a row more, one reloaded", {"a", "b", "h:x", "c"}, {0}, 80},
    };
    for (const Case& c : cases) {
        // Goes back to three plain rows, so no case builds on the heights the one before it left.
        use({"a", "b", "c"});
        source.keys = c.keys;
        table.reloadRows(c.reloaded);
        // The last row is counted in the new keys. In the fourth case it is row 3, which did not
        // exist before the reload of row 0.
        const int last = static_cast<int>(c.keys.size()) - 1;
        EXPECT_EQ(table.rectOfRow(last).top(), c.lastTop) << c.what;
        EXPECT_EQ(table.numberOfRows(), static_cast<int>(c.keys.size())) << c.what;
        EXPECT_TRUE(laidOutInOrder()) << c.what;
    }
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    // Looking up a widget that was not painted adds it with a count of 0, so the test can index
    // the map without checking first.
    std::map<const QObject*, int> paints;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints[watched];
        }
        // False lets the event go on to the widget; true would swallow the paint and leave the row
        // undrawn.
        return false;
    }
};

// Rows reloaded at their own heights are drawn again alone, where they are
// in view: the rows around them keep what they drew.
TEST_F(RowTableFixture, RowsReloadedAtTheirHeightsAloneAreDrawnAgain)
{
    struct Case {
        const char* what;
        QStringList before;
        QStringList keys;
        std::vector<int> reloaded;
        int scrollTo = 0;
    };
    // In the scrolled case offset 300 puts row 10 at the top, so rows 12 and 15 are in view while
    // 2 and 39 are not. Just the first two may be painted.
    const Case cases[] = {
        {"one row", {"a", "b", "c"}, {"a", "B", "c"}, {1}},
        {"two rows apart", {"a", "b", "c"}, {"A", "b", "C"}, {0, 2}},
        {"a row showing the same", {"a", "b", "c"}, {"a", "b", "c"}, {1}},
        // Showing the same, so that only the table's own update draws them.
        {"rows above, in and below the scrolled view", numbered(40), numbered(40), {2, 12, 15, 39}, 300},
    };
    for (const Case& c : cases) {
        use(c.before);
        table.verticalScrollBar()->setValue(c.scrollTo);
        // Paints still pending from the new source and the scroll are flushed before the counter
        // is attached; otherwise they would be counted as the reload's.
        QApplication::processEvents();
        // One counter per case: its filters disappear with it, so later cases start from zero.
        PaintCounter counter;
        for (const auto& [row, widget] : table.liveRows()) {
            widget->installEventFilter(&counter);
        }
        source.keys = c.keys;
        table.reloadRows(c.reloaded);
        QApplication::processEvents();
        int drawn = 0;
        for (const auto& [row, widget] : table.liveRows()) {
            const bool reloaded = std::find(c.reloaded.begin(), c.reloaded.end(), row) != c.reloaded.end();
            const bool inView = widget->geometry().intersects(table.viewport()->rect());
            // Checks both directions: a reloaded row in view must be painted, and a neighbour or a
            // reloaded row out of view must not.
            EXPECT_EQ(counter.paints[widget] > 0, reloaded && inView) << c.what << ", row " << row;
            drawn += counter.paints[widget] > 0 ? 1 : 0;
        }
        // Catches a case whose reloaded rows all lie out of view, where the checks above would
        // hold with nothing painted.
        EXPECT_GT(drawn, 0) << c.what;
    }
}

TEST_F(RowTableFixture, InsetsMoveTheRows)
{
    use({"a", "b"});
    table.setContentInsets(10, 40);
    EXPECT_EQ(table.rectOfRow(0).top(), 10);
    EXPECT_EQ(widgetShowing("a")->y(), 10);
    // With a top inset of 10, y 5 lies above the first row and y 15 inside it, as row 0 spans 10
    // to 40.
    EXPECT_EQ(table.rowAt(QPoint(5, 5)), -1);
    EXPECT_EQ(table.rowAt(QPoint(5, 15)), 0);

    table.setSideInsets(20, 24);
    const QRect a = widgetShowing("a")->geometry();
    EXPECT_EQ(a.left(), 20);
    // The row is the viewport's width W less 20 + 24, and QRect::right is left + width - 1: 20 + W
    // - 44 - 1 = W - 25.
    EXPECT_EQ(a.right(), table.viewport()->width() - 25);
    EXPECT_EQ(table.rectOfRow(1).left(), 20);
    // Rows inserted while sliding in land inside the insets too.
    source.keys.insert(0, "c");
    // The animated path sets positions by itself, so the left inset has to be honoured there as
    // well as in the plain layout.
    table.insertRows({0});
    clock.advance(RowTable::batchDuration * 2);
    QCoreApplication::processEvents();
    // Does nothing if the clock has already ended the batch; the positions below are final either
    // way.
    table.finishAnimation();
    EXPECT_EQ(widgetShowing("c")->x(), 20);
    EXPECT_EQ(widgetShowing("a")->x(), 20);
}

TEST_F(RowTableFixture, ACrossfadeShowsTheNewRowsUnderTheOldPicture)
{
    use({"a", "b"});
    source.keys = {"p", "q", "r"};
    table.crossfade(180ms);
    EXPECT_EQ(shown(), QStringList({"p", "q", "r"}));
    // Tells the fading picture from the row labels by its pixmap: row labels show text and have
    // none.
    auto pictures = [&] {
        int n = 0;
        for (QLabel* label : table.viewport()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            n += label->isVisible() && !label->pixmap().isNull() ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(pictures(), 1);
    clock.advance(180ms);
    // Processing events does not by itself run deferred deletions outside the event loop, so they
    // are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pictures(), 0);
}

// Until the event loop gets to its deferred deletions (a driver that only
// processes events never does), a finished picture left showing would lie
// over the rows and be painted with each of them, one more with every fade.
TEST_F(RowTableFixture, AFinishedCrossfadeLeavesTheScreenBeforeItIsDeleted)
{
    use({"a", "b"});
    // Three fades run to their end with no deferred deletion in between, so up to three finished
    // pictures can still be children of the viewport.
    for (const QStringList& keys : {QStringList{"p"}, QStringList{"q", "r"}, QStringList{"s"}}) {
        source.keys = keys;
        table.crossfade(180ms);
        clock.advance(180ms);
    }
    // Counts what is visible, not what exists: a finished picture may wait for deletion as long as
    // it is hidden.
    int showing = 0;
    for (QLabel* label : table.viewport()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        showing += label->isVisible() && !label->pixmap().isNull() ? 1 : 0;
    }
    EXPECT_EQ(showing, 0);
    EXPECT_EQ(shown(), QStringList({"s"}));
}

// A change run under the fade: the picture is the table as it was shown,
// the rows that stay keep their widgets and only the new row is filled.
TEST_F(RowTableFixture, ACrossfadedChangeFadesFromTheShownRowsAndKeepsTheStayingWidgets)
{
    use({"a", "b", "c"});
    // Draws the rows now, so that the window's last frame, which the crossfade may copy, already
    // holds them.
    table.viewport()->repaint();
    QCoreApplication::processEvents();
    // Both pictures are brought to one format, so that the comparison is about the pixels and not
    // about how they are stored.
    const QImage before = table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QWidget* const b = widgetShowing("b");
    source.keys = {"b", "c", "d"};
    table.crossfade(180ms, [&] {
        table.beginUpdates();
        // Row 0 is "a" in the old numbering and row 2 is "d" in the new one. Without animation the
        // rows reach their places inside the change, under the picture.
        table.removeRows({0}, RowTable::Animation::none);
        table.insertRows({2}, RowTable::Animation::none);
        table.endUpdates();
    });
    EXPECT_EQ(shown(), QStringList({"b", "c", "d"}));
    // Compares the pointers: "b" moved from row 1 to row 0 with its own widget instead of being
    // filled into another.
    EXPECT_EQ(widgetShowing("b"), b);
    EXPECT_TRUE(laidOutInOrder());
    QImage picture;
    for (QLabel* label : table.viewport()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->isVisible() && !label->pixmap().isNull()) {
            picture = label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        }
    }
    // The picture has to be taken before the change runs, or it would already show "d".
    EXPECT_EQ(picture, before);
    clock.advance(180ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
}

namespace {

// Counts the paint events a widget's children receive.
class ChildPaints : public QObject {
public:
    int count = 0;
    explicit ChildPaints(QWidget& parent)
    {
        // The search goes through all levels and takes in the fading picture too. Children added
        // later are not counted, so make this object after the crossfade has begun.
        for (QWidget* child : parent.findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The rows whose live widgets were painted since it was made.
class RowPaints : public QObject {
public:
    std::set<int> painted;
    // Row numbers are fixed when this is made. If a widget is later reused for another row, its
    // paints are still reported under the old number.
    explicit RowPaints(const RowTable& table)
    {
        for (const auto& [row, widget] : table.liveRows()) {
            rows_[widget] = row;
            widget->installEventFilter(this);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // The lookup cannot miss, because the filter is installed on just the widgets entered
            // in the map.
            painted.insert(rows_.at(watched));
        }
        return false;
    }

private:
    std::map<QObject*, int> rows_;
};

} // namespace

// While the old picture is fully opaque it alone is painted; once it fades
// the new rows are painted under it, and the window shows a mix of both.
TEST_F(RowTableFixture, AnOpaqueCrossfadePictureHidesTheRowsUntilItFades)
{
    use({"a", "b", "c"});
    table.viewport()->repaint();
    QCoreApplication::processEvents();
    // Repaints the viewport and then grabs it. The paint counts below therefore cover both
    // drawings.
    const auto frame = [&] {
        table.viewport()->repaint();
        return table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = frame();
    source.keys = {"x", "y", "z"};
    table.crossfade(180ms);
    struct Step {
        const char* what;
        std::chrono::milliseconds advance;
        bool rowsPainted;
    };
    // Advances add up: 0 ms leaves the picture opaque, 90 of 180 ms is half the fade, and the 90
    // ms after the loop end it.
    const Step steps[] = {{"opaque", 0ms, false}, {"half faded", 90ms, true}};
    for (const Step& step : steps) {
        clock.advance(step.advance);
        // Made after the clock has moved and just before the frame, so it counts the painting of
        // that frame.
        ChildPaints paints(*table.viewport());
        const QImage now = frame();
        // The picture itself paints once either way.
        EXPECT_EQ(paints.count > 1, step.rowsPainted) << step.what;
        // While opaque the picture must match the old rows pixel for pixel; at half fade the new
        // rows show through and the frame must differ.
        EXPECT_EQ(now == before, !step.rowsPainted) << step.what;
    }
    clock.advance(90ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(frame(), before);
}

namespace {

// Accepts drags of rows between the first three rows only, and records
// drops and whether each validated drag was the table's own.
class DroppingSource : public KeySource {
public:
    // Targets as acceptDrop received them, after validateDrop had moved them.
    std::vector<DropTarget> dropped;
    // Gets an entry for each call of validateDrop, refused ones included, so its length also tells
    // how often the table asked.
    std::vector<bool> fromHere;
    QMimeData* dragData(RowTable&, const std::vector<int>& rows) override
    {
        auto* data = new QMimeData;
        QStringList picked;
        for (int row : rows) {
            // The keys are joined in the order the table passes the rows, which lets a test check
            // that order too.
            picked.append(keys[row]);
        }
        data->setData("com.corvane.tallyforge.tasks", picked.join(",").toUtf8());
        return data;
    }
    bool mayTakeDrag(const RowTable&, const QMimeData* data) const override
    {
        return data->hasFormat("com.corvane.tallyforge.tasks");
    }
    Qt::DropAction validateDrop(RowTable&, const QMimeData* data, bool fromThisTable, DropTarget& target) override
    {
        fromHere.push_back(fromThisTable);
        if (!data->hasFormat("com.corvane.tallyforge.tasks")) {
            return Qt::IgnoreAction;
        }
        // A drop on a row is turned into the gap above that same row. The table has to show and
        // deliver the changed target, not the one it proposed.
        if (target.position == DropTarget::Position::on) {
            target.position = DropTarget::Position::above;
        }
        // Gaps 0 to 3 are the ones around the first three rows; the gap above row 3 is the one
        // below row 2.
        return target.row <= 3 ? Qt::MoveAction : Qt::IgnoreAction;
    }
    bool acceptDrop(RowTable&, const QMimeData*, const DropTarget& target) override
    {
        dropped.push_back(target);
        return true;
    }
};

} // namespace

TEST_F(RowTableFixture, ADragShowsTheGapAndReportsWhereItDrops)
{
    DroppingSource dropping;
    dropping.keys = {"a", "b", "c", "d", "e", "f"};
    table.setSource(&dropping);
    QMimeData tasks;
    // The content is not read in this test; the format alone decides whether the source takes the
    // drag.
    tasks.setData("com.corvane.tallyforge.tasks", "e");
    QDragEnterEvent enter(QPoint(20, 5), Qt::MoveAction, &tasks, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &enter);
    // Plays one move and reports whether it was taken. A quarter of a 30-pixel row, 7.5 pixels,
    // counts as gap at either edge: y 32 is 2 into row 1 and means the gap above it, while y 75 is
    // 15 into row 2 and means the row itself.
    auto over = [&](int y) {
        QDragMoveEvent move(QPoint(20, y), Qt::MoveAction, &tasks, Qt::LeftButton, {});
        QApplication::sendEvent(table.viewport(), &move);
        return move.isAccepted();
    };

    // Near the top edge of row 1: the gap above it.
    EXPECT_TRUE(over(32));
    ASSERT_TRUE(table.dropIndicator().has_value());
    EXPECT_EQ(*table.dropIndicator(), (DropTarget{1, DropTarget::Position::above}));
    // The middle of row 2 is retargeted by the source to the gap above it.
    EXPECT_TRUE(over(75));
    EXPECT_EQ(*table.dropIndicator(), (DropTarget{2, DropTarget::Position::above}));
    // Row 5 is refused: no gap, the drag is not accepted.
    EXPECT_FALSE(over(165));
    EXPECT_FALSE(table.dropIndicator().has_value());

    // The table validates again on the drop, so a refused place gives no drop even when the event
    // is sent straight to it.
    QDropEvent refused(QPointF(20, 165), Qt::MoveAction, &tasks, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &refused);
    EXPECT_TRUE(dropping.dropped.empty());

    // A new drag comes in and drops in the gap below row 2.
    QDragEnterEvent again(QPoint(20, 5), Qt::MoveAction, &tasks, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &again);
    // y 88 is 28 pixels into row 2, past 22.5, and so means the gap above row 3.
    EXPECT_TRUE(over(88));
    QDropEvent drop(QPointF(20, 88), Qt::MoveAction, &tasks, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &drop);
    ASSERT_EQ(dropping.dropped.size(), 1u);
    EXPECT_EQ(dropping.dropped[0], (DropTarget{3, DropTarget::Position::above}));
    EXPECT_FALSE(table.dropIndicator().has_value());
    // The table reports the drop and leaves the order to its source, which here merely records it.
    EXPECT_EQ(dropping.keys, QStringList({"a", "b", "c", "d", "e", "f"}));
    // The events are built by hand and no drag was started by the table, so neither the event's
    // source nor its data marks it as the table's own.
    EXPECT_TRUE(std::none_of(dropping.fromHere.begin(), dropping.fromHere.end(), [](bool own) { return own; }))
        << "a drag the table did not start comes from elsewhere";

    // Something that is not a to-do is refused everywhere: no row could take
    // it, so its entry is refused even over a row that takes to-dos.
    QMimeData text;
    // Plain text lacks the format that mayTakeDrag looks for. The fallback that lets a drag in
    // over a refusing row therefore does not apply.
    text.setText("hello");
    QDragEnterEvent foreign(QPoint(20, 32), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &foreign);
    EXPECT_FALSE(foreign.isAccepted());
    EXPECT_FALSE(table.dropIndicator().has_value());
}

// Qt sends moves only to a widget that took the drag's entry: a drag that
// comes in over a row refusing it is let in, shows no mark there, and is
// offered the rows further on that take it.
class RowTableDropFixture : public RowTableFixture {
protected:
    DroppingSource dropping;
    QMimeData tasks;

    RowTableDropFixture()
    {
        // The keys are filled in before the source is set, so the table starts with six rows and
        // row 5 covers y 150 to 180.
        dropping.keys = {"a", "b", "c", "d", "e", "f"};
        table.setSource(&dropping);
        tasks.setData("com.corvane.tallyforge.tasks", "e");
    }
};

TEST_F(RowTableDropFixture, ADragEnteringOverARefusedRowDropsOnARowThatTakesIt)
{
    // y 165 is the middle of row 5. The source moves the target to the gap above row 5, which is
    // beyond 3, and refuses it.
    QDragEnterEvent enter(QPoint(20, 165), Qt::MoveAction, &tasks, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted()) << "refused, the table would hear no more of this drag";
    // Accepted entry and ignored action go together: the table goes on hearing of the drag while
    // this place takes nothing.
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction) << "row 5 takes nothing";
    EXPECT_FALSE(table.dropIndicator().has_value());

    struct Step {
        const char* what;
        int y;
        bool accepted;
        std::optional<DropTarget> mark;
    };
    // The steps go from refused to taken and back twice, so a mark must both appear and vanish. y
    // 170 is 20 into row 5, short of 22.5, and still means the row itself.
    const Step steps[] = {
        {"still over row 5", 170, false, std::nullopt},
        {"the gap above row 1", 32, true, DropTarget{1, DropTarget::Position::above}},
        {"back over row 5", 165, false, std::nullopt},
        {"the gap below row 2", 88, true, DropTarget{3, DropTarget::Position::above}},
    };
    for (const Step& step : steps) {
        QDragMoveEvent move(QPoint(20, step.y), Qt::MoveAction, &tasks, Qt::LeftButton, {});
        QApplication::sendEvent(table.viewport(), &move);
        EXPECT_EQ(move.isAccepted(), step.accepted) << step.what;
        // An empty mark and a wrong one both fail here, since the whole optional is compared.
        EXPECT_EQ(table.dropIndicator(), step.mark) << step.what;
    }
    QDropEvent drop(QPointF(20, 88), Qt::MoveAction, &tasks, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(dropping.dropped, (std::vector<DropTarget>{{3, DropTarget::Position::above}}));
    EXPECT_FALSE(table.dropIndicator().has_value());
}

// Moving the gap repaints the rows on either side of the old gap, which
// wipes its line, and of the new one; rows away from both do not paint.
TEST_F(RowTableFixture, MovingTheGapRepaintsOnlyTheRowsAroundIt)
{
    DroppingSource dropping;
    dropping.keys = {"a", "b", "c", "d", "e", "f"};
    table.setSource(&dropping);
    QMimeData tasks;
    tasks.setData("com.corvane.tallyforge.tasks", "e");
    // Two pixels below the row's top lies within its upper quarter. The table is not scrolled, so
    // content and viewport positions agree.
    const auto gapAbove = [&](int row) { return QPoint(20, table.rectOfRow(row).top() + 2); };
    QDragEnterEvent enter(gapAbove(1), Qt::MoveAction, &tasks, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &enter);
    ASSERT_EQ(table.dropIndicator(), (DropTarget{1, DropTarget::Position::above}));
    // Draws the first mark before the filters are attached, so its paints are not counted as part
    // of the move.
    QCoreApplication::processEvents();

    RowPaints rows(table);
    QDragMoveEvent move(gapAbove(3), Qt::MoveAction, &tasks, Qt::LeftButton, {});
    QApplication::sendEvent(table.viewport(), &move);
    ASSERT_EQ(table.dropIndicator(), (DropTarget{3, DropTarget::Position::above}));
    QCoreApplication::processEvents();

    // A gap's mark reaches 8 pixels up and down. The old one at y 30 covers 22 to 38 and touches
    // rows 0 and 1; the new one at 90 covers 82 to 98 and touches rows 2 and 3. Rows 4 and 5 keep
    // what they drew.
    EXPECT_EQ(rows.painted, (std::set<int>{0, 1, 2, 3}));
}

class EndingSource : public DroppingSource {
public:
    // Counts how often the source is told that a drag is over, whether or not it dropped anything.
    int ended = 0;
    void dragEnded(RowTable&) override { ++ended; }
};

// Pressing on a selected row and moving past the drag distance starts a drag
// of the whole selection, pictured by its rows stacked in order below the
// pointer; dropping it over the
// gap above row 1 reaches the source, which then hears the drag ended.
TEST_F(RowTableFixture, PressingAndMovingDragsTheSelectedRows)
{
    EndingSource dragging;
    dragging.keys = {"a", "b", "c", "d"};
    table.setSource(&dragging);
    table.selectRows({0, 2}, false);
    QWidget* viewport = table.viewport();
    // Both points are worked out before the drag, so the runner can use them without asking the
    // table for its layout in the middle of it.
    const QPoint inC(20, table.rectOfRow(2).center().y());
    const QPoint gapAboveB(20, table.rectOfRow(1).top() + 2);
    int drags = 0;
    QString carried;
    QSize picture;
    QPoint hotSpot;
    std::optional<DropTarget> indicatorDuringDrag;
    // Stands in for Qt's blocking loop: it looks at the drag and then plays its entry and drop on
    // the same table. It runs inside the mouse move that starts the drag, so what it records is
    // complete when that move returns.
    table.setDragRunner([&](QDrag& drag) {
        ++drags;
        carried = QString::fromUtf8(drag.mimeData()->data("com.corvane.tallyforge.tasks"));
        picture = drag.pixmap().deviceIndependentSize().toSize();
        hotSpot = drag.hotSpot();
        QDragEnterEvent enter(gapAboveB, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        indicatorDuringDrag = table.dropIndicator();
        QDropEvent drop(gapAboveB, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        return drop.dropAction();
    });
    QTest::mousePress(viewport, Qt::LeftButton, {}, inC);
    // One pixel short of the start distance must not begin a drag.
    QTest::mouseMove(viewport, inC + QPoint(0, QApplication::startDragDistance() - 1));
    EXPECT_EQ(drags, 0) << "a move within the drag distance";
    QTest::mouseMove(viewport, inC + QPoint(0, QApplication::startDragDistance() + 1));
    // A further move with the button down must not start a second drag; starting the first one
    // cleared the pressed row.
    QTest::mouseMove(viewport, inC + QPoint(0, QApplication::startDragDistance() + 8));

    EXPECT_EQ(drags, 1);
    EXPECT_EQ(carried.toStdString(), "a,c");
    const QSize rowA = table.widgetForRow(0)->size();
    const QSize rowC = table.widgetForRow(2)->size();
    // The picture is as wide as the wider row and as high as both together, with the unselected
    // row 1 between them left out.
    EXPECT_EQ(picture, QSize(std::max(rowA.width(), rowC.width()), rowA.height() + rowC.height()));
    // Held where it was pressed across, hanging below the pointer.
    EXPECT_EQ(hotSpot, QPoint(inC.x() - table.widgetForRow(2)->x(), -kit::RowTable::pictureBelowPointer));
    EXPECT_EQ(indicatorDuringDrag, (DropTarget{1, DropTarget::Position::above}));
    ASSERT_EQ(dragging.dropped.size(), 1u);
    EXPECT_EQ(dragging.dropped[0], (DropTarget{1, DropTarget::Position::above}));
    EXPECT_EQ(dragging.ended, 1);
    // Two entries, one for the entry and one for the drop. Qt's own loop did not run, so the table
    // knows the drag by the data it carries.
    EXPECT_EQ(dragging.fromHere, std::vector<bool>({true, true})) << "the runner's drag is the table's own";
    EXPECT_FALSE(table.dropIndicator().has_value());
    // The press on a selected row did not narrow the selection.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, inC);
    // Starting the drag also cancelled the click put off at the press, which would otherwise have
    // selected row 2 alone on release.
    EXPECT_EQ(table.selectedRows(), std::vector<int>({0, 2}));
}

// A press on an unselected row drags that row alone.
TEST_F(RowTableFixture, DraggingAnUnselectedRowCarriesItAlone)
{
    EndingSource dragging;
    dragging.keys = {"a", "b", "c", "d"};
    table.setSource(&dragging);
    // Row 0 is selected and row 3 is pressed: the selection must not be carried along when the
    // pressed row is not part of it.
    table.selectRows({0}, false);
    QString carried;
    table.setDragRunner([&](QDrag& drag) {
        carried = QString::fromUtf8(drag.mimeData()->data("com.corvane.tallyforge.tasks"));
        return Qt::IgnoreAction;
    });
    const QPoint inD(20, table.rectOfRow(3).center().y());
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, inD);
    // Moves upwards this time. The distance is the sum of the absolute offsets, so the direction
    // does not matter.
    QTest::mouseMove(table.viewport(), inD - QPoint(0, QApplication::startDragDistance() + 1));
    EXPECT_EQ(carried.toStdString(), "d");
    // The source hears of the end even though the runner dropped nothing and returned no action.
    EXPECT_EQ(dragging.ended, 1);
    EXPECT_TRUE(dragging.dropped.empty());
}

TEST_F(RowTableFixture, RowsWithoutDragDataDoNotStartADrag)
{
    use({"a", "b", "c"});
    int drags = 0;
    // Would count a drag if one began. This source keeps the default dragData, which returns null,
    // and the table stops before it builds a drag.
    table.setDragRunner([&](QDrag&) {
        ++drags;
        return Qt::IgnoreAction;
    });
    const QPoint inB(20, table.rectOfRow(1).center().y());
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, inB);
    QTest::mouseMove(table.viewport(), inB + QPoint(0, QApplication::startDragDistance() + 1));
    EXPECT_EQ(drags, 0);
}

TEST_F(RowTableFixture, DraggingASelectedRowKeepsTheSelection)
{
    use({"a", "b", "c"});
    table.selectRows({0, 2}, false);
    const QPoint inC(10, table.rectOfRow(2).center().y());
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, inC);
    // Pressing a selected row puts its click off, since the press may turn into a drag of the
    // whole selection.
    EXPECT_EQ(table.selectedRows(), std::vector<int>({0, 2}));
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, inC);
    // No drag came of it, so the release carries out the postponed click and narrows the selection
    // to the pressed row.
    EXPECT_EQ(table.selectedRows(), std::vector<int>({2}));
}

TEST(RowFields, NamedChildrenAreTheRowsFields)
{
    QWidget row;
    auto* tick = new QCheckBox(&row);
    tick->setObjectName("done");
    tick->setCheckable(true);
    tick->setChecked(true);
    auto* title = new QLabel("Buy milk", &row);
    title->setObjectName("title");
    auto* rename = new QLineEdit("draft", &row);
    rename->setObjectName("rename");
    new QLabel("decoration without a name", &row);
    auto* chip = new QWidget(&row);
    chip->setObjectName("due");
    chip->setAccessibleName("Due today");

    // Fields come in the order the children were made, and the unnamed label is missing. A check
    // box gives "on", a label or line edit its text, and the plain widget, having no text, its
    // accessible name.
    const std::vector<std::pair<QString, QString>> expected = {
        {"done", "on"}, {"title", "Buy milk"}, {"rename", "draft"}, {"due", "Due today"}};
    EXPECT_EQ(RowFields::read(&row), expected);
    EXPECT_EQ(RowFields::value(&row, "title").toStdString(), "Buy milk");
    // A name no child carries gives an empty string.
    EXPECT_TRUE(RowFields::value(&row, "missing").isEmpty());
}

TEST(RowFields, AssistiveTechnologyReadsAFieldsOwnNameOverWhatItShows)
{
    QWidget row;
    auto* chip = new QLabel("2/5", &row);
    chip->setObjectName("subtasks");
    // The label has both a text and an accessible name, so the two ways of reading must give
    // different answers for it.
    chip->setAccessibleName("2 of 5 subtasks done");
    auto* title = new QLabel("Buy milk", &row);
    title->setObjectName("title");
    auto* tick = new QCheckBox(&row);
    tick->setObjectName("done");
    auto* hidden = new QLabel("inner", &row);
    // A named child with text that must still not count as a field; its name starts with "qt_".
    hidden->setObjectName("qt_inner");
    hidden->setAccessibleName("not a field");

    struct Case {
        const char* field;
        const char* shown;
        const char* read;
    };
    // Without an accessible name, as for the title and the check box, reading falls back to the
    // shown value. The inner label, a missing name and an empty name give nothing in either way.
    const Case cases[] = {
        {"subtasks", "2/5", "2 of 5 subtasks done"},
        {"title", "Buy milk", "Buy milk"},
        {"done", "off", "off"},
        {"qt_inner", "", ""},
        {"missing", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowFields::value(&row, c.field).toStdString(), c.shown) << c.field;
        EXPECT_EQ(RowFields::accessibleText(&row, c.field).toStdString(), c.read) << c.field;
    }
    // A null row is answered with an empty text, so callers need no check before asking.
    EXPECT_TRUE(RowFields::accessibleText(nullptr, "title").isEmpty());
}

TEST_F(RowTableFixture, KeyChangesAnimateRowByRowOrCrossFade)
{
    struct Case {
        const char* name;
        QStringList old;
        QStringList now;
        bool rowByRow;
    };
    // The shorter list is the beginning of the longer one, so the two share many keys. It is their
    // size, not a lack of common keys, that calls for the crossfade.
    QStringList many;
    QStringList fewer;
    for (int i = 0; i < 500; ++i) {
        many.append(QString::number(i));
        if (i < 400) {
            fewer.append(QString::number(i));
        }
    }
    // One common key is enough to go row by row. With none, or with too many rows, a single
    // picture fades instead.
    const Case cases[] = {
        {"only the toggle in common", {"t:1", "t:2", "completed-toggle"}, {"t:3", "completed-toggle"}, true},
        {"no key in common", {"t:1", "t:2"}, {"t:3", "t:4"}, false},
        {"800 rows together", many, fewer, false},
    };
    for (const Case& c : cases) {
        use(c.old);
        source.keys = c.now;
        // The callback reports no changed content, so the outcome depends on the keys and their
        // number alone.
        table.applyKeyChange(c.old, c.now, [](int, int) { return false; });
        EXPECT_EQ(table.isAnimating(), c.rowByRow) << c.name;
        int pictures = 0;
        for (QLabel* label : table.viewport()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            pictures += label->isVisible() && !label->pixmap().isNull() ? 1 : 0;
        }
        // The two ways exclude each other: rows that move show no picture, and a crossfade leaves
        // isAnimating false.
        EXPECT_EQ(pictures, c.rowByRow ? 0 : 1) << c.name;
        // Lets either kind of motion finish and its picture be deleted, so the next case starts
        // with a settled table.
        clock.advance(300ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto [from, to] = table.visibleRows();
        for (int row = from; row < to; ++row) {
            EXPECT_EQ(static_cast<QLabel*>(table.widgetForRow(row))->text(), c.now[row]) << c.name;
        }
    }
}

TEST_F(RowTableFixture, RowsThatKeepTheirKeyButChangeAreRefreshed)
{
    use({"a", "b", "c"});
    source.keys = {"a", "c"};
    // "c" keeps its key, so the diff sees nothing but the removal of "b"; the new text can reach
    // the label just through a reload.
    source.content["c"] = "c, now starred";
    // Called with the old row and the new row of a staying key: "c" is asked for as (2, 1). The
    // reload that follows uses the new number 1.
    table.applyKeyChange({"a", "b", "c"}, {"a", "c"}, [](int oldRow, int newRow) { return oldRow == 2 && newRow == 1; });
    clock.advance(200ms);
    EXPECT_EQ(shown(), QStringList({"a", "c, now starred"}));
}

TEST_F(RowTableFixture, ARowKindWithoutAWidgetStaysBlank)
{
    use({"a", "blank:1", "b"});
    EXPECT_EQ(shown(), QStringList({"a", "b"}));
    EXPECT_EQ(table.widgetForRow(1), nullptr);
    // The blank row still takes its 30 pixels, so "b" starts at 30 + 30 = 60 although no widget
    // stands above it at 30.
    EXPECT_EQ(table.rectOfRow(2).top(), 60);
    EXPECT_EQ(widgetShowing("b")->y(), 60);
}

namespace {

class NamedSource : public KeySource {
public:
    QString accessibleNameOfRow(const RowTable&, int row) const override
    {
        // Row 0 gets a name that differs from the key set by configureRowWidget, which shows that
        // the table's name is applied after the widget is filled.
        return keys[row] + (row == 0 ? ", due today" : "");
    }
};

} // namespace

TEST_F(RowTableFixture, RowsCarryTheirAccessibleNames)
{
    NamedSource named;
    named.keys = {"Buy milk", "Call Ann"};
    table.setSource(&named);
    EXPECT_EQ(table.widgetForRow(0)->accessibleName().toStdString(), "Buy milk, due today");
    named.keys[1] = "Call Bob";
    // Reloading a row must renew its accessible name along with its content.
    table.reloadRows({1});
    EXPECT_EQ(table.widgetForRow(1)->accessibleName().toStdString(), "Call Bob");
}

TEST_F(RowTableFixture, SeparatorsAndSelectionArePaintedUnderTheRows)
{
    use({"a", "b", "c"});
    table.setSeparatorColor(QColor(255, 0, 0));
    table.setSelectionColor(QColor(0, 0, 255));
    table.selectRows({1}, false);
    const QImage picture = table.viewport()->grab().toImage();
    // Near the right edge, clear of the short label texts, so the pixels show what the table
    // painted underneath.
    const int x = table.viewport()->width() - 5;
    EXPECT_EQ(picture.pixelColor(x, 29), QColor(255, 0, 0));  // last line of row 0
    EXPECT_EQ(picture.pixelColor(x, 45), QColor(0, 0, 255));  // inside the selected row 1
    EXPECT_NE(picture.pixelColor(x, 15), QColor(255, 0, 0));
    EXPECT_NE(picture.pixelColor(x, 89), QColor(255, 0, 0));  // no line under the last row
}

namespace {

// A row widget that keeps what its table last told it.
class SelectableLabel : public QLabel, public SelectableRow {
public:
    bool selected = false;
    // The table calls this through the SelectableRow interface. The value is kept so that a test
    // can compare it with the rows selected.
    void setRowSelected(bool value) override { selected = value; }
};

class SelectableSource : public KeySource {
public:
    // Makes the same class for any kind of row and does not raise `made`, so tests with this
    // source cannot count widgets by it.
    QWidget* makeRowWidget(RowTable&, const QString&) override { return new SelectableLabel; }
};

// A table that paints a green band behind everything below its last row.
class BandTable : public RowTable {
public:
    using RowTable::RowTable;
    QRect lastExposed;

protected:
    void paintBehindRows(QPainter& painter, const QRect& exposed) override
    {
        // Kept so that a test can tell that the hook ran and was given an area to paint.
        lastExposed = exposed;
        // QRect::bottom is the last line inside the row, so 1 is added to reach the first line
        // below it: two rows end at 59 + 1 = 60. The scroll offset turns this into viewport
        // coordinates, and an empty table gives 0, the whole viewport.
        const int end = numberOfRows() > 0 ? rectOfRow(numberOfRows() - 1).bottom() + 1 - verticalScrollBar()->value() : 0;
        painter.fillRect(QRect(0, end, viewport()->width(), viewport()->height() - end), QColor(0, 200, 0));
    }
};

} // namespace

// A move of the selection draws again only the rows that gain or lose it,
// where they are in view, and the screen then shows what a fresh picture of
// the table does.
TEST_F(RowTableFixture, MovingTheSelectionDrawsOnlyTheRowsItLeavesAndReaches)
{
    struct Case {
        const char* what;
        std::vector<int> from;
        std::vector<int> to;
        bool extend = false;
        int scrollTo = 0;
        // Rows expected to paint. A row that stays selected is missing: extending from row 1 to
        // row 4 paints row 4 alone.
        std::set<int> painted;
    };
    const Case cases[] = {
        {"from one row to a far one", {1}, {6}, false, 0, {1, 6}},
        {"onto a row from none", {}, {2}, false, 0, {2}},
        {"extended by a row", {1}, {4}, true, 0, {4}},
        {"to none", {3, 5}, {}, false, 0, {3, 5}},
        {"from a row scrolled out of view", {0}, {12}, false, 300, {12}},
    };
    use(numbered(40));
    table.setSelectionColor(QColor(0, 0, 255));
    QScreen* screen = QGuiApplication::primaryScreen();
    for (const Case& c : cases) {
        // Clears what the previous case selected before scrolling, so its rows do not mix with
        // this case's change.
        table.deselectAll();
        table.verticalScrollBar()->setValue(c.scrollTo);
        table.selectRows(c.from, false);
        // Draws the starting selection first, so that the counter made next sees just the move.
        QApplication::processEvents();
        RowPaints rows(table);
        if (c.to.empty()) {
            table.deselectAll();
        } else {
            table.selectRows(c.to, c.extend);
        }
        QApplication::processEvents();
        EXPECT_EQ(rows.painted, c.painted) << c.what;
        // The first picture is what the partial paints left on the screen, the second draws the
        // whole table anew. A row that should have been painted again and was not makes them
        // differ.
        const QImage shown = screen->grabWindow(table.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = table.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shown == fresh) << c.what << ": the screen differs from a fresh picture";
    }
}

TEST_F(RowTableFixture, RowWidgetsLearnWhetherTheirRowIsSelected)
{
    SelectableSource selectable;
    selectable.keys = numbered(200);
    table.setSource(&selectable);
    // Asks the live widgets themselves, not the table's selection. A selected row scrolled far out
    // of view is therefore missing from the list.
    const auto selectedKeys = [&] {
        QStringList out;
        for (const auto& [row, widget] : table.liveRows()) {
            auto* label = static_cast<SelectableLabel*>(widget);
            if (label->selected) {
                out.append(label->text());
            }
        }
        return out;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList selected;
    };
    // Each step builds on the ones before it, so their order matters. The click at y 45 falls on
    // row 1.
    const Step steps[] = {
        {"a click", [&] { QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(10, 45)); }, {"1"}},
        {"extending", [&] { table.selectRows({3}, true); }, {"1", "3"}},
        {"a row inserted above moves the selection with its widgets",
         [&] {
             // The new first row shifts the selected rows from 1 and 3 to 2 and 4, but their keys
             // are still "1" and "3".
             selectable.keys.insert(0, "new");
             table.insertRows({0}, RowTable::Animation::none);
         },
         {"1", "3"}},
        {"removing a selected row",
         [&] {
             // After the insertion row 2 holds key "1". Removing it leaves "3" selected, now at
             // row 3.
             selectable.keys.remove(2);
             table.removeRows({2}, RowTable::Animation::none);
         },
         {"3"}},
        {"scrolling reuses the selected widget for other rows",
         [&] { table.verticalScrollBar()->setValue(3000); }, {}},
        {"scrolling back", [&] { table.verticalScrollBar()->setValue(0); }, {"3"}},
        {"deselecting", [&] { table.deselectAll(); }, {}},
    };
    // The scroll steps come while "3" is selected: its widget, reused near row 100, must be told
    // it is no longer selected, and the row must be marked again on the way back.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(selectedKeys(), step.selected) << step.what;
    }
}

TEST_F(RowTableFixture, WhatLiesBehindTheRowsIsPaintedUnderThem)
{
    // A second table on the fixture's clock. The fixture's own table has no source in this test.
    BandTable band(nullptr, clock);
    band.resize(400, 300);
    band.setSelectionColor(QColor(0, 0, 255));
    source.keys = {"a", "b"};
    band.setSource(&source);
    band.selectRows({1}, false);
    band.show();
    const QImage picture = band.viewport()->grab().toImage();
    const int x = band.viewport()->width() - 5;
    EXPECT_EQ(picture.pixelColor(x, 45), QColor(0, 0, 255)); // the selection fill over the hook
    // The two rows end at y 60, so 61 lies just inside the band and 290 close to the bottom of the
    // view.
    EXPECT_EQ(picture.pixelColor(x, 61), QColor(0, 200, 0));
    EXPECT_EQ(picture.pixelColor(x, 290), QColor(0, 200, 0));
    EXPECT_FALSE(band.lastExposed.isEmpty());
}
