/*
 * Drives RelatedView against a real model and store, then reads the drawn rows back from their
 * child widgets. Links are made through the engine or, where the other item is missing or out of
 * sight, written straight into the store. A view shows nothing until refill is called, so a test
 * that changes data refills it again or connects it to the model's change signal. Clicks go to the
 * rows' own title and unlink widgets, and the outcome is read from the model, the store or the
 * prompter. The last tests look at drawn pixels and save pictures in both themes.
 */
#include "app/detail/related/RelatedMark.h"
#include "app/detail/related/RelatedTitle.h"
#include "app/detail/related/RelatedView.h"

#include "app/detail/related/HoverSymbolButton.h"
#include "app/shell/Selection.h"
#include "app/shell/ThemeColor.h"
#include "app/views/KindTile.h"
#include "core/present/ItemLinkStore.h"
#include "core/store/RowCoding.h"
#include "core/sync/TaskEdits.h"
#include "kit/text/ElidedLabel.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/Gallery.h"
#include "testing/app/WidgetPixels.h"
#include "testing/store/TableRows.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::detail::RelatedMark;
using app::detail::RelatedView;

// What one row shows a person.
struct RowFace {
    QString title;
    QString list; // empty: no list label
    RelatedMark::Look look;
    // True while the row offers its unlink button; a link made from the other item has it hidden.
    bool unlinkable;
    bool operator==(const RowFace&) const = default;
};

// Lets a failed comparison print the rows as text; the look appears as its number.
std::ostream& operator<<(std::ostream& out, const RowFace& face)
{
    return out << face.title.toStdString() << " | " << face.list.toStdString() << " | " << int(face.look) << " | "
               << face.unlinkable;
}

// Reads a row through the object names of its children, so renaming "title", "list", "mark" or
// "unlink" in the view breaks these tests.
RowFace faceOf(QWidget& row)
{
    RowFace face;
    auto* title = row.findChild<QWidget*>(QStringLiteral("title"));
    // The title is one of two widget classes, so both are tried; with neither, the text stays
    // empty and the comparison fails.
    if (auto* button = qobject_cast<app::detail::RelatedTitle*>(title)) {
        face.title = button->text();
    } else if (auto* label = qobject_cast<kit::ElidedLabel*>(title)) {
        face.title = label->text();
    }
    if (auto* list = row.findChild<kit::ElidedLabel*>(QStringLiteral("list"))) {
        face.list = list->text();
    }
    // Unlike the list label, the mark and the unlink button are expected in each row, even when
    // the button is not offered.
    face.look = row.findChild<RelatedMark*>(QStringLiteral("mark"))->look();
    // isHidden asks about the button itself, so the answer does not depend on whether the windows
    // around it are on screen.
    face.unlinkable = !row.findChild<QWidget*>(QStringLiteral("unlink"))->isHidden();
    return face;
}

// The user's lists Home and Work & Co, and one to-do in Home that the links start from or lead to.
class RelatedRows : public AppModelFixture {
protected:
    // The order of these members matters: the lists are added to the model, and the to-do needs
    // the list Home.
    std::unique_ptr<app::AppModel> model = primary();
    QString home = addList(*model, QStringLiteral("Home"));
    QString work = addList(*model, QStringLiteral("Work & Co"));
    QString task = todo(home, QStringLiteral("Paint the fence"));

    // Waits for the shutdown while the model is still alive; the members are destroyed only after
    // this body has run.
    ~RelatedRows() override { blockOn(model->shutdown()); }

    QString todo(const QString& list, const QString& title)
    {
        return model->engine().tasks().createTask(list, title, {}).id;
    }
    // Links are listed by id, and ids made in one millisecond fall in any
    // order: each link is made a millisecond after the last.
    QString link(const QString& from, const QString& to)
    {
        clock.advance(Clock::Duration(1));
        // The result is used unchecked, so both ends must be items the engine agrees to link.
        return model->engine().itemLinks().linkItems(from, to)->id;
    }

    // Writes the link row directly, always from the fixture's to-do in Home. The other end need
    // not exist, which is how the unavailable and unseen rows come about.
    void insertLink(const QString& id, const QString& other, const QString& otherList)
    {
        model->store().write([&](sql::Handle& h) {
            RowCoding::insert(h, ItemLinkRecord(id, 5, task, other, home, otherList, account.userID));
        });
    }

