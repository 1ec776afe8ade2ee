/*
 * Checks the assignee picker against a seeded store: whom it offers, how its rows read and look,
 * where it opens, and what a pick does to the to-do. The fixture puts people into one shared list
 * and leaves another private; the cases create to-dos there, build a picker directly or through
 * open(), and read the outcome from its rows or from the store. A picker reads the store as it is
 * built, so people and to-dos have to be written first. Several cases address rows by index, so
 * another person seeded into the shared list can shift what they click.
 */
#include "app/detail/assign/AssignPopover.h"
#include "app/detail/assign/AssignRow.h"
#include "app/shell/AssignChoice.h"

#include "app/shell/ThemeColor.h"
#include "core/store/RowCoding.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/Popover.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/text/ElidedLabel.h"
#include "platform/async/Blocking.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"
#include "testing/app/WidgetPixels.h"
#include "testing/store/TableRows.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::detail::AssignPopover;
using app::detail::AssignRow;

// The constructor gives the account's user an agent, Scout, and puts Bo, Cy and one id without a
// user row into the shared list. It adds nobody to the private list.
class Assigning : public MainWindowFixture {
protected:
    // Declared ahead of the two lists because members initialise in declaration order and
    // addList() needs the model.
    std::unique_ptr<app::AppModel> model = primary();
    QString privateList = addList(*model, QStringLiteral("Mine"));
    QString sharedList = addList(*model, QStringLiteral("Ours"));

    Assigning()
    {
        user(account.userID, QStringLiteral("Ann Lee"));
        // The owner argument makes Scout an agent of the account. It gets no membership, so it is
        // expected among the private list's choices and not among the shared list's.
        user(QStringLiteral("u-scout"), QStringLiteral("Scout"), account.userID);
        user(QStringLiteral("u-bo"), QStringLiteral("Bo"));
        user(QStringLiteral("u-cy"), QStringLiteral("Cy"));
        member(QStringLiteral("u-bo"), sharedList);
        member(QStringLiteral("u-cy"), sharedList);
        // Someone whose user row never arrived.
        member(QStringLiteral("u-ghost"), sharedList);
    }
    // A picker still open is closed first, because its content holds a reference to the model.
    ~Assigning() override
    {
        if (AssignPopover::shown()) {
            AssignPopover::shown()->close();
        }
        // Waited for here, since the model itself is destroyed as soon as this body ends.
        blockOn(model->shutdown());
    }

    // Passing an owner makes the record an agent of that user; without one the kind stays as
    // makeUser() set it.
    void user(const QString& id, const QString& name, std::optional<QString> owner = std::nullopt)
    {
        UserRecord record = makeUser(id);
        record.name = name;
        if (owner) {
            record.kind = QStringLiteral("agent");
            record.ownerID = owner;
        }
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }
    // The membership id is built from user and list, so one person can join several lists, while
    // the same pair added twice would repeat the id.
    void member(const QString& userID, const QString& listID)
    {
        model->store().write([&](sql::Handle& h) {
            RowCoding::insert(h, makeMembership(QStringLiteral("m-") + userID + listID, userID, listID));
        });
    }
    // Goes through the engine's edits, with the assignee set in a second one. Nothing here checks
    // that the assignee belongs to the list, which lets a case give a private to-do to Cy.
    QString task(const QString& listID, std::optional<QString> assignee)
    {
        const QString id = model->engine().tasks().createTask(listID, QStringLiteral("Water plants"), {}).id;
        if (assignee) {
            model->engine().tasks().updateTask(id, [&](TaskRecord& t) { t.assigneeID = assignee; });
        }
        return id;
    }

    static QStringList names(const std::vector<app::detail::AssignChoice>& choices)
    {
        QStringList out;
        for (const auto& choice : choices) {
            out.push_back(choice.name);
        }
        return out;
    }
    // Flattens each row into one string for comparison: Scout owned by Ann becomes "Scout + Ann",
    // and Bo as the assignee becomes "Bo ✓".
    static QStringList rowNames(const AssignPopover& popover)
    {
        QStringList out;
        for (AssignRow* row : popover.rows()) {
            QString shown = row->nameLabel().text();
            if (row->ownerLabel()) {
                shown += QStringLiteral(" + ") + row->ownerLabel()->text();
            }
            // isHidden() reads the mark's own flag, so it also works on a picker that was never
            // shown, where isVisible() would be false for each mark.
            if (!row->checkmark().isHidden()) {
                shown += QStringLiteral(" ✓");
            }
            out.push_back(shown);
        }
        return out;
    }
};