    std::vector<RowFace> faces(RelatedView& view)
    {
        std::vector<RowFace> out;
        for (QWidget* row : view.rows()) {
            out.push_back(faceOf(*row));
        }
        return out;
    }
};

TEST_F(RelatedRows, NoLinksHideTheView)
{
    RelatedView view(*model);
    view.refill(task, model->palette());
    EXPECT_TRUE(view.isHidden());
    EXPECT_TRUE(view.rows().isEmpty());
    // An unknown to-do has none either.
    view.refill(QStringLiteral("t-missing"), model->palette());
    EXPECT_TRUE(view.isHidden());
}

TEST_F(RelatedRows, EachStateAndDirectionAsAPersonSeesIt)
{
    const QString openTodo = todo(home, QStringLiteral("Buy paint"));
    const QString doneTodo = todo(work, QStringLiteral("Order brushes"));
    // Completed before the link is made and the view filled, so the row is expected with the done
    // mark from the start.
    model->engine().tasks().completeTask(doneTodo, true);
    const QString page = todo(home, QStringLiteral("Colour notes"));
    model->engine().items().setKind(page, TaskRecord::Kind::page);
    const QString fromWork = todo(work, QStringLiteral("Plan the weekend"));
    link(task, openTodo);
    link(task, doneTodo);
    link(task, page);
    // The only link that runs towards the shown to-do: its title gains "Linked from", its list
    // gains "in", and it cannot be unlinked from here.
    link(fromWork, task);
    // An item in a list Ann is not in, and one deleted from Work.
    model->store().write([&](sql::Handle& h) {
        RowCoding::insert(h, makeList(QStringLiteral("l-hidden")));
        RowCoding::insert(h, makeTask(QStringLiteral("t-hidden"), QStringLiteral("l-hidden")));
    });
    insertLink(QStringLiteral("k-hidden"), QStringLiteral("t-hidden"), QStringLiteral("l-hidden"));
    // No task row is written for this id, though its list is one of the user's own. The hidden
    // item is the reverse: its row exists, its list is out of reach.
    insertLink(QStringLiteral("k-gone"), QStringLiteral("t-deleted"), work);

    RelatedView view(*model);
    view.refill(task, model->palette());
    // A widget without a parent starts out hidden, so this holds only when refill shows the view
    // itself.
    EXPECT_FALSE(view.isHidden());
    // Rows follow the order of the link ids, not of insertion: k-gone comes before k-hidden
    // although it was written later. Items in Home carry no list label, as the shown to-do is in
    // Home too.
    const std::vector<RowFace> expected = {
        {"Buy paint", "", RelatedMark::Look::todo, true},
        {"Order brushes", "Work & Co", RelatedMark::Look::todoDone, true},
        {"Colour notes", "", RelatedMark::Look::page, true},
        {"Linked from Plan the weekend", "in Work & Co", RelatedMark::Look::todo, false},
        {"An item that's no longer available", "", RelatedMark::Look::unseen, true},
        {"An item in a list you can't see", "", RelatedMark::Look::unseen, true},
    };
    EXPECT_EQ(faces(view), expected);
    // Row 5 is the hidden item. Its button is named after the placeholder title, so the name gives
    // away nothing about the item.
    const QWidget* hidden = view.rows()[5]->findChild<QWidget*>(QStringLiteral("unlink"));
    EXPECT_EQ(hidden->accessibleName(), QStringLiteral("Unlink An item in a list you can't see"));
    EXPECT_EQ(view.rows()[0]->height(), 38);
}

TEST_F(RelatedRows, UnchangedLinksAndThemeKeepTheRowsAThemeChangeRebuildsThem)
{
    const QString other = todo(work, QStringLiteral("Call the shop"));
    link(task, other);
    RelatedView view(*model);
    // Both palettes come from the same appearance, so the theme's dark flag is the only input that
    // differs between the refills.
    const app::Palette light = app::Palette::make(Appearance::defaultAppearance(), false);
    const app::Palette dark = app::Palette::make(Appearance::defaultAppearance(), true);
    view.refill(task, light);
    // A QPointer turns null when its widget is deleted, which tells a rebuilt row from a kept one
    // even if a new row reuses the address.
    const QPointer<QWidget> first = view.rows().value(0);
    ASSERT_TRUE(first);
    view.refill(task, light);
    EXPECT_EQ(view.rows().value(0), first.data());

    view.refill(task, dark);
    // Lets deletions that wait for the event loop run before the old row is expected to be gone.
    drainEvents();
    EXPECT_FALSE(first);
    ASSERT_EQ(view.rows().size(), 1);
    const QPointer<QWidget> darkRow = view.rows().value(0);

    // A change of what a row shows rebuilds it too.
    model->engine().tasks().completeTask(other, true);
    view.refill(task, dark);
    drainEvents();
    EXPECT_FALSE(darkRow);
    EXPECT_EQ(faceOf(*view.rows().value(0)).look, RelatedMark::Look::todoDone);
    // The last entry is the palette's key and not a row's signature.
    EXPECT_TRUE(view.shown().back() == dark.drawnKey());
}