TEST_F(Assigning, WhoIsOffered)
{
    struct Case {
        const char* name;
        QString listID;
        QStringList offered;
    };
    // An unknown list still offers "Me". The agent's choice carries its owner's first name in
    // brackets, and the member without a user row is offered as "Someone".
    const Case cases[] = {
        {"no such list", QStringLiteral("l-none"), {"Me"}},
        {"a private list offers the own agents", privateList, {"Me", "Scout (Ann)"}},
        {"a shared list only its people", sharedList, {"Me", "Bo", "Cy", "Someone"}},
    };
    for (const Case& c : cases) {
        const auto choices = app::detail::assignChoices(c.listID, *model);
        EXPECT_EQ(names(choices), c.offered) << c.name;
        // Stops the case before front() is called on an empty vector.
        ASSERT_FALSE(choices.empty());
        EXPECT_EQ(choices.front().id, account.userID) << c.name;
    }
    // Scout is last in the private list's order. Its name and owner are also held apart in member,
    // which is what lets a row draw them in two labels.
    const auto agent = app::detail::assignChoices(privateList, *model).back();
    EXPECT_EQ(agent.member.name, QStringLiteral("Scout"));
    EXPECT_EQ(agent.member.owner, QStringLiteral("Ann"));
}

TEST_F(Assigning, RowsCheckmarkUnassignAndTheShareNote)
{
    struct Case {
        const char* name;
        QString taskID;
        QStringList rows;
        bool note;
    };
    // "Unassign" comes last and appears only with an assignee. Cy is not among the private list's
    // choices, so no row there has a checkmark, yet "Unassign" is still offered. Scout keeps the
    // note away in that case; the deleted to-do leaves "Me" alone and brings it up.
    const Case cases[] = {
        {"nobody assigned", task(sharedList, std::nullopt), {"Me", "Bo", "Cy", "Someone"}, false},
        {"Bo assigned", task(sharedList, QStringLiteral("u-bo")), {"Me", "Bo ✓", "Cy", "Someone", "Unassign"}, false},
        {"an assignee no longer offered", task(privateList, QStringLiteral("u-cy")),
            {"Me", "Scout + Ann", "Unassign"}, false},
        {"a deleted to-do", QStringLiteral("t-gone"), {"Me"}, true},
    };
    for (const Case& c : cases) {
        AssignPopover popover(*model, c.taskID);
        EXPECT_EQ(rowNames(popover), c.rows) << c.name;
        EXPECT_EQ(popover.shareNote() != nullptr, c.note) << c.name;
        EXPECT_EQ(popover.width(), 240);
        for (AssignRow* row : popover.rows()) {
            EXPECT_EQ(row->height(), 38);
            // That is 228, the same width AssignRow::sizeHint() gives. Nothing has been shown yet,
            // so these sizes must hold straight after construction.
            EXPECT_EQ(row->width(), 240 - 12);
        }
    }
    {
        // Index 1 is the case with Bo assigned, so the last row is "Unassign".
        AssignPopover popover(*model, cases[1].taskID);
        popover.show();
        const QImage image = drawn(*popover.rows().back());
        // "Unassign" reads in the danger colour.
        const QColor danger = app::themeColor(model->palette().colors.fgDanger);
        // Antialiased text blends with its background, so a pixel counts as danger coloured when
        // red, green and blue are each less than 40 away.
        EXPECT_FALSE(pixelBounds(image, [&](const QColor& c) {
            return qAbs(c.red() - danger.red()) < 40 && qAbs(c.green() - danger.green()) < 40
                && qAbs(c.blue() - danger.blue()) < 40;
        }).isEmpty());
    }
    AssignPopover alone(*model, QStringLiteral("t-gone"));
    const auto* note = alone.shareNote()->findChild<QLabel*>();
    EXPECT_EQ(note->text(), QStringLiteral("Share the list to assign others"));
    EXPECT_EQ(alone.shareNote()->findChild<QPushButton*>()->text(), QStringLiteral("Share…"));
    // Read aloud: the spoken name, and the mark as "Assigned".
    AssignPopover assigned(*model, task(sharedList, QStringLiteral("u-bo")));
    // Row 1 is Bo, right after "Me".
    EXPECT_EQ(assigned.rows()[1]->checkmark().accessibleName(), QStringLiteral("Assigned"));
    EXPECT_TRUE(assigned.rows()[1]->isChecked());
}

TEST_F(Assigning, APickAssignsOrClearsAndClosesAtOnce)
{
    QWidget window;
    window.resize(400, 400);
    auto* chip = new QPushButton(QStringLiteral("Who"), &window);
    chip->setGeometry(20, 20, 80, 24);
    ASSERT_TRUE(activate(window));
    const QString id = task(sharedList, std::nullopt);
    struct Case {
        int row;
        std::optional<QString> assignee;
    };
    // The same to-do runs through the cases, each starting from the last one's result. Unassigned,
    // the rows are Me, Bo, Cy, Someone, so 2 is Cy. With Cy assigned a fifth row appears and 4 is
    // "Unassign". Row 0 then assigns the account itself.
    const Case cases[] = {{2, QStringLiteral("u-cy")}, {4, std::nullopt}, {0, account.userID}};
    for (const Case& c : cases) {
        kit::Popover* popover = AssignPopover::open(chip, *model, id);
        ASSERT_EQ(AssignPopover::shown().data(), popover);
        EXPECT_TRUE(popover->isShown());
        EXPECT_EQ(popover->shownEdge(), kit::Popover::Edge::below);
        auto* content = qobject_cast<AssignPopover*>(popover->content());
        ASSERT_NE(content, nullptr);
        // The number of rows depends on the current assignee: index 4 exists only while someone is
        // assigned.
        ASSERT_LT(c.row, int(content->rows().size()));
        QTest::mouseClick(content->rows()[c.row], Qt::LeftButton, {}, {5, 5});
        // shown() holds a QPointer, which turns null when the popover is destroyed, so this waits
        // for more than hiding.
        EXPECT_TRUE(runUntil([&] { return !AssignPopover::shown(); }));
        // Polled because the edit may land after the picker has closed. nullopt is the cleared
        // assignee.
        EXPECT_TRUE(runUntil([&] { return model->store().fetch<TaskRecord>(id)->assigneeID == c.assignee; }));
    }
}

TEST_F(Assigning, ThePickerOpensBelowTheChipAndOverItWithoutRoomBelow)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const QString id = task(sharedList, QStringLiteral("u-bo"));
    struct Case {
        const char* name;
        int windowTop;
        kit::Popover::Edge edge;
    };
    // The window is 60 high. QRect::bottom() is the last row inside the area, hence the + 1: with
    // an area from 0 to 799 the second window starts at 740 and ends at 799, leaving no room below
    // the chip.
    const Case cases[] = {
        {"room below", room.top(), kit::Popover::Edge::below},
        {"at the screen's foot", room.bottom() + 1 - 60, kit::Popover::Edge::above},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.setGeometry(room.left() + 100, c.windowTop, 300, 60);
        auto* chip = new QPushButton(QStringLiteral("Who"), &window);
        chip->setGeometry(20, 20, 80, 24);
        ASSERT_TRUE(activate(window)) << c.name;
        kit::Popover* popover = AssignPopover::open(chip, *model, id);
        const QRect shown = popover->frameGeometry();
        // The chip's own geometry is relative to its window, so it is mapped to screen coordinates
        // to compare with the popover's frame.
        const QRect anchor(chip->mapToGlobal(QPoint(0, 0)), chip->size());
        EXPECT_EQ(popover->shownEdge(), c.edge) << c.name;
        if (c.edge == kit::Popover::Edge::below) {
            EXPECT_GT(shown.top(), anchor.bottom()) << c.name;
        } else {
            EXPECT_LT(shown.bottom(), anchor.top()) << c.name;
        }
        EXPECT_TRUE(room.contains(shown)) << c.name;
        // Closed while its anchor still exists; the window and chip go at the end of this round.
        popover->close();
    }
}