TEST_F(RelatedRows, OpeningSelectsTheItemAndSwitchesListOnlyWhenItIsAnother)
{
    const QString same = todo(home, QStringLiteral("Same list"));
    const QString elsewhere = todo(work, QStringLiteral("Other list"));
    link(task, same);
    link(task, elsewhere);
    model->setSelection(app::Selection::list(home));
    RelatedView view(*model);
    view.refill(task, model->palette());
    // Created after the selection was set up, so it counts only what the clicks cause.
    ModelSignals heard(*model);

    QTest::mouseClick(view.rows()[0]->findChild<QWidget*>(QStringLiteral("title")), Qt::LeftButton);
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{same});
    EXPECT_EQ(model->selection(), app::Selection::list(home));
    // Within the same list only the selected to-do changes; the selection signal stays silent.
    EXPECT_EQ(heard.selections, 0);

    QTest::mouseClick(view.rows()[1]->findChild<QWidget*>(QStringLiteral("title")), Qt::LeftButton);
    EXPECT_EQ(model->selection(), app::Selection::list(work));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{elsewhere});

    // An item deleted meanwhile is still selected by its id.
    view.openItem(QStringLiteral("t-vanished"));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{QStringLiteral("t-vanished")});
    // With no item to look up there is no other list to switch to, so the current one stays.
    EXPECT_EQ(model->selection(), app::Selection::list(work));
}

TEST_F(RelatedRows, UnlinkRemovesTheLinkThroughTheModel)
{
    link(task, todo(home, QStringLiteral("To unlink")));
    RelatedView view(*model);
    view.refill(task, model->palette());
    ASSERT_EQ(view.rows().size(), 1);
    QTest::mouseClick(view.rows()[0]->findChild<QWidget*>(QStringLiteral("unlink")), Qt::LeftButton);
    // The click need not finish the removal at once, so events run until the store has no link
    // left.
    ASSERT_TRUE(runUntil([&] { return present::relatedItems(model->store(), task).empty(); }));
    view.refill(task, model->palette());
    EXPECT_TRUE(view.isHidden());
}