TEST_F(Assigning, NamesShowWholeWhileTheyFitAndEndInAnEllipsisOnlyWithoutRoom)
{
    // Written before the pickers below are built, since their rows are not refilled later.
    user(QStringLiteral("u-long"), QStringLiteral("Bartholomew Fitzgerald-Montgomery the Third"));
    member(QStringLiteral("u-long"), sharedList);
    struct Case {
        const char* list;
        QString listID;
        QString id;
        bool elided;
    };
    const Case cases[] = {
        {"a short name", sharedList, QStringLiteral("u-bo"), false},
        {"a name wider than the row", sharedList, QStringLiteral("u-long"), true},
        {"an agent and its owner", privateList, QStringLiteral("u-scout"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // With nobody assigned the checkmark is hidden and takes no room in the layout, so the
        // name gets that width too.
        AssignPopover popover(*model, task(c.listID, std::nullopt));
        popover.show();
        // Label widths and elided texts are settled only once the layout has run.
        drainEvents();
        AssignRow* row = nullptr;
        for (AssignRow* candidate : popover.rows()) {
            if (candidate->id() == c.id) {
                row = candidate;
            }
        }
        ASSERT_NE(row, nullptr);
        std::vector<kit::ElidedLabel*> labels{&row->nameLabel()};
        if (row->ownerLabel()) {
            labels.push_back(row->ownerLabel());
        }
        for (kit::ElidedLabel* label : labels) {
            EXPECT_GT(label->width(), 0) << label->text().toStdString();
            // The row's layout keeps a right margin of 10, so in a row 228 wide a label's right
            // edge has to stay below 218.
            EXPECT_LT(label->geometry().right(), row->width() - 10) << "inside the row's margin";
        }
        // 0x2026 is the ellipsis character. shownText() is the text after eliding, while text()
        // keeps the whole name.
        EXPECT_EQ(row->nameLabel().shownText().endsWith(QChar(0x2026)), c.elided) << row->nameLabel().shownText().toStdString();
        if (!c.elided) {
            for (kit::ElidedLabel* label : labels) {
                EXPECT_EQ(label->shownText(), label->text());
            }
        }
    }
}

TEST_F(Assigning, ARefusedAssignmentAlertsAndKeepsNothingHalfDone)
{
    const QString id = task(sharedList, QStringLiteral("u-bo"));
    // Built while the to-do exists, so it has the full set of rows; after the delete it holds an
    // id without a record.
    AssignPopover popover(*model, id);
    // The to-do goes while the picker is open.
    deleteRowsWhere(model->store(), QStringLiteral("tasks"), QStringLiteral("id"), id);
    // Set before the pick, so the answer is ready when the alert comes up.
    prompter.answer(QStringLiteral("OK"));
    popover.pick(popover.rows()[2]);
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
    // The refused edit must not bring the deleted record back.
    EXPECT_FALSE(model->store().fetch<TaskRecord>(id).has_value());
    // A button that is not one of the rows does nothing.
    AssignRow stranger(*model, QStringLiteral("u-cy"), QStringLiteral("Cy"), false, model->palette(), std::nullopt);
    // The stranger carries Cy's id, a valid choice, so it is membership in rows() that decides and
    // not the id.
    popover.pick(&stranger);
    drainEvents();
    // Had the second pick gone through, it would have edited the deleted to-do again and raised
    // another alert.
    EXPECT_EQ(prompter.asked().size(), 1U);
}

TEST_F(Assigning, ReviewPictures)
{
    const Gallery gallery(QStringLiteral("assign"));
    const QString id = task(sharedList, QStringLiteral("u-bo"));
    for (const bool dark : {false, true}) {
        // The palette and the setting both change before the pickers are built, because a row
        // takes its colours in its constructor.
        kit::ApplicationPalette::show(dark);
        putSetting(*model, QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        AssignPopover popover(*model, id);
        popover.adjustSize();
        EXPECT_TRUE(gallery.save(popover, dark ? QStringLiteral("assign-dark") : QStringLiteral("assign-light")));
        AssignPopover alone(*model, QStringLiteral("t-gone"));
        alone.adjustSize();
        EXPECT_TRUE(gallery.save(alone, dark ? QStringLiteral("alone-dark") : QStringLiteral("alone-light")));
    }
}

} // namespace
} // namespace tf::testing