TEST_F(RelatedRows, ARefusedUnlinkAlertsAndKeepsTheRow)
{
    link(task, todo(home, QStringLiteral("Keep me")));
    RelatedView view(*model);
    // Passing the view as context cuts the connection when the view is destroyed, which happens
    // before the fixture's model goes.
    QObject::connect(model.get(), &app::AppModel::storeDidChange, &view, [&] { view.refill(task, model->palette()); });
    view.refill(task, model->palette());
    ASSERT_EQ(view.rows().size(), 1);
    QWidget* const row = view.rows()[0];
    // The disk refuses the write.
    failWrites(model->store(), QStringLiteral("DELETE"), QStringLiteral("item_links"), QStringLiteral("disk full"),
        std::nullopt);
    // The answer is laid ready before the click, since the alert comes up while the unlink is
    // being handled.
    prompter.answer(QStringLiteral("OK"));
    QTest::mouseClick(row->findChild<QWidget*>(QStringLiteral("unlink")), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
    // Gives a late refill the chance to arrive, so that the checks below would notice a row
    // rebuilt by it.
    drainEvents();
    EXPECT_EQ(present::relatedItems(model->store(), task).size(), 1U);
    ASSERT_EQ(view.rows().size(), 1);
    // The link still shows the same things, so a refill finds nothing changed and leaves the
    // widget alone.
    EXPECT_EQ(view.rows()[0], row) << "the same row stays";
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(faceOf(*row).title, QStringLiteral("Keep me"));
}

TEST_F(RelatedRows, MarkDrawings)
{
    const app::Palette palette = model->palette();
    // One drawing to check: how the mark is set up and which colour one pixel must then have.
    struct Case {
        const char* name;
        std::function<void(RelatedMark&)> configure;
        QPoint probe;
        QString color; // the token expected at the probe
    };
    TaskRecord open = makeTask(QStringLiteral("t-a"), home);
    // The done to-do and the page are copies of the open one with a single field changed, so a
    // different drawing can only come from that field.
    TaskRecord done = open;
    done.completed = true;
    TaskRecord page = open;
    page.kindValue = QStringLiteral("page");
    // Point (2, 9) lies near the left edge at half height, clear of the tick; (9, 3) lies in a
    // page's upper bar.
    const Case cases[] = {
        {"open to-do", [&](RelatedMark& m) { m.configure(open, palette, *model, {}); }, {2, 9}, palette.colors.fillBase},
        {"done to-do", [&](RelatedMark& m) { m.configure(done, palette, *model, {}); }, {2, 9}, palette.colors.solidBase},
        {"page bar", [&](RelatedMark& m) { m.configure(page, palette, *model, {}); }, {9, 3}, palette.colors.fillBase},
    };
    for (const Case& c : cases) {
        RelatedMark mark;
        c.configure(mark);
        const QImage image = drawn(mark);
        const QColor want = app::themeColor(c.color);
        const QColor got = image.pixelColor(c.probe);
        // Each channel may be off by 8, which leaves room for blending and rounding.
        EXPECT_NEAR(got.red(), want.red(), 8) << c.name;
        EXPECT_NEAR(got.green(), want.green(), 8) << c.name;
        EXPECT_NEAR(got.blue(), want.blue(), 8) << c.name;
        EXPECT_TRUE(mark.tile().isHidden()) << c.name;
    }
    // One mark goes through done, page and unseen in turn, so each setup must fully replace the
    // one before.
    RelatedMark mark;
    mark.configure(done, palette, *model, {});
    // Being done shows in the drawing only; the accessible name is the same as for an open to-do.
    EXPECT_EQ(mark.accessibleName(), QStringLiteral("To-do"));
    // The tick of a done to-do is drawn in its own colour over the square.
    const QColor tick = app::themeColor(palette.colors.onSolid);
    EXPECT_FALSE(pixelBounds(drawn(mark), [&](const QColor& c) {
        return qAbs(c.red() - tick.red()) < 10 && qAbs(c.green() - tick.green()) < 10 && qAbs(c.blue() - tick.blue()) < 10;
    }).isEmpty());
    mark.configure(page, palette, *model, {});
    EXPECT_EQ(mark.accessibleName(), QStringLiteral("Page"));
    // A page's last bar is shorter.
    EXPECT_EQ(drawn(mark).pixelColor(16, 15).alpha(), 0);
    mark.configureUnseen(palette);
    EXPECT_EQ(mark.look(), RelatedMark::Look::unseen);
    // Checks only that something is drawn within the 18 by 18 mark, not its shape or colour.
    EXPECT_GT(coverage(drawn(mark), QRect(0, 0, 18, 18)), 0);
}

// Saves one picture per theme holding four kinds of row: open, done, linked from elsewhere, and no
// longer available.
TEST_F(RelatedRows, ReviewPictures)
{
    link(task, todo(home, QStringLiteral("Buy paint")));
    const QString done = todo(work, QStringLiteral("Order brushes"));
    model->engine().tasks().completeTask(done, true);
    link(task, done);
    link(todo(work, QStringLiteral("Plan the weekend")), task);
    insertLink(QStringLiteral("k-gone"), QStringLiteral("t-deleted"), work);
    const Gallery gallery(QStringLiteral("related"));
    for (const bool dark : {false, true}) {
        const app::Palette palette = app::Palette::make(Appearance::defaultAppearance(), dark);
        QWidget sheet;
        fillBackdrop(sheet, app::themeColor(palette.colors.bgRaised));
        // The sheet owns the view and deletes it at the end of each pass.
        auto* view = new RelatedView(*model, &sheet);
        view->refill(task, palette);
        // The hint is read after the refill, when the rows exist. With a margin of 10 on each
        // side, a hint of 160 gives a view of 380 by 160 on a sheet of 400 by 180.
        view->setGeometry(10, 10, 380, view->sizeHint().height());
        sheet.resize(400, view->height() + 20);
        sheet.show();
        EXPECT_TRUE(gallery.save(sheet, dark ? QStringLiteral("related-dark") : QStringLiteral("related-light")));
    }
}

} // namespace
} // namespace tf::testing
